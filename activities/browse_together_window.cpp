// The browse-together window "Surf The Web Together!" (WebSurf).
#include "activities/browse_together_window.h"

#include <algorithm>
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
// Where an address's host lies, and the host: as the engine reads the address and as written,
// which may differ ("a\\@127.0.0.1", a soft hyphen, escaped full-width digits, extra slashes):
// local when either reading is.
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

void WebSurfWindow::FollowPartner(const std::string& partner, const std::string& address) {
  // A new announcement may be asked about again.
  askingMuted_ = false;
  const auto [place, host] = PlaceOf(address);
  if (place == HostPlace::kNone) {
    ST.setText("Not followed (only web pages are): " + address);
  } else if (Allowed(host) || place == HostPlace::kAddress) {
    OpenForPartner(partner, address);
  } else if (place == HostPlace::kLocal) {
    Ask(partner, address);
  } else {
    LookUp(partner, address, host);
  }
}

bool WebSurfWindow::PartnerMayOpen(const std::string& partner, const std::string& address) {
  const auto [place, host] = PlaceOf(address);
  if (place == HostPlace::kNone) {
    ST.setText("Not followed (only web pages are): " + address);
    return false;
  }
  if (Allowed(host) || place == HostPlace::kAddress || (place == HostPlace::kName && host == chainResolved_))
    return true;
  if (place == HostPlace::kLocal)
    Ask(partner, address, {}, true);
  else
    LookUp(partner, address, host, {}, true);
  return false;
}

void WebSurfWindow::OpenForPartner(const std::string& partner, const std::string& address) {
  state_.Following(address);
  navPartner_ = partner;
  WebDoc.Navigate(address);
}

namespace {
constexpr const char* kPageRefused = "Not opened (on this computer or its network): ";
constexpr const char* kNotFollowed = "Not followed (on this computer or its network): ";
}  // namespace

bool WebSurfWindow::PageMayOpen(const std::string& address, bool mainFrame, NavigationCause cause) {
  // Only a web address reaches a host; the engine keeps the rest (a blank or inline frame, the
  // page's own data, files) to itself.
  const std::string_view scheme = std::string_view(address).substr(0, address.find(':') + 1);
  if (!EqualsCI(scheme, "http:") && !EqualsCI(scheme, "https:")) return true;
  const auto [place, host] = PlaceOf(address);
  if (Allowed(host) || host == pageHost_) return true;
  // A frame or a form cannot be asked about and sent again later as it was: it is refused.
  const bool movesPage = mainFrame && cause != NavigationCause::kForm;
  if (place == HostPlace::kLocal) {
    if (movesPage)
      Ask({}, address, pageAddress_, true);
    else
      ST.setText(kPageRefused + address);
    return false;
  }
  // A name is looked up before the page moves to it (a frame or a form cannot wait for that).
  if (place == HostPlace::kName && movesPage && host != chainResolved_) {
    LookUp({}, address, host, pageAddress_, true);
    return false;
  }
  return true;
}

void WebSurfWindow::Ask(const std::string& partner, const std::string& address, const std::string& from,
                        bool opening) {
  if (opening && (askingMuted_ || asking_ || !askAddress_.empty())) {
    // What a page tries while a question waits, or after a No, is refused without a word but this.
    ST.setText((partner.empty() ? kPageRefused : kNotFollowed) + address);
    return;
  }
  askPartner_ = partner;
  askAddress_ = address;
  askFrom_ = from;
  askOpening_ = opening;
  // One that comes while a question is open waits for it to close (the timer does not enter its
  // handler again).
  AskTmr.setEnabled(true);
}

void WebSurfWindow::LookUp(const std::string& partner, const std::string& address, const std::string& host,
                           const std::string& from, bool opening) {
  // A newer name takes the place of one still being looked up.
  lookupForPage_ = partner.empty();
  lookup_ = std::make_unique<HostLookup>(
      host, [this, partner, address, host, from, opening](const std::vector<std::string>& found) {
        LookedUp(partner, address, host, from, opening, found);
      });
}

void WebSurfWindow::LookedUp(const std::string& partner, const std::string& address, const std::string& host,
                             const std::string& from, bool opening,
                             const std::vector<std::string>& addresses) {
  // A partner who left meanwhile is followed no more, nor a page that is no longer shown.
  if (partner.empty() ? from != pageAddress_ : !state_.IsPartner(partner)) return;
  for (const std::string& a : addresses)
    if (IsLocalNetworkHost(a)) return Ask(partner, address, from, opening);
  // Nowhere near (or nowhere at all: the engine then shows that it found nothing).
  resolvedHost_ = host;
  if (!partner.empty()) return OpenForPartner(partner, address);
  navPartner_.clear();
  WebDoc.Navigate(address);
}

void WebSurfWindow::AskTmr_Timer() {
  AskTmr.setEnabled(false);
  const std::string partner = std::exchange(askPartner_, std::string());
  const std::string address = std::exchange(askAddress_, std::string());
  const std::string from = std::exchange(askFrom_, std::string());
  const bool opening = std::exchange(askOpening_, false);
  // A partner who left meanwhile is followed no more, nor a page that is no longer shown.
  const auto gone = [&] { return partner.empty() ? from != pageAddress_ : !state_.IsPartner(partner); };
  if (address.empty() || gone()) return;
  const std::string question = (partner.empty() ? "The page " + from : partner) +
                               " wants this browser to open " + address +
                               ", an address on this computer or its local network. Open it?";
  asking_ = true;
  // The question leaves the windows usable while it waits: this one may be closed.
  const int answer = MsgBox(question, vbYesNo + vbQuestion + vbDefaultButton2 + vbRaisedByOthers);
  asking_ = false;
  if (Unloaded()) return;
  if (answer != vbYes) {
    if (opening) askingMuted_ = true;
    ST.setText((partner.empty() ? kPageRefused : kNotFollowed) + address);
    return;
  }
  // One question a host: its other pages follow as any others do.
  const std::string host = PlaceOf(address).second;
  if (localHostsAllowed_.size() < SurfState::kMaxPartners && !Allowed(host))
    localHostsAllowed_.push_back(host);
  // Still this window's partner's page, unless it opened meanwhile.
  if (gone() || address == state_.LastURL()) return;
  if (!partner.empty()) return OpenForPartner(partner, address);
  navPartner_.clear();
  WebDoc.Navigate(address);
}

void WebSurfWindow::UserNavigates() {
  askingMuted_ = false;
  if (lookupForPage_) lookup_.reset();
  if (askPartner_.empty()) {
    askAddress_.clear();
    askFrom_.clear();
  }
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
  // The page's own navigation that a Navigate call of a partner's page started, and the
  // redirections that follow it, are the partner's: judged as the engine is about to open them.
  // The user's own (his address, a page opened before) are his; anything else is the page's.
  const bool history = cause == NavigationCause::kHistory;
  if (mainFrame && (cause == NavigationCause::kNavigate || history)) {
    chainPartner_ = history ? "" : std::exchange(navPartner_, std::string());
    // The name looked up for this page holds for it and its redirections, no longer: what a
    // name resolves to may change.
    chainResolved_ = history ? "" : std::exchange(resolvedHost_, std::string());
  } else if (!history && (!mainFrame || cause != NavigationCause::kRedirect || chainPartner_.empty())) {
    if (!PageMayOpen(address, mainFrame, cause)) {
      cancel = true;
      return;
    }
    if (mainFrame && cause != NavigationCause::kRedirect) {
      chainPartner_.clear();
      chainResolved_.clear();
    }
  }
  if (mainFrame) {
    if (!chainPartner_.empty()) {
      if (!PartnerMayOpen(chainPartner_, address)) {
        cancel = true;
        chainPartner_.clear();
        return;
      }
      // As the engine reads it, it is not announced back either.
      state_.Following(address);
    }
    pageAddress_ = address;
    pageHost_ = PlaceOf(address).second;
  }
  ST.setText("Please wait...  " + address);
  const std::vector<std::string> told = state_.BeforeNavigate(address, mainFrame, "file://" + startPage_);
  ShowHistory(address);
  TellPartners(told, "$SURL." + address);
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
