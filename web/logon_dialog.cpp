// The log-on dialog "Log on:" (Logon).
#include "web/logon_dialog.h"

#include "core/numbers.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "platform/logo.h"
#include "platform/prompts.h"
#include "platform/system.h"
#include "render/main_link.h"
#include "render/media.h"
#include "web/account_window.h"
#include "web/room_selector_window.h"
#include "web/rules/logon_rules.h"

namespace quilm {

namespace {

// Longest alias kept in Names; Names_Change cuts longer text to this length.
constexpr int kMaxAlias = 255;

}  // namespace

// The placeholder texts of SIR, Host and Port are replaced in Form_Load from the session; GO stays
// disabled until UpdateGo finds every field usable.
LogonWindow::LogonWindow()
    : LGO(*this),
      LNames(*this,
             "Select a chat alias; You may change the letter-case to how you want it to appear in chat:"),
      Names(*this),
      ChAc(*this, "Change/Update account"),
      LSIR(*this, "Start in room:"),
      SIR(*this),
      SIC(*this, "&Change room"),
      LHost(*this, "Server:"),
      Host(*this),
      LPort(*this, "Port:"),
      Port(*this),
      GO(*this, "Log On..."),
      Qt(*this, "Cancel"),
      Cookie(*this),
      CMD(*this),
      Skin(*this) {
  setCaption("Log on:");
  setBorderStyle(vbFixedToolWindow);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpScreen);
  Move(Left(), Top(), 4455, 5175);

  LGO.setBorderStyle(0);
  LGO.Move(120, 3300, 4100, 780);
  LGO.setMousePointer(vbUpArrow);
  LNames.setFontBold(true);
  LNames.setWordWrap(true);
  LNames.Move(120, 120, 4100, 720);
  Names.Move(120, 870, 4100, 330);
  Names.setFontSize(9.75);
  ChAc.Move(1620, 1290, 2600, 360);
  LSIR.setFontBold(true);
  LSIR.Move(120, 1800, 4100, 255);
  SIR.Move(120, 2070, 2600, 330);
  SIC.Move(2820, 2055, 1400, 360);
  SIR.setFontSize(9.75);
  SIR.setMaxLength(255);
  SIR.setText("xxxx");
  LHost.Move(120, 2580, 2700, 255);
  Host.Move(120, 2850, 2700, 330);
  Host.setText("x");
  LPort.Move(2940, 2580, 1280, 255);
  Port.Move(2940, 2850, 1280, 330);
  Port.setText("0");
  GO.Move(120, 4200, 2000, 420);
  GO.setFontBold(true);
  GO.setDefault(true);
  GO.setEnabled(false);
  Qt.Move(2220, 4200, 2000, 420);
  Qt.setCancel(true);
  Cookie.setVisible(false);
  CMD.setVisible(false);

  onLoad = [this] { Form_Load(); };
  // The logo is drawn on the first resize while visible; the skin is refreshed on every resize.
  onResize = [this] {
    DrawLogo();
    Form_Resize();
  };
  Cookie.onChange = [this] { Cookie_Change(); };
  Names.onChange = [this] { Names_Change(); };
  Names.onClick = [this] { Names_Change(); };
  GO.onClick = [this] { GO_Click(); };
  Qt.onClick = [this] { Qt_Click(); };
  CMD.onChange = [this] { CMD_Change(); };
  ChAc.onClick = [this] { ChAc_Click(); };
  SIC.onClick = [this] { SIC_Click(); };
  SIR.onChange = [this] { UpdateGo(); };
  Host.onChange = [this] { UpdateGo(); };
  Host.onClick = [this] { UpdateGo(); };
  Port.onChange = [this] { UpdateGo(); };
  Port.onClick = [this] { UpdateGo(); };
  LGO.onMouseDown = [this](int button, int shift, float, float) { LGO_MouseDown(button, shift); };
  LGO.onMouseUp = [this](int button, int, float, float) { LGO_MouseUp(button); };
  // Each hinted control shows its own text, captured by value, in the main window's status bar
  // while the mouse moves over it.
  const auto hintOver = [](Control& control, std::string text) {
    control.onMouseMove = [text](int, int, float, float) { TheMainLink().SetStatusText(text); };
  };
  hintOver(ChAc, "Brings up the password box");
  hintOver(GO, "Lets start chatting!");
  hintOver(SIR, "Enter the room title you wish to start chatting in");
}

void LogonWindow::Form_Load() {
  const Session& s = TheSession();
  Host.Clear();
  // The server list is rebuilt from the settings on each load, before the session's host goes into
  // the box, so that host shows even when the list lacks it.
  for (const std::string& server : ServerList(TheSettings().ChatServerBase)) Host.AddItem(server);
  Port.Clear();
  // Only these two ports are offered; any other number can be typed.
  Port.AddItem("8001");
  Port.AddItem("8002");
  Host.setText(s.ChatHost);
  Names.setText(s.LogonID);
  Port.setText(NumText(s.ChatPort));
  SIR.setText(s.RoomName);
  // The account window shows the same chat ID and password; one not made yet takes them when it
  // is first needed, so that a start does not build it for nothing.
  GetAcct().Apply([id = s.LogonID, password = s.LoginPass](GetAcctWindow& account) {
    account.User.setText(id);
    account.Pass.setText(password);
  });
  Cookie.setText(s.LoginCookie);
  // Run last, once every field it checks has been filled.
  UpdateGo();
  setScreenMousePointer(vbDefault);
}

void LogonWindow::DrawLogo() {
  // A resize while hidden draws nothing and leaves the drawing to the first resize after the
  // window shows; after that the logo is never redrawn.
  if (logoDrawn_ || !Visible()) return;
  logoDrawn_ = true;
  // The about box's logo, drawn to this box's size.
  LGO.setPicture(ProgramLogo(LGO.Width() / 15, LGO.Height() / 15));
}

void LogonWindow::Form_Resize() {
  Skin.Refresh();
}

void LogonWindow::UpdateGo() {
  // Log-on needs a cookie, an alias, a start room, a server and a port that is one.
  GO.setEnabled(!Cookie.Text().empty() && !Names.Text().empty() && !SIR.Text().empty() &&
                !Trim(Host.Text()).empty() && PortFromText(Port.Text()) != 0);
}

void LogonWindow::SIC_Click() {
  RoomsWindow& selector = *Rooms();
  // The modal show blocks until the selector closes, so its data label is read only after the
  // choice is made.
  selector.Show(vbModal, this);
  // A cancelled selector leaves its data label empty, and the start room as it was.
  const std::string room = selector.Seld.Caption();
  if (!room.empty()) SIR.setText(room);
}

void LogonWindow::LGO_MouseDown(int button, int shift) {
  // The prompt opens only on a right click with Shift, Ctrl or Alt held; a plain right click does
  // nothing, and an empty answer keeps the cookie.
  if (button != kRightButton || (shift & (kShiftMask | kCtrlMask | kAltMask)) == 0) return;
  // The current cookie is a credential: it is not shown, only replaced.
  const std::string cookie = InputBox("Your cookie is");
  if (!cookie.empty()) Cookie.setText(cookie);
}

void LogonWindow::LGO_MouseUp(int button) {
  if (button == kLeftButton) OpenURL(TheSettings().HomeURL);
}

void LogonWindow::ApplyServerList(const std::vector<ServerListStep>& steps) {
  // An empty step list leaves the box alone; a step marked replace clears every entry added before
  // it, and the host in the box is put back afterwards.
  if (steps.empty()) return;
  const std::string chosen = Host.Text();
  for (const ServerListStep& step : steps) {
    if (step.replace) Host.Clear();
    Host.AddItem(step.host);
  }
  Host.setText(chosen);
}

void LogonWindow::Cookie_Change() {
  UpdateGo();
}

void LogonWindow::Names_Change() {
  const std::string text = Names.Text();
  // A 300-character alias is cut to its first 255 characters.
  if (Len(text) > kMaxAlias) Names.setText(quilm::Left(text, kMaxAlias));  // runs this handler again
  UpdateGo();
}

void LogonWindow::GO_Click() {
  Session& s = TheSession();
  // The typed alias becomes both IDs; the first list entry that matches it regardless of case
  // takes the typed letter case, so typing "Bob" turns an entry "bob" into "Bob".
  s.LogonID = s.OwnID = Names.Text();
  for (int i = 0; i < Names.ListCount(); ++i) {
    if (EqualsCI(Names.List(i), s.LogonID)) {
      Names.setList(i, s.LogonID);
      break;
    }
  }
  s.ChatHost = Trim(Host.Text());
  s.ChatPort = PortFromText(Port.Text());
  s.LoginCookie = Cookie.Text();
  s.RoomName = SIR.Text();
  TheMainLink().Command("PT\x1B[1m\x1B[2mConnecting...");
  TheMainLink().ConnectChat();
  // Log-on ends through Qt_Click, so the names block is saved and the dialog hidden on both paths.
  Qt_Click();
}

void LogonWindow::Qt_Click() {
  std::vector<std::string> names;
  for (int i = 0; i < Names.ListCount(); ++i) names.push_back(Names.List(i));
  // The block holds every list entry in list order, on Cancel as on log-on.
  TheSession().NamesBlock = BuildNamesBlock(names);
  Hide();
}

void LogonWindow::CMD_Change() {
  // Any non-empty caption triggers the check; the caption is then cleared, and an empty one is
  // ignored.
  if (CMD.Caption().empty()) return;
  // Without an ID or a password there is no cookie to be had: ask for them first.
  const Session& s = TheSession();
  // The account window is shown only when the session lacks the ID or the password; otherwise
  // nothing opens.
  if (s.LogonID.empty() || s.LoginPass.empty()) GetAcct()->Show(vbModal, this);
  CMD.setCaption("");
}

void LogonWindow::ChAc_Click() {
  const Session& s = TheSession();
  GetAcctWindow& account = *GetAcct();
  // The boxes are refilled from the session each time, so text left from an earlier retrieval is
  // replaced before the window shows.
  account.User.setText(s.LogonID);
  account.Pass.setText(s.LoginPass);
  account.Show(vbModal, this);
}

FormHolder<LogonWindow>& Logon() {
  // One dialog for the whole program, held by a function-local static made on the first call.
  static FormHolder<LogonWindow> holder;
  return holder;
}

}  // namespace quilm
