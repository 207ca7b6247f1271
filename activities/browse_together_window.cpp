// The browse-together window "Surf The Web Together!" (WebSurf).
#include "activities/browse_together_window.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/shared_state.h"
#include "core/strings.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "protocol/private_messages.h"
#include "render/main_link.h"

namespace quilm {

namespace {

std::function<void()>& UserFinder() {
  static std::function<void()> show;
  return show;
}

// Opens the start page file and writes it when it is missing or empty; a file that cannot be
// written is not reported (the browser is sent to its path all the same).
void EnsureStartPage(const std::string& path) {
  if (FileLength(path).value_or(0) > 0) return;
  SaveFileReplacing(path, SurfStartPage(TheSettings().HomeURL) + "\r\n");
}

constexpr const char* kNoBrowser =
    "No web browser is available here: pages cannot be shown, but the surf list still works.";

}  // namespace

void SetSurfUserFinder(std::function<void()> show) {
  UserFinder() = std::move(show);
}

WebSurfWindow::WebSurfWindow()
    : ULink(*this, vbComboDropdown, true),
      GO(*this, "GO!"),
      Users(*this, vbComboDropdownList, true),
      AD(*this, "Add"),
      AH(*this, "Alone Here"),
      WebDoc(*this),
      ST(*this),
      TB(*this),
      WDX(TB, "X"),
      WDB(TB, "<"),
      WDF(TB, ">"),
      WDR(TB, "R"),
      CMD(*this),
      AskTmr(this) {
  setCaption("Surf The Web Together!");
  setScaleMode(vbPixels);
  setStartUpPosition(vbStartUpScreen);
  // The size it has when it is not maximized (or where nothing maximizes windows).
  Move(0, 0, 800 * 15, 600 * 15);
  setWindowState(vbMaximized);
  ST.setLocked(true);
  ST.setBackColor(kSysButtonFace);
  ST.setFontBold(true);
  ST.setFontSize(8.25);
  TB.setScaleMode(vbPixels);
  TB.setBorderStyle(0);
  for (CommandButton* b : {&WDX, &WDB, &WDF, &WDR}) b->setFontBold(true);
  WDX.setToolTipText("Stop loading current page");
  WDB.setToolTipText("Go back a page");
  WDF.setToolTipText("Go forward a page");
  WDR.setToolTipText("Reload page");
  CMD.setVisible(false);
  AskTmr.setInterval(1);
  AskTmr.setEnabled(false);
  AskTmr.onTimer = [this] { AskTmr_Timer(); };

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Form_Resize(); };
  onUnload = [this](int&) { Form_Unload(); };
  CMD.onChange = [this] { CMD_Change(); };
  GO.onClick = [this] { GO_Click(); };
  ULink.onClick = [this] { GO_Click(); };
  ULink.onKeyPress = [this](int& key) { ULink_KeyPress(key); };
  AD.onClick = [this] { AD_Click(); };
  AH.onClick = [this] { AH_Click(); };
  // A failing browser call is ignored: the control does nothing without an engine.
  WDX.onClick = [this] { WebDoc.Stop(); };
  WDB.onClick = [this] {
    UserNavigates();
    WebDoc.GoBack();
  };
  WDF.onClick = [this] {
    UserNavigates();
    WebDoc.GoForward();
  };
  WDR.onClick = [this] {
    UserNavigates();
    WebDoc.Refresh();
  };
  WebDoc.onBeforeNavigate2 = [this](const std::string& a, bool main, NavigationCause cause, bool& cancel) {
    WebDoc_BeforeNavigate2(a, main, cause, cancel);
  };
  WebDoc.onNavigateComplete2 = [this](const std::string& a) { WebDoc_NavigateComplete2(a); };
  WebDoc.onStatusTextChange = [this](const std::string& t) { WebDoc_StatusTextChange(t); };
  WebDoc.onTitleChange = [this](const std::string& t) { WebDoc_TitleChange(t); };
  WebDoc.onRequest = [this](const std::string& a, const std::string& top, RequestKind kind, bool& refuse) {
    WebDoc_Request(a, top, kind, refuse);
  };
  WebDoc.onPageStopped = [this](bool boxes) { WebDoc_PageStopped(boxes); };

  const auto hint = [](Control& c, const char* text) {
    c.onMouseMove = [text](int, int, float, float) { TheMainLink().SetStatusText(text); };
  };
  hint(AD, "Add user(s) to surf buddy list");
  hint(AH, "Surf alone with no followers from this page on");
  hint(GO, "Load that page");
  hint(WDB, "Go back");
  hint(WDF, "Go forward");
  hint(WDR, "Reload page");
  hint(WDX, "Stop loading current page");
}

WebSurfWindow::~WebSurfWindow() = default;

void WebSurfWindow::Form_Load() {
  state_.ForgetLastURL();
  // The user's own data folder: the program folder may be read-only.
  startPage_ = UserDataFolder() + kSurfStartPage;
  EnsureStartPage(startPage_);
  if (!WebDoc.Available()) {
    ST.setText(kNoBrowser);
    return;
  }
  WebDoc.Navigate(startPage_);
}

void WebSurfWindow::Form_Resize() {
  const int w = static_cast<int>(ScaleWidth());
  const int h = static_cast<int>(ScaleHeight());
  const int row = std::max(1, ULink.Height());
  const int status = std::max(1, ST.Height());
  int right = w;
  for (CommandButton* b : {&AH, &AD}) {
    right -= b->Width();
    b->Move(right, 0, b->Width(), row);
  }
  right -= Users.Width();
  Users.Move(right, 0);
  right -= GO.Width();
  GO.Move(right, 0, GO.Width(), row);
  ULink.Move(0, 0, std::max(0, right));
  WebDoc.Move(0, row, w, std::max(0, h - row - status));
  const int button = status;
  TB.Move(std::max(0, w - 4 * button), h - status, 4 * button, status);
  int x = 0;
  for (CommandButton* b : {&WDX, &WDB, &WDF, &WDR}) {
    b->Move(x, 0, button, status);
    x += button;
  }
  ST.Move(0, h - status, std::max(0, w - 4 * button), status);
}

void WebSurfWindow::Form_Unload() {
  TellPartners(state_.AloneHere(), "$SURX");
}

void WebSurfWindow::TellPartners(const std::vector<std::string>& names, const std::string& code) {
  const std::string& own = TheSession().OwnID;
  for (const std::string& name : names) TheMainLink().SendPacket(CtlPMBody(own, name, code), "E");
}

void WebSurfWindow::ShowPartners(const std::string& select) {
  Users.Clear();
  for (const std::string& name : state_.Partners()) Users.AddItem(name);
  // The list holds one entry of a name in any letter case.
  if (!select.empty()) Users.setText(select);
}

void WebSurfWindow::ShowHistory(const std::string& text) {
  ULink.Clear();
  for (const std::string& address : state_.History()) ULink.AddItem(address);
  ULink.setText(text);
}

void WebSurfWindow::CMD_Change() {
  // The plan's texts are parts of this text, which outlives them.
  const std::string text = CMD.Caption();
  const SurfCommandPlan plan = state_.Command(text);
  if (plan.partnersChanged) ShowPartners(std::string(plan.select));
  if (!plan.sendSurxTo.empty()) TellPartners({std::string(plan.sendSurxTo)}, "$SURX");
  if (plan.refused) ST.setText("Not followed (only web pages are): " + std::string(*plan.refused));
  if (plan.fromPartner)
    FollowPartner(std::string(plan.partner), std::string(plan.navigate));
  else if (!plan.navigate.empty()) {
    UserNavigates();
    WebDoc.Navigate(std::string(plan.navigate));
  }
  if (plan.clearLabel) CMD.setCaption("");
}

namespace {

constexpr const char* kPageRefused = "Not opened (on this computer or its network): ";
constexpr const char* kNotFollowed = "Not followed (on this computer or its network): ";
constexpr const char* kNoWebPage = "Not followed (only web pages are): ";
// What the request filter and a frame or form wait for names of one page in all, and for one
// name: a page that names host after host on a slow name server holds the program no longer.
constexpr int kMaxWaitPerPageMs = 2000;
constexpr int kMaxWaitPerNameMs = 1000;
// Names kept for one page, and lookups running at once; further names are refused.
constexpr size_t kMaxNames = 256;
constexpr size_t kMaxNameLookups = 16;

// The host of an address and where it lies by its form: as the engine reads the address and as
// written, which may differ ("a\\@127.0.0.1", a soft hyphen, escaped full-width digits, extra
// slashes): local when either reading is.
std::pair<HostPlace, std::string> PlaceOf(const std::string& address) {
  const std::string read = BrowserHost(address), written = AddressHost(address);
  for (const std::string& host : {read, written})
    if (PlaceOfHost(host) == HostPlace::kLocal) return {HostPlace::kLocal, host};
  const std::string& host = read.empty() ? written : read;
  return {PlaceOfHost(host), host};
}

}  // namespace

bool WebSurfWindow::Allowed(const std::string& host) const {
  return std::find(localHostsAllowed_.begin(), localHostsAllowed_.end(), host) != localHostsAllowed_.end();
}

SurfWhere WebSurfWindow::WhereIs(const std::string& address, bool wait) {
  const auto [place, host] = PlaceOf(address);
  const SurfWhere where = WhereByForm(address, place);
  return where == SurfWhere::kUnknown ? NameWhere(host, wait) : where;
}

SurfWhere WebSurfWindow::NameWhere(const std::string& host, bool wait) {
  if (const auto known = names_.find(host); known != names_.end()) return known->second;
  if (!wait || names_.size() >= kMaxNames) return SurfWhere::kUnknown;
  auto running = nameLookups_.find(host);
  if (running == nameLookups_.end()) {
    if (nameLookups_.size() >= kMaxNameLookups) return SurfWhere::kUnknown;
    // A lookup that does not answer in time goes on: its answer holds for the page's next request.
    running = nameLookups_.emplace(host, nullptr).first;
    running->second = std::make_unique<HostLookup>(host, [this, host](const std::vector<std::string>& found) {
      SurfWhere where = found.empty() ? SurfWhere::kUnresolved : SurfWhere::kElsewhere;
      for (const std::string& a : found)
        if (IsLocalNetworkHost(a)) where = SurfWhere::kLocal;
      if (names_.size() < kMaxNames) names_[host] = where;
      nameLookups_.erase(host);
    });
  }
  const int wait_ms = std::min(kMaxWaitPerNameMs, kMaxWaitPerPageMs - waitedMs_);
  if (wait_ms > 0) {
    const auto from = std::chrono::steady_clock::now();
    running->second->Wait(wait_ms);
    waitedMs_ += static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from)
            .count());
  }
  const auto known = names_.find(host);
  return known == names_.end() ? SurfWhere::kUnknown : known->second;
}

void WebSurfWindow::NewPage() {
  names_.clear();
  waitedMs_ = 0;
}

void WebSurfWindow::FollowPartner(const std::string& partner, const std::string& address) {
  // (The announcement's own question is asked whatever the page before it was refused; the
  // page's moves are asked about again once the partner's page starts, not before: the engine
  // may bring the refused page's move again meanwhile.)
  const SurfWhere where = WhereIs(address, false);
  const Question question{partner, address, {}, false};
  switch (JudgeMove(where, SurfMover::kPartner, Allowed(PlaceOf(address).second), true)) {
    case SurfVerdict::kOpen:
      return OpenApproved(partner, address);
    case SurfVerdict::kAsk:
      return Ask(question);
    case SurfVerdict::kLookUp:
      return LookUp(question, PlaceOf(address).second);
    case SurfVerdict::kRefuse:
      return Refused(question, where);
  }
}

void WebSurfWindow::OpenApproved(const std::string& partner, const std::string& address) {
  if (!partner.empty()) state_.Following(address);
  navPartner_ = partner;
  WebDoc.Navigate(address);
}

void WebSurfWindow::Refused(const Question& question, SurfWhere where) {
  if (question.partner.empty())
    ST.setText(kPageRefused + question.address);
  else if (where == SurfWhere::kNoWeb || where == SurfWhere::kNoHost)
    ST.setText(kNoWebPage + question.address);
  else
    ST.setText(kNotFollowed + question.address);
}

bool WebSurfWindow::Gone(const Question& question) const {
  return question.partner.empty() ? question.from != pageAddress_ : !state_.IsPartner(question.partner);
}

void WebSurfWindow::Ask(Question question) {
  if (question.opening && (askingMuted_ || asking_ || waiting_)) {
    // What a page tries while a question waits, or after a No, is refused without a word but this.
    return Refused(question, SurfWhere::kLocal);
  }
  waiting_ = std::move(question);
  // One that comes while a question is open waits for it to close (the timer does not enter its
  // handler again).
  AskTmr.setEnabled(true);
}

void WebSurfWindow::LookUp(Question question, const std::string& host) {
  // A newer name takes the place of one still being looked up.
  lookupForPage_ = question.partner.empty();
  lookup_ = std::make_unique<HostLookup>(host, [this, question, host](const std::vector<std::string>& found) {
    LookedUp(question, host, found);
  });
}

void WebSurfWindow::LookedUp(const Question& question, const std::string& host,
                             const std::vector<std::string>& addresses) {
  if (Gone(question)) return;
  // A name that resolves to nothing may resolve otherwise for the engine a moment later: it is
  // asked about as a local one is.
  bool local = addresses.empty();
  for (const std::string& a : addresses) local = local || IsLocalNetworkHost(a);
  if (local) return Ask(question);
  resolvedHost_ = host;
  OpenApproved(question.partner, question.address);
}

void WebSurfWindow::AskTmr_Timer() {
  AskTmr.setEnabled(false);
  // One question at a time: one that comes while another waits for its answer is asked after it.
  if (asking_ || !waiting_) return;
  const Question question = std::move(*waiting_);
  waiting_.reset();
  if (Gone(question)) return;
  const std::string text = (question.partner.empty() ? "The page " + question.from : question.partner) +
                           " wants this browser to open " + question.address +
                           ", an address on this computer or its local network. Open it?";
  asking_ = true;
  // It waits among the program's other questions raised by others; the windows stay usable.
  AskRaisedByOthers(
      text, vbYesNo + vbQuestion + vbDefaultButton2 + vbRaisedByOthers, "",
      [this, question](int answer) {
        asking_ = false;
        if (Unloaded()) return;
        Answered(question, answer);
        if (waiting_) AskTmr.setEnabled(true);
      },
      this);
}

void WebSurfWindow::Answered(const Question& question, int answer) {
  if (answer != vbYes) {
    if (question.opening) askingMuted_ = true;
    return Refused(question, SurfWhere::kLocal);
  }
  // One question a host: its other pages follow as any others do.
  const std::string host = PlaceOf(question.address).second;
  if (localHostsAllowed_.size() < SurfState::kMaxPartners && !Allowed(host))
    localHostsAllowed_.push_back(host);
  // Still this window's partner's page, unless it opened meanwhile.
  if (Gone(question) || question.address == state_.LastURL()) return;
  OpenApproved(question.partner, question.address);
}

void WebSurfWindow::UserNavigates() {
  askingMuted_ = false;
  if (lookupForPage_) lookup_.reset();
  if (waiting_ && waiting_->partner.empty()) waiting_.reset();
}

void WebSurfWindow::GO_Click() {
  UserNavigates();
  WebDoc.Navigate(ULink.Text());
}

void WebSurfWindow::ULink_KeyPress(int& keyAscii) {
  if (keyAscii == 13) {
    keyAscii = 0;
    GO_Click();
  } else if (keyAscii == 27) {
    state_.ForgetLastURL();
    WebDoc.Stop();
  }
}

void WebSurfWindow::AD_Click() {
  switch (MsgBox("Do you want to go through the online user's list looking for a chatter?", vbYesNoCancel)) {
    case vbYes:
      if (UserFinder()) UserFinder()();
      return;
    case vbNo: {
      const std::string name = InputBox("Enter the name of the person to add:");
      if (!name.empty()) TheMainLink().Command("*/surf " + name);
      return;
    }
    default:
      return;
  }
}

void WebSurfWindow::AH_Click() {
  TellPartners(state_.AloneHere(), "$SURX");
  Users.Clear();
}

void WebSurfWindow::WebDoc_BeforeNavigate2(const std::string& address, bool mainFrame, NavigationCause cause,
                                           bool& cancel) {
  const bool partnerPage =
      cause == NavigationCause::kNavigate ? !navPartner_.empty() : !chainPartner_.empty();
  const SurfMover who = WhoseMove(cause, mainFrame, partnerPage);
  if (mainFrame && cause != NavigationCause::kRedirect) {
    // A page starts: a partner's, or not; the name looked up for it holds for it and its
    // redirections, no longer (what a name resolves to may change).
    const bool program = cause == NavigationCause::kNavigate;
    chainPartner_ = who == SurfMover::kPartner ? navPartner_ : "";
    chainResolved_ = program ? resolvedHost_ : "";
    if (program) {
      navPartner_.clear();
      resolvedHost_.clear();
    }
  }
  const std::string host = PlaceOf(address).second;
  const bool movesPage = mainFrame && cause != NavigationCause::kForm;
  const bool allowed = !host.empty() && (Allowed(host) || host == chainResolved_ ||
                                         (who == SurfMover::kPage && host == pageHost_));
  // A frame or a form cannot wait for a name's lookup and be sent again as it was: its name is
  // looked up here, for a moment at most.
  const SurfWhere where = who == SurfMover::kUser ? SurfWhere::kElsewhere : WhereIs(address, !movesPage);
  const Question question{who == SurfMover::kPartner ? chainPartner_ : "", address,
                          who == SurfMover::kPage ? pageAddress_ : "", true};
  const SurfVerdict verdict = JudgeMove(where, who, allowed, movesPage);
  if (verdict != SurfVerdict::kOpen) {
    cancel = true;
    if (who == SurfMover::kPartner) chainPartner_.clear();
    if (verdict == SurfVerdict::kAsk)
      Ask(question);
    else if (verdict == SurfVerdict::kLookUp)
      LookUp(question, host);
    else
      Refused(question, where);
    return;
  }
  if (mainFrame) {
    // As the engine reads it, a partner's page is not announced back either.
    if (who == SurfMover::kPartner) {
      state_.Following(address);
      askingMuted_ = false;
    }
    pageAddress_ = address;
    pageHost_ = host;
    NewPage();
  }
  ST.setText("Please wait...  " + address);
  const std::vector<std::string> told = state_.BeforeNavigate(address, mainFrame, "file://" + startPage_);
  ShowHistory(address);
  TellPartners(told, "$SURL." + address);
}

void WebSurfWindow::WebDoc_Request(const std::string& address, const std::string& topPage, RequestKind kind,
                                   bool& refuse) {
  // The page's own navigation was judged as it started.
  if (kind == RequestKind::kPage) return;
  const SurfWhere top = topPage.empty() ? SurfWhere::kNoHost : WhereIs(topPage, true);
  if (top == SurfWhere::kLocal) return;
  refuse = SurfRequestRefused(top, WhereIs(address, true));
}

void WebSurfWindow::WebDoc_PageStopped(bool tooManyBoxes) {
  ST.setText(tooManyBoxes ? "Stopped: the page opened box after box." : "The page has stopped.");
}

void WebSurfWindow::WebDoc_NavigateComplete2(const std::string& address) {
  ST.setText("Ready.");
  state_.NavigateComplete(address);
  ULink.setText(address);
}

void WebSurfWindow::WebDoc_StatusTextChange(const std::string& text) {
  ST.setText(text);
}

void WebSurfWindow::WebDoc_TitleChange(const std::string& title) {
  setCaption(title + " - Quilm's Surf the Web");
}

FormHolder<WebSurfWindow>& WebSurf() {
  static FormHolder<WebSurfWindow> holder;
  return holder;
}

}  // namespace quilm
