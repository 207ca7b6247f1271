// The account window "Update account:" (GetAcct): the log-in cookie, buddy list and aliases
// fetched from the account web host.
#include "web/account_window.h"

#include <array>
#include <utility>
#include <vector>

#include "core/shared_state.h"
#include "core/strings.h"
#include "platform/prompts.h"
#include "platform/system.h"
#include "render/main_link.h"
#include "web/logon_dialog.h"
#include "web/proxy_settings_window.h"
#include "web/rules/account_reply.h"
#include "web/rules/http.h"

namespace quilm {

namespace {

constexpr int kEnter = 13;

void SelectAll(TextBox& box) {
  box.setSelStart(0);
  box.setSelLength(Len(box.Text()));
}

// The buddies with status bits set, and their bits.
std::vector<std::pair<std::string, int>> KnownBuddyBits(const std::array<std::string, 256>& names,
                                                        const std::array<int, 256>& flags) {
  std::vector<std::pair<std::string, int>> known;
  for (size_t i = 0; i < names.size() && !names[i].empty(); ++i)
    if (flags[i] != 0) known.emplace_back(names[i], flags[i]);
  return known;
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
      Prx(*this, "Proxy..."),
      ST(*this, "?"),
      CMD(*this),
      Skin(*this),
      fetch_(CS, WebReply::kCollect,
             [this](int number, const std::string& text) { CS_Error(number, text); }) {
  setCaption("Update account:");
  setBorderStyle(vbFixedToolWindow);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpScreen);
  // Wider than its design size of 3315 twips: the check box captions need it in the fonts
  // used here.
  // Taller than its design size: the status takes two lines, as a fetch's longer failures need.
  Move(Left(), Top(), 4215, 3090);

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
  ST.Move(120, 1875, 3960, 495);
  ST.setWordWrap(true);
  ST.setAlignment(2);
  ST.setBackStyle(0);
  GO.Move(120, 2430, 1200, 375);
  GO.setFontBold(true);
  GO.setDefault(true);
  GO.setEnabled(false);
  Cnc.Move(1500, 2430, 1200, 375);
  Cnc.setCancel(true);
  Prx.Move(2880, 2430, 1200, 375);
  CMD.setVisible(false);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Form_Resize(); };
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
  Prx.onClick = [this] { Prx_Click(); };
  User.onMouseMove = [](int, int, float, float) {
    TheMainLink().SetStatusText("Enter any one of your Yahoo! aliases in here");
  };
  Pass.onMouseMove = [](int, int, float, float) {
    TheMainLink().SetStatusText("Enter the password for the account of the name entered");
  };
  Prx.onMouseMove = [](int, int, float, float) { TheMainLink().SetStatusText("Set up proxy connection"); };
  ST.onChange = [this] { ST_Change(); };
  CMD.onChange = [this] { CMD_Change(); };
  CS.onConnect = [this] { CS_Connect(); };
  CS.onDataArrival = [this](long n) { CS_DataArrival(n); };
  CS.onClose = [this] { CS_Ended(); };
  CS.onError = [this](int number, std::string text) { CS_Error(number, text); };
}

void GetAcctWindow::Form_Load() {
  const Settings& set = TheSettings();
  RemP.setValue(!Has(set.OptB, kForgetPassword) ? vbChecked : vbUnchecked);
  AlGet.setValue(Has(set.OptD, kAlwaysRetrieve) ? vbChecked : vbUnchecked);
  RemP_Click();
  EndRetrieval();
}

void GetAcctWindow::Form_Resize() {
  Skin.Refresh();
}

void GetAcctWindow::RemP_Click() {
  AlGet.setEnabled(RemP.Value() == vbChecked);
}

void GetAcctWindow::Prx_Click() {
  ProxyC()->Show(vbModal, this);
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
  inFailure_ = false;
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
  EndRetrieval();
  ReqStep = 0;
  active_ = true;
  ST.setCaption("Connecting...");
  fetch_.Start(set.AccountHost);
  setScreenMousePointer(vbHourglass);
}

void GetAcctWindow::Cnc_Click() {
  // Cancel stops the retrieval: a reply cut short here is not read as an answer. Shown after a
  // refused log-in, the window only hides: that retrieval goes on to its end.
  if (!inFailure_) EndRetrieval();
  Hide();
}

void GetAcctWindow::EndRetrieval() {
  active_ = false;
  fetch_.Cancel();
  pending_ = {};
  CS_Close();
  if (CMD.Caption() == "*") CMD.setCaption("");
}

void GetAcctWindow::CS_Connect() {
  ST.setCaption("Asking for info...");
  // The real host goes into the request also when the socket reaches it through the proxy.
  const std::string& host = fetch_.Host();
  std::string request;
  if (ReqStep == 0) {
    request = HTTPHdr(
        "GET /config/login?.src=bl&login=" + URLEnc(User.Text()) + "&passwd=" + URLEnc(Pass.Text()) + "&n=1",
        "", host, false);
  } else {
    // The cookie just issued, not yet the session's: it is taken only when the whole retrieval
    // has been validated.
    request =
        HTTPHdrWith("GET /config/get_buddylist?.src=bl", "", host, pending_.cookie, TheSession().LogonID);
  }
  // A request that cannot be built ends the retrieval with its reason.
  fetch_.SendRequest(request);
}

void GetAcctWindow::CS_DataArrival(long) {
  // A reply past any account's size is not one: the retrieval ends with that reason.
  if (fetch_.Receive()) ST.setCaption("Getting info...");
}

namespace {

std::function<void()>& BuddyListReloaded() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void SetBuddyListReloaded(std::function<void()> hook) {
  BuddyListReloaded() = std::move(hook);
}

void GetAcctWindow::CS_Close() {
  setScreenMousePointer(vbDefault);
  CS.Close();
}

void GetAcctWindow::CS_Ended() {
  setScreenMousePointer(vbDefault);
  CS.Close();
  const std::string reply = fetch_.TakeReply();
  const bool whole = ReplyComplete(reply);
  if (!active_) return;
  if (whole) {
    const unsigned run = run_;
    ReadD(reply);
    // A refused log-in shows this window modally; a retrieval started from there has run in the
    // meantime and its outcome stands, and an unloaded window has nothing left to do.
    if (run != run_ || Unloaded() || !active_) return;
  } else if (ReqStep == 0) {
    // A log-in reply cut short takes nothing, so this retrieval is not validated; the
    // buddy-list request still follows, as it does after every log-in reply.
    CMD.setCaption("");
    pending_ = {};
  } else {
    // A buddy list cut short: nothing of it is taken, and the retrieval ends here.
    Finish(false);
    return;
  }

  if (ReqStep == 0) {
    // The buddy-list request follows, whether the log-in was accepted or not.
    ReqStep = 1;
    fetch_.Again();
    setScreenMousePointer(vbHourglass);
    return;
  }
  Finish(CMD.Caption() == "*");
}

void GetAcctWindow::Finish(bool validated) {
  active_ = false;
  ST.setCaption("Ready.");
  if (validated) {
    Session& s = TheSession();
    // The same account fetched again (the buddy list's "Refresh List"): its buddies keep the
    // status the chat connection reported, which the fetch knows nothing of; the service's
    // report that follows a fetch is then no news.
    const std::vector<std::pair<std::string, int>> known = EqualsCI(User.Text(), s.LogonID)
                                                               ? KnownBuddyBits(s.BuddyNames, s.BuddyFlags)
                                                               : std::vector<std::pair<std::string, int>>();
    s.LogonID = s.OwnID = User.Text();
    s.LoginPass = Pass.Text();
    s.LoginCookie = pending_.cookie;
    // The validated account's buddies replace the stored ones: a reply without a buddy section
    // leaves none, never the previous account's.
    s.BuddyNames.fill(std::string());
    s.BuddyFlags.fill(0);
    for (size_t i = 0; i < pending_.buddies.buddies.size(); ++i) {
      s.BuddyNames[i] = pending_.buddies.buddies[i];
      for (const auto& [name, bits] : known)
        if (EqualsCI(name, s.BuddyNames[i])) s.BuddyFlags[i] = bits;
    }
    SortBud();
    if (BuddyListReloaded()) BuddyListReloaded()();
    Settings& set = TheSettings();
    set.OptA = GenderBits(s.LoginCookie, set.OptA);
    ST.setCaption("User validated");
    Hide();
    LogonWindow& logon = LogonDialog();
    logon.Cookie.setText(s.LoginCookie);
    ComboBox& names = logon.Names;
    names.Clear();
    const std::vector<std::string> ids =
        pending_.buddies.identities ? *pending_.buddies.identities : std::vector<std::string>{User.Text()};
    for (const std::string& id : ids) names.AddItem(id);
    int selected = 0;
    for (int i = 0; i < names.ListCount(); ++i) {
      if (EqualsCI(names.List(i), User.Text())) {
        selected = i;
        break;
      }
    }
    if (names.ListCount() > 0) names.setListIndex(selected);
    names.setText(User.Text());
  } else {
    // The cookie, the buddies and the aliases of the last validated retrieval stay.
    ST.setCaption("User not validated");
    User.SetFocus();
  }
  pending_ = {};
  CMD.setCaption("");
}

void GetAcctWindow::CS_Error(int, const std::string& description) {
  const bool unread = description == kReplyTooLong || description == kReplyNotHttp ||
                      description.starts_with("The host sent the page elsewhere");
  if (active_ && ReqStep == 0 && unread) {
    // A log-in reply past any account's size, or one that is no HTTP reply, is read as one cut
    // short: nothing of it is taken, and the buddy-list request follows, as after every log-in
    // reply.
    setScreenMousePointer(vbDefault);
    CS.Close();
    CMD.setCaption("");
    pending_ = {};
    ReqStep = 1;
    fetch_.Again();
    setScreenMousePointer(vbHourglass);
    return;
  }
  // What arrived before the failure is no whole reply: nothing of it is taken.
  EndRetrieval();
  ST.setCaption(description);
}

void GetAcctWindow::ReadD(const std::string& inpp) {
  if (ReqStep == 0) {
    // The marker belongs to this retrieval's log-in alone: one left by an abandoned retrieval
    // must not validate a refused log-in.
    CMD.setCaption("");
    pending_ = {};
    const AccountLogin reply = ParseLoginReply(inpp);
    if (reply.accepted) {
      pending_.cookie = reply.cookie;
      CMD.setCaption("*");
      return;
    }
    inFailure_ = true;
    MsgBox(kAccountFailure, vbOKOnly);
    if (!Visible()) {
      User.SetFocus();  // taken when the window shows
      Show(vbModal);
    }
    inFailure_ = false;
    return;
  }
  pending_.buddies = ParseBuddyReply(inpp);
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
