// The club search (ClubL): clubs found by a word, and the join of a club's room.
#include "web/club_search_window.h"

#include "core/shared_state.h"
#include "platform/system.h"
#include "render/main_link.h"
#include "web/room_selector_window.h"

namespace quilm {

namespace {

// The key code the key-press handler treats as Enter.
constexpr int kEnter = 13;
constexpr const char* kMemberHint =
    "You must be a member to the club(s) you want to enter using the name you joined them with...";

}  // namespace

// In stream mode, Receive hands over the data piece by piece, so each piece reaches the page
// reader as it comes. Failures reported by the fetch itself are routed into CS_Error, the same as
// socket errors.
ClubLWindow::ClubLWindow()
    : Club(*this),
      SHQ(*this),
      SCG(*this, "<- Search!"),
      STL(*this, "Stop Loading"),
      Ok(*this, "Ok"),
      TTP(*this, "Their Page"),
      GO(*this, "Close"),
      LBT(*this, kMemberHint),
      LNmC(*this, "Clubs:"),
      NmC(*this, "0"),
      ST(*this, "Ready."),
      Skin(*this),
      fetch_(CS, WebReply::kStream, [this](int number, const std::string& text) { CS_Error(number, text); }) {
  setCaption("Yahoo! Clubs");
  setBorderStyle(vbFixedSingle);
  setMaxButton(false);
  setStartUpPosition(vbStartUpScreen);
  Move(Left(), Top(), 5400, 4500);
  SHQ.Move(120, 120, 3600, 315);
  SCG.Move(3780, 120, 1440, 315);
  LNmC.Move(120, 495, 600, 225);
  NmC.Move(720, 495, 900, 225);
  STL.Move(3780, 480, 1440, 255);
  STL.setFontSize(7);
  Club.Move(120, 780, 3000, 2760);
  LBT.Move(3240, 780, 1980, 2040);
  LBT.setFontBold(true);
  LBT.setAlignment(2);
  LBT.setWordWrap(true);
  LBT.setBackStyle(0);
  Ok.Move(3240, 2880, 960, 330);
  Ok.setFontBold(true);
  Ok.setEnabled(false);
  TTP.Move(4260, 2880, 960, 330);
  TTP.setEnabled(false);
  GO.Move(3240, 3300, 1980, 330);
  GO.setCancel(true);
  ST.Move(120, 3660, 5100, 255);
  ST.setBackStyle(0);
  SHQ.SetFocus();  // the window opens for the search words

  onResize = [this] { Skin.Refresh(); };
  SCG.onClick = [this] { SCG_Click(); };
  SHQ.onKeyPress = [this](int& k) { SHQ_KeyPress(k); };
  STL.onClick = [this] { STL_Click(); };
  Club.onClick = [this] { Club_Click(); };
  Club.onDblClick = [this] { Ok_Click(); };
  Ok.onClick = [this] { Ok_Click(); };
  TTP.onClick = [this] { TTP_Click(); };
  GO.onClick = [this] { GO_Click(); };
  CS.onConnect = [this] { CS_Connect(); };
  CS.onDataArrival = [this](long n) { CS_DataArrival(n); };
  CS.onClose = [this] { CS_Close(); };
  CS.onError = [this](int number, std::string text) { CS_Error(number, text); };
}

// A new search drops the table and disables Ok and Their Page, since no row is selected any more.
// IntCS then starts again from the first page.
void ClubLWindow::SCG_Click() {
  table_.Clear();
  Ok.setEnabled(false);
  TTP.setEnabled(false);
  IntCS();
}

void ClubLWindow::SHQ_KeyPress(int& keyAscii) {
  if (keyAscii != kEnter) return;
  keyAscii = 0;
  SCG_Click();
}

// MorePages is set to 0 here so that CS_Connect clears the list. Resetting the reader drops any
// unfinished page.
void ClubLWindow::IntCS() {
  MorePages = 0;
  reader_.reset();
  ST.setCaption("Connecting...");
  fetch_.Start(TheSettings().ClubSearchHost);
}

void ClubLWindow::CS_Connect() {
  ST.setCaption("Connected! Requesting data...");
  // MorePages is still nonzero only when EndPage chained a next page. In that case the list is
  // kept and the request starts after it: with 20 clubs listed, the next page asks from offset 20.
  if (MorePages == 0) {
    Club.Clear();
    table_.Clear();
  }
  const int offset = Club.ListCount();
  // Both are reset here so that EndPage judges each page only by what that page adds.
  MorePages = 0;
  added_ = 0;
  reader_ = std::make_unique<ClubPageReader>(TheSettings().ClubHost);
  fetch_.Send(ClubSearchRequest(SHQ.Text(), offset), "", false);
}

void ClubLWindow::CS_DataArrival(long) {
  const std::optional<std::string> data = fetch_.Receive();
  // Nothing is fed to the reader when Receive has no data, or when the data is empty.
  if (!data) return;
  ST.setCaption("Receiving data...");
  if (!data->empty()) ReadD(*data);
}

void ClubLWindow::ReadD(const std::string& inpp) {
  if (reader_) AddClubs(reader_->Feed(inpp));
}

void ClubLWindow::AddClubs(const std::vector<quilm::Club>& clubs) {
  for (const quilm::Club& club : clubs) {
    // A club the table does not take (Add returns 0) is not listed either. This keeps each list
    // index equal to its table row, which Club_Click, Ok_Click and TTP_Click rely on.
    if (table_.Add({club}) == 0) continue;
    Club.AddItem(club.name);
    ++added_;
  }
}

void ClubLWindow::CS_Close() {
  // The host closing the connection means the page arrived whole.
  EndPage(PageEnd::kWhole);
}

void ClubLWindow::CS_Error(int, const std::string& description) {
  EndPage(PageEnd::kBroken);
  // The error text is set after EndPage on purpose, so it replaces EndPage's "Ready.".
  ST.setCaption(description);
}

void ClubLWindow::STL_Click() {
  // MorePages is cleared first, so a stopped page neither takes its trailing clubs nor asks for a
  // next page.
  MorePages = 0;
  EndPage(PageEnd::kStopped);
}

void ClubLWindow::EndPage(PageEnd end) {
  // The fetch is cancelled first so no further data arrives. Only a whole page gets its last clubs
  // from Finish.
  fetch_.Cancel();
  if (reader_ && end == PageEnd::kWhole) {
    AddClubs(reader_->Finish());
    // The next page only while this one brought something new and there is room for more:
    // a service that keeps linking onwards (or back) cannot keep the search going for ever.
    MorePages = reader_->MorePages() && added_ > 0 && !table_.Full() ? 1 : 0;
  } else {
    // A page broken by an error ends the search: its unfinished last club could carry half an
    // id, and a host that keeps failing must not be asked again and again.
    MorePages = 0;
  }
  // With no reader left, any data that arrives late is ignored by ReadD.
  reader_.reset();
  ST.setCaption("Ready.");
  NmC.setCaption(std::to_string(Club.ListCount()));
  // Again reconnects to the same host. CS_Connect then sees MorePages at 1 and appends the next
  // page to the list.
  if (MorePages > 0) fetch_.Again();
}

void ClubLWindow::Club_Click() {
  const int i = Club.ListIndex();
  // The list index is -1 when nothing is selected; rows past the table are ignored as well.
  if (i < 0 || i >= table_.Count()) return;
  Ok.setEnabled(true);
  TTP.setEnabled(true);
  LBT.setCaption(table_.Row(i).description);
}

void ClubLWindow::Ok_Click() {
  const int i = Club.ListIndex();
  if (i < 0 || i >= table_.Count()) return;
  // A club's room is named "c_" followed by its id. An open room selector takes that name into its
  // selection and leaves before the join.
  const std::string room = "c_" + table_.Row(i).id;
  Hide();
  if (RoomsWindow* selector = Rooms().IfLoaded(); selector && selector->Visible()) {
    selector->Seld.setCaption(room);
    selector->Leave();
  }
  JoinRoom(room);
  Unload();
}

void ClubLWindow::TTP_Click() {
  const int i = Club.ListIndex();
  if (i < 0 || i >= table_.Count()) return;
  // The club's page is opened on ClubHost under /clubs/ and the club's id.
  TheMainLink().OpenAddress("http://" + TheSettings().ClubHost + "/clubs/" + table_.Row(i).id);
}

void ClubLWindow::GO_Click() {
  // Close unloads the window instead of hiding it, so the found clubs are dropped.
  Unload();
}

FormHolder<ClubLWindow>& ClubL() {
  static FormHolder<ClubLWindow> holder;
  return holder;
}

}  // namespace quilm
