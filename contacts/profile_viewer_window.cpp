// The profile viewer (Profile).
#include "contacts/profile_viewer_window.h"

#include "contacts/rules/profile_page.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "render/media.h"
#include "web/rules/http.h"

namespace quilm {

namespace {

constexpr int kEnter = 13;
constexpr long kGreyText = 0x808080;

// The handler keeps a reference to the box, so the box must live as long as its handler; each
// focus selects the whole text, from 0 to its length.
void SelectAllOnFocus(TextBox& box) {
  box.onGotFocus = [&box] {
    box.setSelStart(0);
    box.setSelLength(Len(box.Text()));
  };
}

// Nothing opens unless ProfileLinkAddress yields an address for the text; the Go! buttons use the
// same test to decide whether they are enabled.
void OpenLink(const std::string& text) {
  if (const auto address = ProfileLinkAddress(text)) OpenURL(*address);
}

}  // namespace

// fetch_ collects the host's reply on the socket CS and routes its errors to CS_Error. The lookup
// then runs GO_Click, CS_Connect, CS_DataArrival, and finally Closed through CS_Close or CS_Error.
ProfileWindow::ProfileWindow()
    : FRM(*this, "Profile"),
      User(*this),
      Go(*this, "Lookup..."),
      Host(*this),
      OK(*this, "Close"),
      CMD(*this),
      ST(*this),
      RName(*this),
      Nick(*this),
      Age(*this),
      Sex(*this),
      Loca(*this),
      Stat(*this),
      Occu(*this),
      Eml(*this),
      Likes(*this, true),
      Nws(*this, true),
      QT(*this),
      MURL(*this),
      HURG(*this, "Go!"),
      PLoc(*this),
      PURG(*this, "Go!"),
      Lnk(*this),
      CLnkGo(*this, "Go!"),
      LUpd(*this, true),
      LBL([this](int) { return std::make_unique<Label>(*this); }),
      Skin(*this),
      fetch_(CS, WebReply::kCollect,
             [this](int number, const std::string& text) { CS_Error(number, text); }) {
  setCaption("User profile:");
  setBorderStyle(vbFixedToolWindow);
  setMinButton(false);
  setMaxButton(false);
  setStartUpPosition(vbStartUpScreen);
  setScaleMode(vbPixels);
  Move(Left(), Top(), 5865, 6765);

  User.Move(8, 8, 180, 21);
  User.setText("Hexlarkin9");
  Go.Move(194, 8, 90, 21);
  Go.setDefault(true);
  OK.Move(290, 8, 86, 21);
  OK.setCancel(true);
  Host.Move(8, 32, 276, 17);
  Host.setBorderStyle(0);
  Host.setForeColor(kGreyText);
  Host.setText(TheSettings().ProfileHost);
  // CMD is never shown: LookUpProfile writes "X" into its caption to start a lookup.
  CMD.setVisible(false);
  ST.Move(290, 32, 86, 17);

  // Pixels, inside the 391 x 451 of the window: fourteen captioned rows in the frame, the
  // status line of two lines under it.
  FRM.Move(4, 52, 383, 363);
  FRM.setFontBold(true);
  FRM.setFontSize(12);
  const char* captions[] = {
      "Real name:", "Nickname:",  "Age:",  "Sex:",   "Location:",      "Status:",      "Occupation:",
      "E-Mail:",    "Interests:", "News:", "Quote:", "Home page URL:", "Picture URL:", "Links:"};
  TextBox* fields[] = {&RName, &Nick, &Age, &Sex, &Loca, &Stat, &Occu, &Eml, &Likes, &Nws, &QT, &MURL, &PLoc};
  // Each field starts at x 136; its label fills the 124 pixels to the left of it, from x 10.
  constexpr int kLeft = 136;
  int top = 74;
  for (int i = 0; i < 14; ++i) {
    Label& label = LBL.Add(i);
    label.setCaption(captions[i]);
    label.setFontBold(true);
    label.setFontSize(9.75);
    // Interests, News and Links (rows 8, 9 and 13) are two rows high. Eleven rows of 20 and three
    // of 40 take top from 74 to 414.
    const int height = (i == 8 || i == 9 || i == 13) ? 40 : 20;
    label.Move(10, top, kLeft - 12, 18);
    // Row 13, Links, has no text box of its own: it gets the list Lnk below.
    if (i < 13) {
      TextBox& box = *fields[i];
      // The two URL rows are 192 wide, leaving room for their Go! buttons at x 332.
      box.Move(kLeft, top, (i == 11 || i == 12) ? 192 : 244, height - 2);
      box.setBorderStyle(0);
      box.setBackColor(kSysButtonFace);
      box.setFontSize(9.75);
      box.setLocked(true);
    }
    top += height;
  }
  HURG.Move(332, MURL.Top(), 48, 19);
  PURG.Move(332, PLoc.Top(), 48, 19);
  Lnk.setIntegralHeight(true);  // a short list: a row cut at its foot is half of it
  // With top at 414, the list starts at 374, which is the top of the Links row.
  Lnk.Move(kLeft, top - 40, 192, 38);
  CLnkGo.Move(332, top - 40, 48, 19);
  // The buttons stay disabled until a change or click finds an address they can open.
  for (CommandButton* b : {&HURG, &PURG, &CLnkGo}) b->setEnabled(false);
  // The update date, the member-since date and the messenger note take two lines together.
  LUpd.Move(6, 416, 379, 35);
  LUpd.setScrollBars(0);
  LUpd.setBorderStyle(0);
  LUpd.setAlignment(vbRightJustify);
  LUpd.setBackColor(kSysButtonFace);
  LUpd.setText("'98");
  LUpd.setLocked(true);

  onResize = [this] { Skin.Refresh(); };
  // The link button waits for a new click in the list each time the window is activated.
  onActivate = [this] { CLnkGo.setEnabled(false); };
  Go.onClick = [this] { GO_Click(); };
  OK.onClick = [this] { Ok_Click(); };
  User.onKeyPress = [this](int& k) { User_KeyPress(k); };
  CMD.onChange = [this] { CMD_Change(); };
  CS.onConnect = [this] { CS_Connect(); };
  CS.onDataArrival = [this](long n) { CS_DataArrival(n); };
  CS.onClose = [this] { CS_Close(); };
  CS.onError = [this](int number, std::string text) { CS_Error(number, text); };
  Lnk.onClick = [this] { Lnk_Click(); };
  MURL.onChange = [this] { MURL_Change(); };
  PLoc.onChange = [this] { PLoc_Change(); };
  HURG.onClick = [this] { HURG_Click(); };
  PURG.onClick = [this] { PURG_Click(); };
  CLnkGo.onClick = [this] { CLnkGo_Click(); };
  for (TextBox* box :
       {&User, &Host, &RName, &Age, &Sex, &Loca, &Stat, &Occu, &Eml, &Likes, &Nws, &QT, &MURL, &PLoc})
    SelectAllOnFocus(*box);
}

void ProfileWindow::GO_Click() {
  // A line break in the ID would end the request line early and add lines of its own.
  if (!ProfileRequestStart(User.Text())) {
    ST.setCaption("No line breaks in an ID.");
    return;
  }
  // The request itself goes out only once the connection is made, in CS_Connect.
  fetch_.Start(Host.Text());
  ST.setCaption("Connecting...");
}

void ProfileWindow::User_KeyPress(int& keyAscii) {
  if (keyAscii != kEnter) return;
  keyAscii = 0;
  GO_Click();
}

// Clearing the caption lets the next "X" count as a change again. The clearing also fires this
// handler, which returns at once because the caption is not "X".
void ProfileWindow::CMD_Change() {
  if (CMD.Caption() != "X") return;
  CMD.setCaption("");
  GO_Click();
}

void ProfileWindow::CS_Connect() {
  // The ID is checked again here because User may have been edited while the connection was being
  // made.
  const std::optional<std::string> start = ProfileRequestStart(User.Text());
  if (!start) {
    fetch_.Cancel();
    ST.setCaption("No line breaks in an ID.");
    return;
  }
  ST.setCaption("Connected!  Requesting data...");
  // A line break in the host name or a setting: no request, and the fetch ends with its reason.
  if (!fetch_.Send(*start, "", false)) return;
  FRM.setCaption("");
  PageText.clear();
}

// Receive returning false means the data was only collected, so the status line stays as it is.
void ProfileWindow::CS_DataArrival(long) {
  if (!fetch_.Receive()) return;
  ST.setCaption("Retrieving data...");
}

// Every field, the frame caption and the link list are emptied before parsing, so a page that
// lacks a field shows it blank.
void ProfileWindow::Closed(bool whole) {
  // A page cut short by an error keeps its unfinished last line out: half a line is no value.
  const std::string page = whole ? fetch_.TakeReply() : fetch_.TakeWholeLines();
  CS.Close();
  ST.setCaption("Done!");
  // Every line ends CR LF however the host ends them.
  PageText = StripHTML(Replace(Replace(page, "\r", ""), "\n", "\r\n"));
  for (TextBox* box :
       {&LUpd, &RName, &Age, &Loca, &Sex, &Stat, &Occu, &PLoc, &Likes, &Eml, &Nws, &MURL, &QT, &Nick})
    box->setText("");
  FRM.setCaption("");
  Lnk.Clear();
  CLnkGo.setEnabled(false);
  ReadD(PageText);
  PageText.clear();
  ST.setCaption("");
}

void ProfileWindow::CS_Close() {
  Closed(true);
}

// Closed ends by clearing the status line, so the error's description is written after it and
// stays visible.
void ProfileWindow::CS_Error(int, const std::string& description) {
  Closed(false);
  ST.setCaption(description);
}

// The user, update line and frame caption are passed in as the starting values. After Closed, the
// last two are empty, and ReadD may keep or replace them.
void ProfileWindow::ReadD(const std::string& inpp) {
  ProfileFields f;
  f.user = User.Text();
  f.lupd = LUpd.Text();
  f.frame = FRM.Caption();
  quilm::ReadD(inpp, f);
  ShowFields(f);
}

void ProfileWindow::ShowFields(const ProfileFields& f) {
  FRM.setCaption(f.frame);
  User.setText(f.user);
  LUpd.setText(f.lupd);
  RName.setText(f.rname);
  Nick.setText(f.nick);
  Age.setText(f.age);
  Sex.setText(f.sex);
  Loca.setText(f.loca);
  Stat.setText(f.stat);
  Occu.setText(f.occu);
  Eml.setText(f.eml);
  Likes.setText(f.likes);
  Nws.setText(f.nws);
  QT.setText(f.qt);
  MURL.setText(f.murl);
  PLoc.setText(f.ploc);
  // Links are appended, which relies on Closed having cleared the list first.
  for (const std::string& link : f.links) Lnk.AddItem(link);
}

// A list entry is only clickable through Go! when it holds an address.
void ProfileWindow::Lnk_Click() {
  CLnkGo.setEnabled(ProfileLinkAddress(Lnk.Text()).has_value());
}

void ProfileWindow::MURL_Change() {
  HURG.setEnabled(ProfileLinkAddress(MURL.Text()).has_value());
}

void ProfileWindow::PLoc_Change() {
  PURG.setEnabled(ProfileLinkAddress(PLoc.Text()).has_value());
}

void ProfileWindow::HURG_Click() {
  OpenLink(MURL.Text());
}

void ProfileWindow::PURG_Click() {
  OpenLink(PLoc.Text());
}

void ProfileWindow::CLnkGo_Click() {
  OpenLink(Lnk.Text());
}

void ProfileWindow::Ok_Click() {
  // The page of a host that answers slowly is not wanted once the window is closed.
  fetch_.Cancel();
  // Hide leaves the window and its holder in place, so the next lookup reuses the same instance.
  Hide();
}

// The ID goes into User before the "X", because the "X" starts GO_Click, which reads User.
void LookUpProfile(const std::string& id) {
  ProfileWindow& profile = *Profile();
  profile.User.setText(id);
  profile.CMD.setCaption("X");
  profile.Show();
}

// There is one viewer for the whole program, shared by every caller, including the private-message
// windows' "View Profile".
FormHolder<ProfileWindow>& Profile() {
  static FormHolder<ProfileWindow> holder;
  return holder;
}

}  // namespace quilm
