// The voice users window (VCWnd).
#include "activities/voice_users_window.h"

#include <algorithm>

#include "activities/rules/voice_rules.h"
#include "core/numbers.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "protocol/filters.h"
#include "render/main_link.h"

namespace quilm {

namespace {

// The main window's voice panel pointers live here once; each use checks its own pointer, so a
// control that was never handed over is skipped.
VoicePanel& Panel() {
  static VoicePanel panel;
  return panel;
}

constexpr const char* kMicAvailable = "- mic available -";
constexpr long kBlack = 0x000000, kRed = 0x0000FF, kGreen = 0x00FF00;
// Written to the talk picture as this value times 15 when the conference connects.
constexpr int kTalkReadyTop = -24;  // pixels: the ready frame of the talk picture

void SpeakerBox(const std::string& text) {
  if (Panel().vcU) Panel().vcU->setText(text);
}

void ClearLevels() {
  if (Panel().vcX) Panel().vcX->Cls();
}

}  // namespace

// Copies the pointers only; the controls they point to stay owned by the main window.
void SetVoicePanel(const VoicePanel& panel) {
  Panel() = panel;
}

// VCUl's tag holds the index of the entry last left-clicked; "-1" means none, and both the
// right-click menu and mUI_Click refuse any index outside the list.
VCWndWindow::VCWndWindow()
    : UC(*this, "?"),
      VCUl(*this, true),
      Cl(*this, "Close"),
      Tlk(*this, "Talk"),
      c(*this),
      mmm(*this, "."),
      mUI(mmm, "iu"),
      JAC(TheVoiceChat()) {
  setCaption("Voice Chat users");
  setBorderStyle(vbSizableToolWindow);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setStartUpPosition(vbStartUpOwner);
  setScaleMode(vbPixels);
  Move(Left(), Top(), 2460, 2820);
  FitCaption();  // wider than its design, or the title bar shortens its title
  UC.setAutoSize(true);
  VCUl.setMultiSelect(1);
  VCUl.setTag("-1");
  Tlk.setFontBold(true);
  c.setVisible(false);
  mmm.setVisible(false);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Form_Resize(); };
  onUnload = [this](int&) { Form_Unload(); };
  c.onChange = [this] { c_Change(); };
  Cl.onClick = [this] { Cl_Click(); };
  Tlk.onMouseDown = [this](int, int, float, float) { Tlk_MouseDown(); };
  Tlk.onMouseUp = [this](int, int, float, float) { Tlk_MouseUp(); };
  VCUl.onMouseDown = [this](int button, int, float, float) { VCUl_MouseDown(button); };
  VCUl.onMouseUp = [this](int, int, float, float) { VCUl_MouseUp(); };
  mUI.onClick = [this] { mUI_Click(); };

  // The control's events run members of this window until Form_Unload or the destructor clears
  // them.
  JAC.onSystemConnect = [this] { JAC_onSystemConnect(); };
  JAC.onSystemDisconnect = [] {};
  JAC.onSystemConnectFailure = [this](long, const std::string& m) { JAC_onSystemConnectFailure(m); };
  JAC.onAudioError = [this](long, const std::string& m) { JAC_onAudioError(m); };
  JAC.onSourceEntry = [this](long source, const std::string& name) { JAC_onSourceEntry(source, name); };
  JAC.onSourceExit = [this](long, const std::string& name) { JAC_onSourceExit(name); };
  JAC.onRemoteSourceOnAir = [this](long, const std::string& name) { JAC_onRemoteSourceOnAir(name); };
  JAC.onRemoteSourceOffAir = [this](long, const std::string& name) { JAC_onRemoteSourceOffAir(name); };
  JAC.onLocalOnAir = [this] { JAC_onLocalOnAir(); };
  JAC.onLocalOffAir = [this] { JAC_onLocalOffAir(); };
  JAC.onInputLevelChange = [this](double level) { JAC_onInputLevelChange(level); };
  JAC.onOutputLevelChange = [this](double level) { JAC_onOutputLevelChange(level); };
  JAC.onSourceMuted = [](long, const std::string&) {};
}

VCWndWindow::~VCWndWindow() {
  // A window destroyed without its unload still lets go of the control's events.
  if (!left_) JAC.ClearEvents();
}

void VCWndWindow::Form_Load() {
  SpeakerBox("PREPARING");
}

// The label sits at the top, the list fills the middle, and the two buttons share the bottom row;
// Tlk takes w - w / 2, so an odd width leaves no gap: w = 165 gives 82 and 83.
void VCWndWindow::Form_Resize() {
  const int w = static_cast<int>(ScaleWidth());
  const int h = static_cast<int>(ScaleHeight());
  const int buttonH = std::max(1, Cl.Height());
  UC.Move(0, 0);
  VCUl.Move(0, UC.Height(), w, std::max(0, h - UC.Height() - buttonH));
  Cl.Move(0, h - buttonH, w / 2, buttonH);
  Tlk.Move(w / 2, h - buttonH, w - w / 2, buttonH);
  VCUl.ZOrder(0);
}

// Leaves the conference, detaches the events, and sets left_ so the destructor does not clear them
// a second time.
void VCWndWindow::Form_Unload() {
  JAC.Invoke(VoiceChat::kLeave);
  JAC.ClearEvents();
  left_ = true;
}

// Any non-empty caption starts a join; an empty caption returns at once.
void VCWndWindow::c_Change() {
  if (c.Caption().empty()) return;
  Join();
  c.setCaption("");
}

// Resetting the tag keeps an old index from pointing into a list that the next connect clears and
// refills; every property is written, in order, before kJoin.
void VCWndWindow::Join() {
  const Session& s = TheSession();
  VCUl.setTag("-1");
  for (const VoiceProperty& p : VoiceJoinProperties(s.OwnID, s.RoomName, s.VoiceAuth))
    JAC.PutProperty(p.id, p.value);
  JAC.Invoke(VoiceChat::kJoin);
}

void VCWndWindow::Cl_Click() {
  Hide();
}

// Holding Talk sends "YVC1" to the main window and releasing it sends "YVC0".
void VCWndWindow::Tlk_MouseDown() {
  TheMainLink().Command("YVC1");
}

void VCWndWindow::Tlk_MouseUp() {
  TheMainLink().Command("YVC0");
}

// Returns the first entry whose name matches ignoring case, or -1.
int VCWndWindow::FindUser(const std::string& name) const {
  const std::string lower = LCase(name);
  for (int i = 0; i < VCUl.ListCount(); ++i)
    if (LCase(VCUl.List(i)) == lower) return i;
  return -1;
}

void VCWndWindow::CountUsers() {
  UC.setCaption("VC Users: " + std::to_string(VCUl.ListCount()));
}

// Newest at index 0; when five are listed the oldest, at index 4, goes first, so the list never
// grows past five.
void VCWndWindow::PushRecent(const std::string& name) {
  ListBox* recent = Panel().VCR;
  if (!recent) return;
  if (recent->ListCount() >= 5) recent->RemoveItem(4);
  recent->AddItem(name, 0);
}

// Names in talking_ are stored lowercased, so the list's names are lowercased before the
// comparison; only items whose selection differs are changed.
void VCWndWindow::MarkTalking() {
  for (int i = 0; i < VCUl.ListCount(); ++i) {
    const std::string lower = LCase(VCUl.List(i));
    const bool talking = std::find(talking_.begin(), talking_.end(), lower) != talking_.end();
    if (VCUl.Selected(i) != talking) VCUl.setSelected(i, talking);
  }
}

// A right click acts on the entry stored in the tag by the last left click, not on the entry under
// the pointer.
void VCWndWindow::VCUl_MouseDown(int button) {
  VCUl.setToolTipText(VCUl.Text());
  if (button == kLeftButton) {
    VCUl.setTag(std::to_string(VCUl.ListIndex()));
    return;
  }
  if (button != kRightButton) return;
  const int entry = static_cast<int>(Val(VCUl.Tag()));
  if (entry < 0 || entry >= VCUl.ListCount()) return;
  mUI.setCaption("Ignore " + VCUl.List(entry));
  mUI.setChecked(VCUl.ItemData(entry) != 0);
  PopupMenu(mmm);
}

void VCWndWindow::VCUl_MouseUp() {
  // A click never marks or unmarks a user: the selection shows who is talking.
  MarkTalking();
}

// Item data records whether this window has muted the entry, and the menu toggles between the two
// states; the source argument is always "0".
void VCWndWindow::mUI_Click() {
  const int entry = static_cast<int>(Val(VCUl.Tag()));
  if (entry < 0 || entry >= VCUl.ListCount()) return;
  const std::string name = VCUl.List(entry);
  if (VCUl.ItemData(entry) != 0) {
    JAC.Invoke(VoiceChat::kUnmuteSource, {name, "0"});
    VCUl.setItemData(entry, 0);
  } else {
    JAC.Invoke(VoiceChat::kMuteSource, {name, "0"});
    VCUl.setItemData(entry, 1);
  }
}

// Entries come back one by one through onSourceEntry, so the list and the talking marks start
// empty; output muting follows the panel's Mute box, off when there is no box.
void VCWndWindow::JAC_onSystemConnect() {
  VCUl.Clear();
  talking_.clear();
  VCUl.setListIndex(-1);
  SpeakerBox(kMicAvailable);
  if (Panel().vcT) Panel().vcT->setTop(kTalkReadyTop * 15);
  JAC.PutProperty(VoiceChat::kMuteOutput, Panel().vcM && Panel().vcM->Value() != 0 ? 1L : 0L);
}

void VCWndWindow::JAC_onSystemConnectFailure(const std::string& message) {
  SpeakerBox("*ERR " + message);
}

void VCWndWindow::JAC_onAudioError(const std::string& message) {
  SpeakerBox(message);
}

// Service sources are muted with their own source number and never listed; every other source is
// listed, the marks are put back, and it is muted by name when IsIgnored says so.
void VCWndWindow::JAC_onSourceEntry(long source, const std::string& name) {
  if (IsVoiceServiceSource(name)) {
    JAC.Invoke(VoiceChat::kMuteSource, {name, std::to_string(source)});
    return;
  }
  VCUl.AddItem(name);
  MarkTalking();
  CountUsers();
  if (IsIgnored(name)) JAC.Invoke(VoiceChat::kMuteSource, {name, "0"});
}

// Walks down from the end so removing an entry does not shift those not yet visited; every
// matching entry and every talking mark for the name goes.
void VCWndWindow::JAC_onSourceExit(const std::string& name) {
  const std::string lower = LCase(name);
  for (int i = VCUl.ListCount() - 1; i >= 0; --i)
    if (LCase(VCUl.List(i)) == lower) VCUl.RemoveItem(i);
  talking_.erase(std::remove(talking_.begin(), talking_.end(), lower), talking_.end());
  CountUsers();
}

// The speaker box and the recent list change even while the window is hidden.
void VCWndWindow::JAC_onRemoteSourceOnAir(const std::string& name) {
  SpeakerBox(name);
  PushRecent(name);
  if (!Visible()) return;
  // The marks are kept only while the window is shown.
  const int i = FindUser(name);
  if (i < 0) return;
  talking_.push_back(LCase(name));
  VCUl.setSelected(i, true);
}

// Removes one talking mark for the name, then clears the level bar.
void VCWndWindow::JAC_onRemoteSourceOffAir(const std::string& name) {
  SpeakerBox(kMicAvailable);
  if (Visible()) {
    const std::string lower = LCase(name);
    const auto it = std::find(talking_.begin(), talking_.end(), lower);
    if (it != talking_.end()) talking_.erase(it);
    const int i = FindUser(name);
    if (i >= 0) VCUl.setSelected(i, false);
  }
  ClearLevels();
}

void VCWndWindow::JAC_onLocalOnAir() {
  SpeakerBox("You are speaking");
  PushRecent(TheSession().OwnID);
}

void VCWndWindow::JAC_onLocalOffAir() {
  SpeakerBox(kMicAvailable);
  ClearLevels();
}

// Black from x to the middle is drawn first, then red from 0 to x, so a falling level wipes the
// old red: a level of -50 gives red up to 29 and black from 29 to 58.
void VCWndWindow::JAC_onInputLevelChange(double level) {
  PictureBox* bar = Panel().vcX;
  if (!bar) return;
  const int x = InputLevelEdge(level);
  bar->Line(x, 0, 58, 2, kBlack, kFilledBox);
  bar->Line(0, 0, x, 2, kRed, kFilledBox);
}

// Same as the input side on the right half: black from x to 116, then green from 58 to x.
void VCWndWindow::JAC_onOutputLevelChange(double level) {
  PictureBox* bar = Panel().vcX;
  if (!bar) return;
  const int x = OutputLevelEdge(level);
  bar->Line(x, 0, 116, 2, kBlack, kFilledBox);
  bar->Line(58, 0, x, 2, kGreen, kFilledBox);
}

// One holder for the whole program, made on first call.
FormHolder<VCWndWindow>& VCWnd() {
  static FormHolder<VCWndWindow> holder;
  return holder;
}

}  // namespace quilm
