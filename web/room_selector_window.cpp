// The room selector (Rooms): categories, their rooms and the user rooms.
#include "web/room_selector_window.h"

#include <algorithm>

#include "core/shared_state.h"
#include "core/strings.h"
#include "platform/system.h"
#include "render/main_link.h"
#include "web/club_search_window.h"
#include "web/live_events_window.h"
#include "web/private_room_dialog.h"

namespace quilm {

namespace {

// Replaces the control's mouse-move handler with one that shows the hint in the main window's
// status bar; only the pointer is captured, so the text must outlive the window, as the literals
// passed below do.
void Hint(Control& control, const char* text) {
  control.onMouseMove = [text](int, int, float, float) { TheMainLink().SetStatusText(text); };
}

}  // namespace

void JoinRoom(const std::string& room) {
  TheMainLink().CommandWith("*/join " + room, room);
}

// fetch_ hands each arrival over as it comes (kStream), so the lists fill while the page loads;
// its failures go to CS_Error like the socket's own errors.
RoomsWindow::RoomsWindow()
    : LBL([this](int) { return std::make_unique<Label>(*this); }),
      RCate(*this),
      Rooms(*this, true),
      PRoom(*this),
      CC(*this, "0"),
      MC(*this, "0"),
      PC(*this, "0"),
      Seld(*this),
      ST(*this, "Rooms"),
      Rfh(*this, "&Refresh"),
      CLB(*this, "&Clubs"),
      Eve(*this, "&Events"),
      GO(*this, "OK"),
      Cncl(*this, "Cancel"),
      Skin(*this),
      fetch_(CS, WebReply::kStream, [this](int number, const std::string& text) { CS_Error(number, text); }) {
  setCaption("Select a room:");
  setStartUpPosition(vbStartUpOwner);
  // Wide enough for the catalogue's longer category and room names in three lists.
  Move(Left(), Top(), 8400, 3600);
  // The size above is in twips; from here on Form_Resize places everything in pixels.
  setScaleMode(vbPixels);
  LBL.Add(0).setCaption("Room Categories:");
  LBL.Add(1).setCaption("Main Rooms:");
  LBL.Add(2).setCaption("Private (User) Rooms:");
  for (int i = 0; i < 3; ++i) {
    LBL[i].setAutoSize(true);
    LBL[i].setBackStyle(0);
  }
  for (Label* count : {&CC, &MC, &PC}) {
    count->setAutoSize(true);
    count->setBackStyle(0);
  }
  // Seld is only a holder for the chosen room: its changes enable OK.
  Seld.setVisible(false);
  ST.setBackStyle(0);
  ST.setWordWrap(true);
  ST.Move(0, 0, 300, 17);
  for (CommandButton* b : {&Rfh, &CLB, &Eve}) b->Move(0, 0, 64, 22);
  for (CommandButton* b : {&GO, &Cncl}) b->Move(0, 0, 73, 25);
  GO.setDefault(true);
  GO.setEnabled(false);
  Cncl.setCancel(true);

  onLoad = [this] { Form_Load(); };
  onActivate = [this] { Form_Activate(); };
  onResize = [this] { Form_Resize(); };
  // A fetch under way shows the hourglass on the whole screen, so an unload restores the pointer.
  onUnload = [](int&) { setScreenMousePointer(vbDefault); };
  Rfh.onClick = [this] { Rfh_Click(); };
  RCate.onClick = [this] { RCate_Click(); };
  Rooms.onClick = [this] { Rooms_Click(); };
  Rooms.onMouseDown = [this](int, int, float, float) { Rooms_MouseDown(); };
  PRoom.onClick = [this] { PRoom_Click(); };
  PRoom.onMouseDown = [this](int, int, float, float) { PRoom_MouseDown(); };
  Rooms.onDblClick = [this] {
    if (GO.Enabled()) GO_Click();
  };
  // Both room lists join on a double-click, but only once a room has made OK enabled.
  PRoom.onDblClick = Rooms.onDblClick;
  Seld.onChange = [this] { Seld_Change(); };
  GO.onClick = [this] { GO_Click(); };
  Cncl.onClick = [this] { Cncl_Click(); };
  CLB.onClick = [this] { CLB_Click(); };
  Eve.onClick = [this] { Eve_Click(); };
  ST.onClick = [this] { ST_Click(); };
  ST.onMouseMove = [this](int, int, float, float) { ST.setCaption("Click here to stop loading"); };
  Hint(Cncl, "Cancel room change.");
  Hint(GO, "Go with the selected room...");
  Hint(PRoom, "Select a private room to join");
  Hint(RCate, "This is all the current room categories availiable in Yahoo! Chat.");
  Hint(Rfh, "Refresh the room categories");
  Hint(Rooms, "Select a room to join");
  CS.onConnect = [this] { CS_Connect(); };
  CS.onDataArrival = [this](long n) { CS_DataArrival(n); };
  CS.onClose = [this] { CS_Close(); };
  CS.onError = [this](int number, std::string text) { CS_Error(number, text); };
  // Lays the controls out once before the first showing, when no resize has come yet.
  Form_Resize();
}

// The window is hidden, not unloaded, between showings, so categories are fetched only at the
// first load or after an Unload.
void RoomsWindow::Form_Load() {
  Rfh_Click();
}

void RoomsWindow::Form_Activate() {
  // Each activation starts with no room chosen, which disables OK until one is picked.
  Seld.setCaption("");
}

void RoomsWindow::Rfh_Click() {
  // The mode is set before the fetch starts, because CS_Connect reads it to build the request and
  // to pick the list it clears.
  ListMode = kCategories;
  IntCS();
  Seld.setCaption("");
}

void RoomsWindow::IntCS() {
  // Closing from here raises no Close: an interrupted fetch just ends.
  reader_.reset();
  ST.setCaption("Connecting...");
  fetch_.Start(TheSettings().RoomListHost);
}

// The instances of a main room replace the main rooms, so every mode but categories and user rooms
// lands in Rooms.
ListBox* RoomsWindow::FetchedList() {
  switch (ListMode) {
    case kCategories:
      return &RCate;
    case kUserRooms:
      return &PRoom;
    default:
      return &Rooms;
  }
}

// The request carries the chosen category's id (0 with none) and, only for instances, the
// expansion of the chosen main room, read from RoomSlots when its slot lies in 0..kLastSlot.
void RoomsWindow::CS_Connect() {
  ST.setCaption("Connected! Requesting data...");
  const int cat = RCate.ListIndex();
  const long id = cat >= 0 ? RCate.ItemData(cat) : 0;
  std::string expansion;
  if (ListMode == kInstances && Rooms.ListIndex() >= 0) {
    const long slot = Rooms.ItemData(Rooms.ListIndex());
    if (slot >= 0 && slot <= kLastSlot) expansion = SplitSlot(RoomSlots[static_cast<size_t>(slot)]).expansion;
  }
  FetchedList()->Clear();
  reader_ = std::make_unique<CatalogueReader>(ListMode, TheSession().RoomCats, RoomSlots);
  // The hourglass is shown only when the request was sent; a failed send leaves the pointer as it
  // was.
  if (!fetch_.Send(CatalogueRequest(ListMode, id, expansion, fetch_.Host()), "", true)) return;
  setScreenMousePointer(vbHourglass);
}

void RoomsWindow::CS_DataArrival(long) {
  // No value means nothing to read yet; an empty one still updates the status but feeds nothing.
  const std::optional<std::string> data = fetch_.Receive();
  if (!data) return;
  ST.setCaption("Receiving data...");
  if (!data->empty()) ReadD(*data);
}

void RoomsWindow::ReadD(const std::string& inpp) {
  if (reader_) AddEntries(reader_->Feed(inpp));
}

void RoomsWindow::AddEntries(const std::vector<ListEntry>& entries) {
  // The list follows the mode the reader was made for, not ListMode, which a stop or a chained
  // fetch may already have changed.
  ListBox& list = reader_->Mode() == kCategories ? RCate : reader_->Mode() == kUserRooms ? PRoom : Rooms;
  for (const ListEntry& entry : entries) {
    list.AddItem(entry.text);
    list.setItemData(list.NewIndex(), entry.data);
  }
}

void RoomsWindow::CS_Close() {
  EndFetch(false);
}

void RoomsWindow::CS_Error(int, const std::string& description) {
  EndFetch(false);
  ST.setCaption(description);
}

void RoomsWindow::EndFetch(bool stopped) {
  fetch_.Cancel();
  // The last line of the page is read even without its line end.
  if (reader_ && !stopped) AddEntries(reader_->Finish());
  reader_.reset();
  // After a category fetch, voice chat is added as the last category when there is room: with 10
  // rows read it becomes list entry 10 and RoomCats row 10. The categories are then copied, with
  // their ids, into the private-room dialog's list.
  if (ListMode == kCategories) {
    const int n = RCate.ListCount();
    if (n >= 1 && n < kRoomCatRows) {
      RCate.AddItem(kVoiceChatName);
      RCate.setItemData(RCate.NewIndex(), kVoiceChatId);
      TheSession().RoomCats[static_cast<size_t>(n)] = {std::to_string(kVoiceChatId), kVoiceChatName};
    }
    CRoomWindow& dialog = *CRoom();
    dialog.Room.Clear();
    for (int i = 0; i < RCate.ListCount(); ++i) {
      dialog.Room.AddItem(RCate.List(i));
      dialog.Room.setItemData(dialog.Room.NewIndex(), RCate.ItemData(i));
    }
  }
  ST.setCaption("Done.");
  // A main-room fetch chains the user-room fetch of the same category, which overwrites "Done."
  // with "Connecting...".
  if (ListMode == kMainRooms) {
    ListMode = kUserRooms;
    IntCS();
  }
  CC.setCaption(std::to_string(RCate.ListCount()));
  MC.setCaption(std::to_string(Rooms.ListCount()));
  PC.setCaption(std::to_string(PRoom.ListCount()));
  Form_Resize();
  setScreenMousePointer(vbDefault);
}

void RoomsWindow::RCate_Click() {
  if (RCate.ListIndex() < 0) return;
  ListMode = kMainRooms;
  // The user rooms shown belong to the category left behind.
  PRoom.Clear();
  PC.setCaption("0");
  IntCS();
}

void RoomsWindow::Rooms_Click() {
  const int i = Rooms.ListIndex();
  if (i < 0) return;
  const long slot = Rooms.ItemData(i);
  const RoomSlot parts =
      slot >= 0 && slot <= kLastSlot ? SplitSlot(RoomSlots[static_cast<size_t>(slot)]) : RoomSlot{};
  const std::string text = Rooms.List(i);
  // A main room with an expansion value stands for numbered instances, which are fetched into this
  // same list in place of the main rooms.
  if (!parts.expansion.empty()) {
    ListMode = kInstances;
    IntCS();
  }
  // With no slot data the count is empty and the status reads "name -  users.".
  ST.setCaption(text + " - " + parts.count + " users.");
  Seld.setCaption(text);
}

// Shows the user count of the entry under the pointer without choosing it.
void RoomsWindow::Rooms_MouseDown() {
  const int i = Rooms.ListIndex();
  if (i < 0) return;
  const long slot = Rooms.ItemData(i);
  const std::string count =
      slot >= 0 && slot <= kLastSlot ? SplitSlot(RoomSlots[static_cast<size_t>(slot)]).count : "";
  ST.setCaption(Rooms.List(i) + " - " + count + " users.");
}

void RoomsWindow::PRoom_Click() {
  const int i = PRoom.ListIndex();
  if (i < 0) return;
  // A user room's item data is its user count.
  ST.setCaption(PRoom.List(i) + " - " + std::to_string(PRoom.ItemData(i)) + " users.");
}

void RoomsWindow::PRoom_MouseDown() {
  if (PRoom.ListIndex() < 0) return;
  PRoom_Click();
  Seld.setCaption(PRoom.Text());
}

void RoomsWindow::Seld_Change() {
  GO.setEnabled(!Seld.Caption().empty());
}

void RoomsWindow::Leave() {
  fetch_.Cancel();
  reader_.reset();
  setScreenMousePointer(vbDefault);
  Hide();
}

void RoomsWindow::GO_Click() {
  // The window leaves before the join, and Seld keeps the room for a modal caller.
  Leave();
  const std::string room = Seld.Caption();
  if (!room.empty()) JoinRoom(room);
}

void RoomsWindow::Cncl_Click() {
  // Cancel empties the choice first, so GO_Click only hides the window and a modal caller reads
  // "".
  Seld.setCaption("");
  GO_Click();
}

void RoomsWindow::CLB_Click() {
  ClubL()->Show(vbModal, this);
}

void RoomsWindow::Eve_Click() {
  EveL()->Show(vbModal, this);
}

void RoomsWindow::ST_Click() {
  // Setting user rooms first keeps EndFetch from chaining another fetch or adding voice chat to a
  // cut-off category list.
  ListMode = kUserRooms;
  EndFetch(true);
}

void RoomsWindow::Form_Resize() {
  const int m0 = 5;
  LBL[0].Move(5, 0);
  const int m = LBL[0].Left();
  const int inW = static_cast<int>(ScaleWidth());
  const int inH = static_cast<int>(ScaleHeight());
  const int top = LBL[0].Top() + LBL[0].Height() + 2;
  // The three lists share the width left after four margins of 5: with a 560-pixel inside, w =
  // (560 - 20) / 3 = 180.
  const int w = (inW - 4 * m0) / 3;
  // The status beside the buttons takes up to three lines (a fetch's longer failures), as many
  // as the headings' one-line labels are high.
  const int stHeight = 3 * LBL[0].Height();
  const int h = inH - std::max(GO.Height(), stHeight) - 5 * m0;
  // A window too small for the lists leaves them where they were rather than giving them a size of
  // zero or less.
  if (w > 0 && h > 0) {
    RCate.Move(m, top, w, h);
    Rooms.Move(RCate.Left() + RCate.Width() + m, top, w, h);
    PRoom.Move(Rooms.Left() + Rooms.Width() + m, top, w, h);
  }
  LBL[1].Move(Rooms.Left(), LBL[0].Top());
  LBL[2].Move(PRoom.Left(), LBL[0].Top());
  CC.Move(LBL[0].Left() + LBL[0].Width() + 3, LBL[0].Top());
  MC.Move(LBL[1].Left() + LBL[1].Width() + 3, LBL[0].Top());
  PC.Move(LBL[2].Left() + LBL[2].Width() + 3, LBL[0].Top());
  Cncl.Move(inW - Cncl.Width() - m, inH - Cncl.Height() - m);
  GO.Move(Cncl.Left() - GO.Width(), Cncl.Top());
  Rfh.Move(RCate.Left(), RCate.Top() + RCate.Height() + m);
  CLB.Move(Rfh.Left() + Rfh.Width() + m - 1, Rfh.Top());
  Eve.Move(CLB.Left() + CLB.Width(), Rfh.Top());
  // The status sits on the buttons' row, between "Events" and OK, not under "Refresh".
  const int stLeft = Eve.Left() + Eve.Width() + m;
  // The status is kept at least one pixel wide even when the buttons' row has no room left for it.
  ST.Move(stLeft, Rfh.Top(), std::max(GO.Left() - m - stLeft, 1), stHeight);
  Skin.Refresh();
}

FormHolder<RoomsWindow>& Rooms() {
  // The window is made on the first call, and every later call returns that same holder.
  static FormHolder<RoomsWindow> holder;
  return holder;
}

}  // namespace quilm
