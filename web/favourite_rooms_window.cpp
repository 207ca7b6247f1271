// The favourite rooms editor (FavR).
#include "web/favourite_rooms_window.h"

#include <algorithm>

#include "core/shared_state.h"
#include "platform/prompts.h"

namespace quilm {

// Every control is placed in twips on a fixed dialog, and each button handler is bound here;
// Form_Load fills the list only once the window loads.
FavRWindow::FavRWindow()
    : LRoom(*this, "Rooms:"),
      Room(*this),
      LRT(*this, "Room Title:"),
      RT(*this),
      LRI(*this, "Room Name:"),
      RI(*this),
      Add(*this, "New"),
      MvU(*this, "Move Up"),
      MvD(*this, "Move Dn"),
      Rmv(*this, "Remove"),
      Clr(*this, "Clear"),
      GO(*this, "&Ok"),
      Cncl(*this, "&Cancel"),
      Skin(*this) {
  setCaption("Favorite Rooms");
  setBorderStyle(vbFixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpScreen);
  Move(Left(), Top(), 5100, 3900);
  LRoom.Move(120, 60, 2400, 225);
  Room.Move(120, 285, 2400, 2700);
  LRT.Move(2640, 60, 2280, 225);
  RT.Move(2640, 285, 2280, 285);
  LRI.Move(2640, 660, 2280, 225);
  RI.Move(2640, 885, 2280, 285);
  Add.Move(2640, 1320, 1080, 330);
  Rmv.Move(3840, 1320, 1080, 330);
  MvU.Move(2640, 1740, 1080, 330);
  MvD.Move(3840, 1740, 1080, 330);
  Clr.Move(2640, 2160, 1080, 330);
  GO.Move(2640, 3060, 1080, 375);
  GO.setDefault(true);
  Cncl.Move(3840, 3060, 1080, 375);
  Cncl.setCancel(true);
  for (Label* l : {&LRoom, &LRT, &LRI}) l->setBackStyle(0);
  // Remove, Move Up and Move Down start disabled; only Room_Click turns them on, once a row is
  // selected.
  RowButtonsOff();

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Skin.Refresh(); };
  Room.onClick = [this] { Room_Click(); };
  RT.onChange = [this] { RT_Change(); };
  RI.onChange = [this] { RI_Change(); };
  Add.onClick = [this] { Add_Click(); };
  MvU.onClick = [this] { MvU_Click(); };
  MvD.onClick = [this] { MvD_Click(); };
  Rmv.onClick = [this] { Rmv_Click(); };
  Clr.onClick = [this] { Clr_Click(); };
  GO.onClick = [this] { GO_Click(); };
  Cncl.onClick = [this] { Cncl_Click(); };
}

void FavRWindow::RowButtonsOff() {
  Rmv.setEnabled(false);
  MvU.setEnabled(false);
  MvD.setEnabled(false);
}

void FavRWindow::Form_Load() {
  const Settings& set = TheSettings();
  // The stored count is clamped to 0..kMaxFavRooms, so a negative count loads no rows and a count
  // above the limit loads kMaxFavRooms rows.
  const int count = std::clamp(set.FavCount, 0, kMaxFavRooms);
  std::vector<FavRoomRow> rows(set.FavRooms.begin(), set.FavRooms.begin() + count);
  // The editor works on this copy alone; the shared settings change only in GO_Click.
  edit_ = FavList(std::move(rows));
  Room.Clear();
  for (const FavRoomRow& row : edit_.Rows()) Room.AddItem(row.Title);
}

void FavRWindow::Room_Click() {
  const int i = Room.ListIndex();
  if (i < 0 || i >= edit_.Count()) return;
  // Copies first: setting the boxes writes them back into the row.
  const FavRoomRow row = edit_.Row(i);
  RT.setText(row.Title);
  RI.setText(row.Room);
  Rmv.setEnabled(true);
  // Move Up is off on the first row and Move Down on the last; with 3 rows, selecting row 1 (the
  // middle) enables both, row 2 only Move Up.
  MvU.setEnabled(i > 0);
  MvD.setEnabled(i < Room.ListCount() - 1);
}

void FavRWindow::RT_Change() {
  // With no row selected the boxes edit nothing.
  const int i = Room.ListIndex();
  if (i < 0 || i >= edit_.Count()) return;
  edit_.SetTitle(i, RT.Text());
  // The list entry is rewritten only when its text differs from the box, so it follows the title
  // as it is typed.
  if (Room.List(i) != RT.Text()) Room.setList(i, RT.Text());
}

void FavRWindow::RI_Change() {
  const int i = Room.ListIndex();
  if (i < 0 || i >= edit_.Count()) return;
  edit_.SetRoom(i, RI.Text());
}

void FavRWindow::Add_Click() {
  const std::string room = TheSession().RoomName;
  // A new row takes the session's current room; a refusal from Add is reported as the list being
  // full.
  if (!edit_.Add(room)) {
    MsgBox("The list holds " + std::to_string(kMaxFavRooms) + " rooms at most.", vbExclamation);
    return;
  }
  Room.AddItem(room);
  Room.setListIndex(Room.NewIndex());
}

void FavRWindow::MvU_Click() {
  const int i = Room.ListIndex();
  // When MoveUp refuses the index nothing changes; otherwise both swapped entries are re-titled
  // from the edited rows and the selection follows the moved row.
  if (!edit_.MoveUp(i)) return;
  Room.setList(i, edit_.Row(i).Title);
  Room.setList(i - 1, edit_.Row(i - 1).Title);
  Room.setListIndex(i - 1);
}

void FavRWindow::MvD_Click() {
  const int i = Room.ListIndex();
  if (!edit_.MoveDown(i)) return;
  Room.setList(i, edit_.Row(i).Title);
  Room.setList(i + 1, edit_.Row(i + 1).Title);
  Room.setListIndex(i + 1);
}

void FavRWindow::Rmv_Click() {
  const int i = Room.ListIndex();
  // The row buttons go off before the removal, so they end off even when Remove refuses the index.
  RowButtonsOff();
  if (!edit_.Remove(i)) return;
  Room.RemoveItem(i);
  Room.setListIndex(-1);
}

void FavRWindow::Clr_Click() {
  // Any answer but Yes keeps the list as it is.
  if (MsgBox("Are you sure you want to do this?", vbYesNo, "Clear the list") != vbYes) return;
  Room.Clear();
  RowButtonsOff();
  edit_.Clear();
}

void FavRWindow::GO_Click() {
  Settings& set = TheSettings();
  // Only the first Count slots of the shared table are written; slots past the new count keep
  // their old rows.
  set.FavCount = edit_.Count();
  for (int i = 0; i < edit_.Count(); ++i) set.FavRooms[static_cast<size_t>(i)] = edit_.Row(i);
  Unload();
}

void FavRWindow::Cncl_Click() {
  // Cancel unloads without writing back, so every edit made here is dropped.
  Unload();
}

FormHolder<FavRWindow>& FavR() {
  static FormHolder<FavRWindow> holder;
  return holder;
}

}  // namespace quilm
