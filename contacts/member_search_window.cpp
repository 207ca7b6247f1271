// The online member search (UserL).
#include "contacts/member_search_window.h"

#include "contacts/private_message_window.h"
#include "contacts/profile_viewer_window.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "render/main_link.h"

namespace quilm {

namespace {
// The key code of Enter as the key-press handler receives it.
constexpr int kEnter = 13;

// The lambda keeps the pointer, so hint must outlive the control; every call here passes a string
// literal.
void Hint(Control& control, const char* hint) {
  control.onMouseMove = [hint](int, int, float, float) { TheMainLink().SetStatusText(hint); };
}
}  // namespace

// fetch_ streams the reply over CS, and its own failures go to CS_Error.
UserLWindow::UserLWindow()
    : SHQ(*this),
      Gen(*this, vbComboDropdownList),
      Age(*this, vbComboDropdownList),
      pics(*this, "Users with pics on profile only"),
      onl(*this, "Online Users only"),
      SCG(*this, "<- Search!"),
      STL(*this, "Stop Loading"),
      GO(*this, "Close"),
      User(*this, true),
      LBL(*this, "Users:"),
      LGen(*this, "Gender:"),
      LAge(*this, "Age:"),
      NmC(*this, "0"),
      ST(*this, "."),
      UPM(*this, "PM..."),
      UPo(*this, "Profile..."),
      UGo(*this, "Goto..."),
      UIn(*this, "Invite..."),
      SWP(*this, "Surf With"),
      Skin(*this),
      fetch_(CS, WebReply::kStream, [this](int number, const std::string& text) { CS_Error(number, text); }) {
  setCaption("Online Users:");
  setBorderStyle(vbFixedSingle);
  setMaxButton(false);
  setStartUpPosition(vbStartUpOwner);
  // From here on, sizes and positions are in pixels.
  setScaleMode(vbPixels);
  Move(Left(), Top(), 4260, 4245);

  for (const char* g : {"Any", "Male", "Female"}) Gen.AddItem(g);
  for (const char* a : {"Any", "13-18", "18-25", "25-35", "35-50", "50-70", "70+"}) Age.AddItem(a);
  // Pixels, inside the 284 x 283 of the window.
  SHQ.Move(6, 4, 164, 21);
  SCG.Move(176, 4, 102, 21);
  // Search stays disabled until SHQ_Change sees enough text.
  SCG.setEnabled(false);
  LGen.Move(6, 31, 50, 17);
  Gen.Move(58, 29, 82, 21);
  LAge.Move(148, 31, 34, 17);
  Age.Move(184, 29, 94, 21);
  pics.Move(6, 53, 272, 17);
  onl.Move(6, 70, 272, 17);
  // The online filter starts checked.
  onl.setValue(vbChecked);
  LBL.Move(6, 89, 44, 17);
  NmC.Move(52, 89, 60, 17);
  User.Move(6, 106, 164, 110);
  UPM.Move(176, 106, 102, 20);
  UPo.Move(176, 128, 102, 20);
  UGo.Move(176, 150, 102, 20);
  UIn.Move(176, 172, 102, 20);
  SWP.Move(176, 194, 102, 20);
  for (CommandButton* b : {&UPM, &UPo, &UGo, &UIn, &SWP}) b->setEnabled(false);
  // Two lines: a fetch's longer failures are said whole.
  ST.Move(6, 219, 272, 34);
  ST.setWordWrap(true);
  STL.Move(6, 256, 130, 22);
  GO.Move(148, 256, 130, 22);
  GO.setFontBold(true);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Skin.Refresh(); };
  SHQ.onChange = [this] { SHQ_Change(); };
  SHQ.onKeyPress = [this](int& k) { SHQ_KeyPress(k); };
  SCG.onClick = [this] { SCG_Click(); };
  STL.onClick = [this] { STL_Click(); };
  GO.onClick = [this] { Unload(); };
  User.onClick = [this] { User_Click(); };
  User.onDblClick = [this] { UPo_Click(); };
  UPM.onClick = [this] { UPM_Click(); };
  UPo.onClick = [this] { UPo_Click(); };
  UGo.onClick = [this] { UGo_Click(); };
  UIn.onClick = [this] { UIn_Click(); };
  SWP.onClick = [this] { SWP_Click(); };
  CS.onConnect = [this] { CS_Connect(); };
  CS.onDataArrival = [this](long n) { CS_DataArrival(n); };
  CS.onClose = [this] { CS_Close(); };
  CS.onError = [this](int number, std::string text) { CS_Error(number, text); };
  Hint(SCG, "Search online users list with name entered to the left.");
  Hint(SHQ, "Enter user search query here");
  Hint(STL, "Stops loading the user names");
  Hint(UGo, "Goto the selected user");
  Hint(UIn, "Invite the selected user to your current room");
  Hint(UPM, "PM selected user");
  Hint(UPo, "View selected person's profile");
  Hint(User, "These are the users with the prefix you selected");
}

void UserLWindow::Form_Load() {
  Gen.setListIndex(0);
  Age.setListIndex(0);
}

void UserLWindow::SHQ_Change() {
  // Needs four or more characters: "abc" keeps Search disabled and "abcd" enables it.
  SCG.setEnabled(Len(SHQ.Text()) > 3);
}

void UserLWindow::SHQ_KeyPress(int& keyAscii) {
  if (keyAscii != kEnter) return;
  // Zeroing the key stops the Enter from reaching the box; Enter searches even while the Search
  // button is disabled.
  keyAscii = 0;
  SCG_Click();
}

void UserLWindow::SCG_Click() {
  IntCS();
  // Sets the action buttons from the current selection.
  User_Click();
}

void UserLWindow::IntCS() {
  // Start 0 asks for the first page, and the carry reset drops any half line left from an earlier
  // search.
  NextStart = 0;
  carry_ = LineCarry(false);
  fetch_.Start(TheSettings().MemberHost);
  ST.setCaption("Connecting...");
}

void UserLWindow::CS_Connect() {
  MemberQuery query;
  query.text = SHQ.Text();
  // An unselected combo (-1) counts as 0, "Any".
  query.gender = std::max(0, Gen.ListIndex());
  query.age = std::max(0, Age.ListIndex());
  query.pics = pics.Value() == vbChecked;
  query.online = onl.Value() == vbChecked;
  // A line break in a host name or a setting: no request, and the search ends with its reason.
  if (!fetch_.Send(MemberSearchStart(query, NextStart), "", true)) return;
  // Records which start this page was asked for, so Closed can tell whether its next link moves
  // forward.
  pageStart_ = NextStart;
  // Only the first page clears the list; later pages add to it.
  if (NextStart == 0) User.Clear();
  // Only a next link in this page asks for another one.
  NextStart = 0;
  carry_ = LineCarry(false);
}

void UserLWindow::CS_DataArrival(long) {
  const std::optional<std::string> data = fetch_.Receive();
  // Nothing new to read yet.
  if (!data) return;
  ST.setCaption("Receiving data...");
  // Feed passes each complete line to ReadLine and keeps the unfinished tail for the next arrival.
  carry_.Feed(*data, [this](std::string_view line) { ReadLine(line); });
}

void UserLWindow::ReadLine(std::string_view line) {
  // Once the cap is reached, later lines are skipped, their next links included.
  if (User.ListCount() >= kMaxMemberRows) return;
  const MemberLine read = ReadMemberLine(line, TheSettings().ProfileHost);
  if (!read.member.empty()) User.AddItem(read.member);
  // When a page holds several next links, the last one read wins.
  if (read.next) NextStart = *read.next;
}

void UserLWindow::CS_Close() {
  Closed(true);
}

void UserLWindow::Closed(bool whole) {
  // A page cut short keeps its unfinished line out: half an ID is no member.
  if (whole) {
    // Hands the last, unterminated line to ReadLine.
    carry_.Finish([this](std::string_view line) { ReadLine(line); });
  }
  carry_ = LineCarry(false);
  fetch_.Cancel();
  ST.setCaption("Ready.");
  NmC.setCaption(std::to_string(User.ListCount()));
  // Following stops when the next link does not go past the page just read, as FollowsNextPage
  // judges it, or when the cap is reached, so one page is never asked for in a loop.
  if (!FollowsNextPage(pageStart_, NextStart) || User.ListCount() >= kMaxMemberRows) NextStart = 0;
  if (NextStart > 0) {
    // Again reconnects, and CS_Connect then asks for the page at NextStart.
    fetch_.Again();
    ST.setCaption("Connecting...");
  }
}

void UserLWindow::CS_Error(int, const std::string& description) {
  // A broken connection ends the search: the rows so far stay, no further page is asked for.
  NextStart = 0;
  Closed(false);
  // Set after Closed so the error text replaces "Ready.".
  ST.setCaption(description);
}

void UserLWindow::STL_Click() {
  // Zeroed before Closed so no further page is asked for.
  NextStart = 0;
  Closed(false);
}

void UserLWindow::User_Click() {
  const bool on = !User.Text().empty();
  // All five buttons follow whether a row is selected.
  for (CommandButton* b : {&UPM, &UPo, &UGo, &UIn, &SWP}) b->setEnabled(on);
}

std::string UserLWindow::Member() const {
  const std::string member = User.Text();
  // Text that is not a chat ID gives an empty result, and every action then does nothing.
  return IsMemberId(member) ? member : std::string();
}

void UserLWindow::Command(const std::string& verb, const std::string& member) {
  TheMainLink().CommandWith("*" + verb + " " + member, member);
}

void UserLWindow::UPM_Click() {
  const std::string member = Member();
  if (member.empty()) return;
  // The send box, addressed to the member.
  PMEnWindow& box = *PMEn();
  box.Show();
  box.TXT.SetFocus();
  box.Users.setText(member);
  box.TXT.setText("");
}

void UserLWindow::UPo_Click() {
  const std::string member = Member();
  if (member.empty()) return;
  LookUpProfile(member);
}

void UserLWindow::UGo_Click() {
  const std::string member = Member();
  if (member.empty()) return;
  Command("/goto", member);
  // Disabled after one use; clicking a row enables it again.
  UGo.setEnabled(false);
}

void UserLWindow::UIn_Click() {
  const std::string member = Member();
  if (member.empty()) return;
  Command("/invite", member);
  // Disabled after one use until a row is clicked again.
  UIn.setEnabled(false);
}

void UserLWindow::SWP_Click() {
  const std::string member = Member();
  if (!member.empty()) Command("/surf", member);
}

FormHolder<UserLWindow>& UserL() {
  // One window for the program, created and released through the holder.
  static FormHolder<UserLWindow> holder;
  return holder;
}

}  // namespace quilm
