// The browse-together window "Surf The Web Together!" (WebSurf).
#include "activities/browse_together_window.h"

#include <algorithm>

#include "core/shared_state.h"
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
  WDB.onClick = [this] { WebDoc.GoBack(); };
  WDF.onClick = [this] { WebDoc.GoForward(); };
  WDR.onClick = [this] { WebDoc.Refresh(); };
  WebDoc.onBeforeNavigate2 = [this](const std::string& a, bool main) { WebDoc_BeforeNavigate2(a, main); };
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
  else if (!plan.navigate.empty())
    WebDoc.Navigate(std::string(plan.navigate));
  if (plan.clearLabel) CMD.setCaption("");
}

namespace {
// The host the user is asked about: the one the browser would open. The address is judged as
// written and as the browser reads it, which differ ("a\@127.0.0.1", a soft hyphen, escaped
// full-width digits): local when either is.
bool LocalHost(const std::string& address, std::string& host) {
  host = BrowserHost(address);
  const bool local = IsLocalNetworkAddress(address) || IsLocalNetworkHost(host);
  if (host.empty()) host = AddressHost(address);
  return local;
}
}  // namespace

void WebSurfWindow::FollowPartner(const std::string& partner, const std::string& address) {
  std::string host;
  if (LocalHost(address, host) &&
      std::find(localHostsAllowed_.begin(), localHostsAllowed_.end(), host) == localHostsAllowed_.end()) {
    askPartner_ = partner;
    askAddress_ = address;
    AskTmr.setEnabled(true);
    return;
  }
  state_.Following(address);
  WebDoc.Navigate(address);
}

void WebSurfWindow::AskTmr_Timer() {
  AskTmr.setEnabled(false);
  const std::string partner = std::move(askPartner_), address = std::move(askAddress_);
  askPartner_.clear();
  askAddress_.clear();
  // A partner who left meanwhile is followed no more.
  if (address.empty() || !state_.IsPartner(partner)) return;
  const std::string question = partner + " wants this browser to open " + address +
                               ", an address on this computer or its local network. Open it?";
  if (MsgBox(question, vbYesNo + vbQuestion + vbDefaultButton2) != vbYes) {
    ST.setText("Not followed (on this computer or its network): " + address);
    return;
  }
  // One question a host: its other pages follow as any others do.
  std::string host;
  LocalHost(address, host);
  if (localHostsAllowed_.size() < SurfState::kMaxPartners) localHostsAllowed_.push_back(host);
  // Still this window's partner's page, unless it opened meanwhile.
  if (!state_.IsPartner(partner) || address == state_.LastURL()) return;
  state_.Following(address);
  WebDoc.Navigate(address);
}

void WebSurfWindow::GO_Click() {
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

void WebSurfWindow::WebDoc_BeforeNavigate2(const std::string& address, bool mainFrame) {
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
