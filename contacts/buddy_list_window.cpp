// The buddy list window (PagerB).
#include "contacts/buddy_list_window.h"

#include <algorithm>
#include <optional>

#include "contacts/private_message_window.h"
#include "contacts/profile_viewer_window.h"
#include "contacts/rules/buddy_rules.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "platform/prompts.h"
#include "platform/services/avatar_library.h"
#include "render/main_link.h"
#include "render/media.h"
#include "web/account_window.h"
#include "web/logon_dialog.h"
#include "web/rules/http.h"

namespace quilm {
namespace {

// Name of the picture whose index BudRfh looks up once per rebuild and hands to RefillIcon with
// every buddy's flags.
constexpr const char* kOfflinePicture = "zzz";

// The account-edit host's answer: its first body line "OK", or an error with its reason.
std::string EditFailure(const std::string& reply) {
  // The reply's headers end at the first blank line; without one, the whole reply is read as the
  // body. Example: "HTTP/1.0 200 OK\r\n\r\nOK\r\n" gives body "OK\r\n", so the empty string comes
  // back, which callers read as success.
  const size_t head = reply.find("\r\n\r\n");
  const std::string body = head == std::string::npos ? reply : reply.substr(head + 4);
  if (reply.empty()) return "The account host sent no answer.";
  if (Left(body, 2) == "OK") return {};
  // Line breaks become spaces so a reason spread over several lines fits one message line.
  std::string reason = Trim(Replace(Replace(body, "\r", " "), "\n", " "));
  // Mid counts from 1 here, as in CMD_Change, so this drops the five letters and the character
  // after them: "ERROR bad name" leaves "bad name".
  if (Left(reason, 5) == "ERROR") reason = Trim(Mid(reason, 6));
  // A reason that strips down to nothing still gets a text, so a non-empty result always means the
  // change failed.
  return reason.empty() ? "The account host refused the change." : reason;
}

}  // namespace

// The menu items are children of USM, and fetch_ runs its request over CS, collecting the whole
// reply and sending its own failures to CS_Error.
PagerBWindow::PagerBWindow()
    : Buddies(*this),
      BudMan(*this, "Buddy management..."),
      OK(*this, "OK"),
      USM(*this, "USM"),
      XIPU(USM, "IM/PM user..."),
      XVP(USM, "&View profile..."),
      XGU(USM, "&Goto user..."),
      XIU(USM, "&Invite user..."),
      XSep(USM, "-"),
      RFL(USM, "Refresh &List"),
      XAdd(USM, "&Add user..."),
      XRem(USM, "&Remove user..."),
      CMD(*this),
      fetch_(CS, WebReply::kCollect,
             [this](int number, const std::string& text) { CS_Error(number, text); }) {
  setCaption("Buddy list");
  setStartUpPosition(vbStartUpScreen);
  Move(Left(), Top(), 3555, 3915);
  BudMan.setWidth(1800);
  Buddies.setSorted(true);
  Buddies.setSortTop(0);
  Buddies.setSortBot(0);
  Buddies.setXIndent(20);
  Buddies.setDefIcon(-1);
  Buddies.setFontName("Arial");
  Buddies.setFontSize(9.75);
  OK.setCancel(true);
  // CMD is a hidden label whose caption changes start an add or remove request; USM is hidden so
  // it shows only as a popup.
  CMD.setVisible(false);
  USM.setVisible(false);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Form_Resize(); };
  onActivate = [this] { Buddies.Redraw(); };
  onDblClick = [this] { RFL_Click(); };
  OK.onClick = [this] { Unload(); };
  OK.onMouseMove = [](int, int, float, float) { TheMainLink().SetStatusText("Close the Pager window."); };
  BudMan.onClick = [this] { BudMan_Click(); };
  BudMan.onMouseMove = [](int, int, float, float) {
    TheMainLink().SetStatusText("Add/Remove buddies from your list");
  };
  Buddies.onMouseMove = [this](int row, int, int, float, float) { Buddies_MouseMove(row); };
  Buddies.onMouseDown = [this](int row, int button, int, float, float) { Buddies_MouseDown(row, button); };
  XIPU.onClick = [this] { XIPU_Click(); };
  XVP.onClick = [this] { XVP_Click(); };
  XGU.onClick = [this] { XGU_Click(); };
  XIU.onClick = [this] { XIU_Click(); };
  RFL.onClick = [this] { RFL_Click(); };
  XAdd.onClick = [this] { XAdd_Click(); };
  XRem.onClick = [this] { XRem_Click(); };
  CMD.onChange = [this] { CMD_Change(); };
  CS.onConnect = [this] { CS_Connect(); };
  CS.onDataArrival = [this](long n) { CS_DataArrival(n); };
  CS.onClose = [this] { CS_Close(); };
  CS.onError = [this](int number, std::string text) { CS_Error(number, text); };
}

// The user's default font replaces the constructor's Arial before the first fill.
void PagerBWindow::Form_Load() {
  const Settings& set = TheSettings();
  Buddies.setFontName(set.DefFontName);
  Buddies.setFontSize(set.DefFontSize);
  BudRfh();
}

void PagerBWindow::Form_Resize() {
  if (WindowState() == vbMinimized) return;
  Buddies.setDraw(false);
  // Drawing is off during the move; the list starts below the button row, whose height is OK's,
  // and sizes are clamped at zero.
  Buddies.Move(0, OK.Height(), std::max(Width(), 0));
  Buddies.setDraw(true);
  Buddies.setHeight(std::max(Height() - OK.Height(), 0));
  OK.Move(Width() - OK.Width(), 0);
  BudMan.Move(Buddies.Left(), 0);
}

void PagerBWindow::BudRfh() {
  const Session& s = TheSession();
  Buddies.Clear();
  // Rows are rebuilt from the session's parallel arrays: BuddyFlags must be at least as long as
  // the names shown.
  const int offline = QMAGetIndexByName(kOfflinePicture, 3);
  Buddies.setDraw(false);
  // The first empty name ends the list; names stored after it get no row.
  for (size_t i = 0; i < s.BuddyNames.size() && !s.BuddyNames[i].empty(); ++i) {
    Buddies.AddItem(s.BuddyNames[i]);
    const int row = Buddies.NewIndex();
    // A buddy is bold whenever any flag bit is set.
    Buddies.setItemFontBold(row, s.BuddyFlags[i] != 0);
    Buddies.setItemIcon(row, static_cast<std::int16_t>(RefillIcon(s.BuddyFlags[i], offline)));
  }
  Buddies.setDraw(true);
  Buddies.Redraw();
}

int PagerBWindow::RowOf(const std::string& name) const {
  // Linear, case-insensitive scan; the first matching row wins.
  for (int row = 0; row < Buddies.ListCount(); ++row)
    if (EqualsCI(Buddies.List(row), name)) return row;
  return -1;
}

std::string PagerBWindow::SelectedName() const {
  // A SelRow left over from a longer list gives an empty name instead of an out-of-range read.
  return SelRow >= 0 && SelRow < Buddies.ListCount() ? Buddies.List(SelRow) : std::string();
}

void PagerBWindow::Buddies_MouseMove(int row) {
  // Pointing below the last row falls back to the selected row; with nothing selected the tooltip
  // is left as it was.
  if (row < 0 || row >= Buddies.ListCount()) row = Buddies.ListIndex();
  if (row < 0) return;
  // Rows are sorted for the eye; the bits belong to the name, wherever its entry stands.
  const std::string name = Buddies.List(row);
  // A name missing from the session arrays is shown as flags 0.
  const int entry = BuddyIndex(TheSession().BuddyNames, name);
  Buddies.setToolTipText(
      BuddyTooltip(name, entry >= 0 ? TheSession().BuddyFlags[static_cast<size_t>(entry)] : 0));
}

void PagerBWindow::Buddies_MouseDown(int, int button) {
  // Every button records the selection; the right button then sets the menu items for that buddy
  // before the popup, so the order of these calls matters.
  SelRow = Buddies.ListIndex();
  if (button != kRightButton) return;
  USM_Click();
  PopupMenu(USM);
}

void PagerBWindow::USM_Click() {
  // With no selection the menu items keep whatever state they last had.
  if (SelRow < 0) return;
  const int entry = BuddyIndex(TheSession().BuddyNames, SelectedName());
  const BuddyMenuState m = BuddyMenu(entry >= 0 ? TheSession().BuddyFlags[static_cast<size_t>(entry)] : 0);
  XGU.setEnabled(m.gotoUser);
  XIU.setEnabled(m.invite);
  XIPU.setEnabled(m.message);
}

void PagerBWindow::XIPU_Click() {
  const std::string name = SelectedName();
  if (name.empty()) return;
  // Opens the private-message box addressed to the buddy with an empty text.
  PMEnWindow& box = *PMEn();
  box.Show();
  box.TXT.SetFocus();
  box.Users.setText(name);
  box.TXT.setText("");
}

void PagerBWindow::XVP_Click() {
  const std::string name = SelectedName();
  if (!name.empty()) LookUpProfile(name);
}

void PagerBWindow::XGU_Click() {
  // Names come from the account host: the command box's door checks them.
  const std::string name = SelectedName();
  if (!name.empty()) TheMainLink().CommandWith("*/goto " + name, name);
}

void PagerBWindow::XIU_Click() {
  const std::string name = SelectedName();
  if (!name.empty()) TheMainLink().CommandWith("*/invite " + name, name);
}

void PagerBWindow::XAdd_Click() {
  // Setting the caption fires CMD_Change, which prepares and sends the request; an empty input
  // sends nothing.
  const std::string name = InputBox("User to add:");
  if (!name.empty()) CMD.setCaption("+" + name);
}

void PagerBWindow::XRem_Click() {
  const std::string name = SelectedName();
  if (name.empty()) return;
  // No is the default button, so pressing Enter keeps the buddy.
  if (MsgBox("Remove " + name + " from your pager/buddy list?", vbYesNo + vbQuestion + vbDefaultButton2) ==
      vbYes)
    CMD.setCaption("-" + name);
}

void PagerBWindow::RFL_Click() {
  // The account window gets the session's logon ID and password, and "$" in its command label; a
  // retrieval that replaces the buddy arrays comes back through the hook installed in PagerB.
  GetAcctWindow& account = *GetAcct();
  account.User.setText(TheSession().LogonID);
  account.Pass.setText(TheSession().LoginPass);
  account.CMD.setCaption("$");
}

void PagerBWindow::BudMan_Click() {
  const WebTarget host = WebHostPort(TheSettings().AccountEditHost);
  // Port 80 is left out of the address; another port, say 8080, adds ":8080".
  const std::string port = host.port == 80 ? "" : ":" + std::to_string(host.port);
  OpenURL("http://" + host.host + port + "/config/set_buddylist?.src=chat&.done=" + TheSettings().HomeURL);
  MsgBox("Right-click the buddy list and select the Refresh List option to get an updated buddy list.");
}

void PagerBWindow::CMD_Change() {
  const std::string command = CMD.Caption();
  // Clearing the caption at the end fires this handler again; this return ends that second call.
  if (command.empty()) return;
  // Drops the sign: "+bob" gives "bob".
  const std::string name = Mid(command, 2);
  if (command[0] == '+') {
    const std::string message = InputBox("Message:", "", "Hello " + name);
    // The logon dialog's selected name index plus one; with none selected, ListIndex is -1 and the
    // alias is 0.
    const int alias = Logon()->Names.ListIndex() + 1;
    CMD.setTag(BuddyAddBody(URLEnc(name), URLEnc(message), alias));
  } else if (command[0] == '-') {
    // The name is encoded like the add's, so that "&" or "=" in it cannot change the query.
    CMD.setTag(BuddyRemoveQuery(URLEnc(name)));
  } else {
    // An unknown first character clears the caption and sends nothing.
    CMD.setCaption("");
    return;
  }
  // The Tag must hold the request before Start, because CS_Connect reads it once the socket
  // connects.
  fetch_.Start(TheSettings().AccountEditHost);
  CMD.setCaption("");
}

void PagerBWindow::CS_Connect() {
  // A prepared request starting with ".do" goes as a POST body; any other becomes the query string
  // of a GET.
  const std::string& change = CMD.Tag();
  // A refused request ends the change with its reason rather than waiting for an answer to
  // nothing.
  if (quilm::Left(change, 3) == ".do")
    fetch_.Send(std::string("POST ") + kBuddyEditPath, change, true);
  else
    fetch_.Send(std::string("GET ") + kBuddyEditPath + "?" + change, "", true);
}

void PagerBWindow::CS_DataArrival(long) {
  // The reply is collected until the host closes the connection.
  fetch_.Receive();
}

void PagerBWindow::CS_Close() {
  // The reply is taken before the socket closes.
  const std::string failure = EditFailure(fetch_.TakeReply());
  CS.Close();
  // A change the host refused is told; the list is fetched again either way.
  if (!failure.empty()) MsgBox("The buddy list was not changed: " + failure, vbExclamation);
  // Fetching the list again shows the host's actual list, whether or not the change was refused.
  RFL_Click();
}

void PagerBWindow::CS_Error(int, const std::string& description) {
  // Unlike a close, an error does not fetch the list again.
  fetch_.Cancel();
  MsgBox("The buddy list was not changed: " + description, vbExclamation);
}

FormHolder<PagerBWindow>& PagerB() {
  static FormHolder<PagerBWindow> holder;
  // The static initializer runs the lambda once, on the first call, so the reload hook is
  // installed only once.
  static const bool hooked = [] {
    // A retrieval that replaced the buddy arrays rebuilds a loaded list; it reappears when it
    // was shown.
    SetBuddyListReloaded([] {
      PagerBWindow* window = holder.IfLoaded();
      if (!window) return;
      const bool shown = window->Visible();
      // Unloading and showing again rebuilds the rows through Form_Load; a window that was loaded
      // but hidden stays unloaded.
      holder.Unload();
      if (shown) holder->Show();
    });
    return true;
  }();
  (void)hooked;
  return holder;
}

void BudStat(const std::string& name, int change) {
  Session& s = TheSession();
  const int entry = BuddyIndex(s.BuddyNames, name);
  // Names that are not buddies are ignored.
  if (entry < 0) return;
  const auto i = static_cast<size_t>(entry);
  const int bits = BudStatBits(s.BuddyFlags[i], change);
  // The session keeps the new bits even when no row shows the buddy, for example a name stored
  // after an empty entry.
  s.BuddyFlags[i] = bits;
  PagerBWindow& window = *PagerB();
  const int row = window.RowOf(s.BuddyNames[i]);
  if (row < 0) return;
  // The icon index is kBudStatIcon offset by the bits, and the row is bold while any bit is set.
  window.Buddies.setItemIcon(row, static_cast<std::int16_t>(kBudStatIcon + bits));
  window.Buddies.setItemFontBold(row, bits > 0);
}

std::optional<int> BuddyKnownStatus(std::string_view name) {
  const Session& s = TheSession();
  const int entry = BuddyIndex(s.BuddyNames, name);
  if (entry < 0) return std::nullopt;
  // Converts the stored flags to the status packet's digit bits; a name with no entry gives
  // nothing.
  return StatusDigitBits(s.BuddyFlags[static_cast<size_t>(entry)]);
}

}  // namespace quilm
