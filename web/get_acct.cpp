#include "web/get_acct.h"

#include "core/shared_state.h"
#include "core/strings.h"
#include "platform/prompts.h"
#include "platform/system.h"
#include "web/logon.h"
#include "web/rules/account_reply.h"
#include "web/rules/http.h"

namespace quilm {

namespace {

constexpr int kEnter = 13;

void SelectAll(TextBox& box) {
  box.setSelStart(0);
  box.setSelLength(Len(box.Text()));
}

}  // namespace

GetAcctWindow::GetAcctWindow()
    : LUser(*this, "Yahoo! User name:"),
      User(*this),
      LPass(*this, "Account password:"),
      Pass(*this),
      RemP(*this, "Remember password"),
      AlGet(*this, "Always retrieve account when loading"),
      GO(*this, "OK"),
      Cnc(*this, "Cancel"),
      ST(*this, "?"),
      CMD(*this) {
  setCaption("Update account:");
  setBorderStyle(vbFixedToolWindow);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpScreen);
  // Wider than its design size of 3315 twips: the check box captions need it in the fonts
  // used here.
  Move(Left(), Top(), 4215, 2850);

  LUser.Move(120, 90, 3960, 240);
  User.Move(120, 330, 3960, 330);
  User.setFontSize(9.75);
  User.setMaxLength(255);
  LPass.Move(120, 720, 3960, 240);
  Pass.Move(120, 960, 3960, 300);
  Pass.setMaxLength(255);
  Pass.setPasswordChar("*");
  RemP.Move(120, 1320, 3960, 255);
  AlGet.Move(120, 1590, 3960, 255);
  ST.Move(120, 1890, 3960, 255);
  ST.setAlignment(2);
  ST.setBackStyle(0);
  GO.Move(720, 2220, 1200, 375);
  GO.setFontBold(true);
  GO.setDefault(true);
  GO.setEnabled(false);
  Cnc.Move(2280, 2220, 1200, 375);
  Cnc.setCancel(true);
  CMD.setVisible(false);

  onLoad = [this] { Form_Load(); };
  onUnload = [](int&) { setScreenMousePointer(vbDefault); };
  GO.onClick = [this] { GO_Click(); };
  Cnc.onClick = [this] { Cnc_Click(); };
  User.onChange = [this] { User_Change(); };
  Pass.onChange = [this] { User_Change(); };
  User.onGotFocus = [this] { SelectAll(User); };
  Pass.onGotFocus = [this] { SelectAll(Pass); };
  User.onKeyPress = [this](int& k) { User_KeyPress(k); };
  Pass.onKeyPress = [this](int& k) { Pass_KeyPress(k); };
  RemP.onClick = [this] { RemP_Click(); };
  ST.onChange = [this] { ST_Change(); };
  CMD.onChange = [this] { CMD_Change(); };
  CS.onConnect = [this] { CS_Connect(); };
  CS.onDataArrival = [this](long n) { CS_DataArrival(n); };
  CS.onClose = [this] { CS_Close(); };
  CS.onError = [this](int number, std::string text) { CS_Error(number, text); };
}

void GetAcctWindow::Form_Load() {
  const Settings& set = TheSettings();
  RemP.setValue(!Has(set.OptB, kForgetPassword) ? vbChecked : vbUnchecked);
  AlGet.setValue(Has(set.OptD, kAlwaysRetrieve) ? vbChecked : vbUnchecked);
  RemP_Click();
  CS_Close();
}

void GetAcctWindow::RemP_Click() {
  AlGet.setEnabled(RemP.Value() == vbChecked);
}

void GetAcctWindow::User_Change() {
  GO.setEnabled(!User.Text().empty() && !Pass.Text().empty());
}

void GetAcctWindow::User_KeyPress(int& keyAscii) {
  if (keyAscii != kEnter) return;
  keyAscii = 0;
  Pass.SetFocus();
}

void GetAcctWindow::Pass_KeyPress(int& keyAscii) {
  if (keyAscii != kEnter) return;
  keyAscii = 0;
  if (!GO.Enabled()) return;
  GO.SetFocus();
  GO_Click();
}

void GetAcctWindow::ST_Change() {
  const std::string caption = ST.Caption();
  if (caption == "***") {
    ST.setCaption("");
    GO_Click();
    return;
  }
  ST.setToolTipText(caption);
}

void GetAcctWindow::CMD_Change() {
  if (CMD.Caption() != "$") return;
  GO_Click();
  CMD.setCaption("");
}

void GetAcctWindow::GO_Click() {
  ++run_;
  ReqStep = 0;
  identitiesRead_ = false;
  Settings& set = TheSettings();
  if (RemP.Value() == vbChecked)
    set.OptB &= ~kForgetPassword;
  else
    set.OptB |= kForgetPassword;
  if (AlGet.Value() == vbChecked)
    set.OptD |= kAlwaysRetrieve;
  else
    set.OptD &= ~kAlwaysRetrieve;
  // A retrieval still under way is abandoned: what it collected so far is no reply to read
  // (it would count as a refused log-in and chain its own next request).
  ReplyText.clear();
  CS_Close();
  ReqStep = 0;
  CS.setRemotePort(0);
  CS.setRemoteHost("");
  CS.setLocalPort(0);
  const WebTarget target = WebConnectTarget(set.AccountHost);
  CS.setRemotePort(target.port);
  CS.setRemoteHost(target.host);
  ST.setCaption("Connecting...");
  CS.Connect();
  setScreenMousePointer(vbHourglass);
}

void GetAcctWindow::Cnc_Click() {
  // Cancel stops the retrieval: a reply cut short here is not read as an answer.
  ReplyText.clear();
  CS_Close();
  Hide();
}

void GetAcctWindow::CS_Connect() {
  ReplyText.clear();
  ST.setCaption("Asking for info...");
  // The real host goes into the request also when the socket reaches it through the proxy.
  const std::string host = TheSettings().AccountHost;
  std::string request;
  if (ReqStep == 0) {
    request = HTTPHdr(
        "GET /config/login?.src=bl&login=" + URLEnc(User.Text()) + "&passwd=" + URLEnc(Pass.Text()) + "&n=1",
        "", host, false);
  } else {
    request = HTTPHdr("GET /config/get_buddylist?.src=bl", "", host, true);
  }
  CS.SendData(request);
}

void GetAcctWindow::CS_DataArrival(long) {
  ST.setCaption("Getting info...");
  std::string data;
  CS.GetData(data);
  if (!data.empty()) ReplyText += data;
}

void GetAcctWindow::CS_Close() {
  setScreenMousePointer(vbDefault);
  CS.Close();
  if (ReplyText.empty()) return;
  // A reply is parsed once; running this again only closes the socket.
  std::string reply;
  reply.swap(ReplyText);
  const unsigned run = run_;
  ReadD(reply);
  // A refused log-in shows this window modally; a retrieval started from there has run in the
  // meantime and its outcome stands, and an unloaded window has nothing left to do.
  if (run != run_ || Unloaded()) return;

  if (ReqStep == 0) {
    // The buddy-list request follows, whether the log-in was accepted or not.
    ReqStep = 1;
    CS.setLocalPort(0);
    CS.Connect();
    return;
  }

  Session& s = TheSession();
  ST.setCaption("Ready.");
  if (CMD.Caption() == "*") {
    s.OwnID = User.Text();
    s.LoginPass = Pass.Text();
    SortBud();
    Settings& set = TheSettings();
    set.OptA = GenderBits(s.LoginCookie, set.OptA);
    ST.setCaption("User validated");
    Hide();
    ComboBox& names = LogonDialog().Names;
    if (!identitiesRead_) {
      names.Clear();
      names.AddItem(User.Text());
    }
    names.setText(User.Text());
  } else {
    ST.setCaption("User not validated");
    User.SetFocus();
  }
  CMD.setCaption("");
}

void GetAcctWindow::CS_Error(int, const std::string& description) {
  CS_Close();
  ST.setCaption(description);
}

void GetAcctWindow::ReadD(const std::string& inpp) {
  Session& s = TheSession();
  if (ReqStep == 0) {
    // The marker belongs to this retrieval's log-in alone: one left by an abandoned retrieval
    // must not validate a refused log-in.
    CMD.setCaption("");
    identitiesRead_ = false;
    const LoginReply reply = ParseLoginReply(inpp);
    s.LoginCookie = reply.cookie;
    if (reply.accepted) {
      LogonDialog().Cookie.setText(s.LoginCookie);
      CMD.setCaption("*");
      return;
    }
    LogonDialog().Cookie.setText("");
    MsgBox(kAccountFailure, vbOKOnly);
    if (!Visible()) {
      User.SetFocus();  // taken when the window shows
      Show(vbModal);
    }
    return;
  }

  const BuddyReply reply = ParseBuddyReply(inpp);
  // Only a reply that holds a whole buddy list replaces the list: an error page (a refused
  // log-in, a proxy's refusal) or a reply cut short leaves the stored buddies alone.
  if (reply.buddyListRead) {
    s.BuddyNames.fill(std::string());
    s.BuddyFlags.fill(0);
    for (size_t i = 0; i < reply.buddies.size(); ++i) s.BuddyNames[i] = reply.buddies[i];
  }
  if (reply.identities) {
    identitiesRead_ = true;
    ComboBox& names = LogonDialog().Names;
    names.Clear();
    for (const std::string& id : *reply.identities) names.AddItem(id);
    int selected = 0;
    for (int i = 0; i < names.ListCount(); ++i) {
      if (EqualsCI(names.List(i), User.Text())) {
        selected = i;
        break;
      }
    }
    if (names.ListCount() > 0) names.setListIndex(selected);
    names.setText(User.Text());
  }
}

LogonWindow& GetAcctWindow::LogonDialog() {
  if (LogonWindow* logon = Logon().IfLoaded()) return *logon;
  // Loading the dialog fills these boxes from the session; the retrieval under way keeps what
  // it was started with.
  const std::string user = User.Text();
  const std::string pass = Pass.Text();
  LogonWindow& logon = *Logon();
  User.setText(user);
  Pass.setText(pass);
  return logon;
}

void GetAcctWindow::SortBud() {
  Session& s = TheSession();
  SortBuddies(s.BuddyNames, s.BuddyFlags);
}

FormHolder<GetAcctWindow>& GetAcct() {
  static FormHolder<GetAcctWindow> holder;
  return holder;
}

}  // namespace quilm
