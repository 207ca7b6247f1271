// The input line's own keys (history recall, name completion, push-to-talk), the history
// drop-down "v" and the input line's pop-up menu SMNU (sound tag, posted addresses, clipboard,
// clear, font and save).
#include "core/shared_state.h"
#include "mainwin/full_screen_window.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/input_rules.h"
#include "platform/keys.h"
#include "platform/system.h"

namespace quilm {

namespace {

// The F10 key code is taken as the one after F9's.
constexpr int kKeyF10 = vbKeyF9 + 1;
// Converted to twips where the drop-down is placed.
constexpr int kDropDownHeight = 100;  // pixels

// The whole line is selected, so the next key typed replaces a recalled or picked line instead of
// adding to it.
void SelectAll(TextBox& box) {
  box.setSelStart(0);
  box.setSelLength(static_cast<int>(box.Text().size()));
}

}  // namespace

// The font and save items, SFT and SST, run the same handlers as the menus elsewhere in the main
// window.
void Quilm::WireInputKeys() {
  IPt.onKeyDown = [this](int& key, int shift) { IPt_KeyDown(key, shift); };
  IPt.onKeyUp = [this](int& key, int shift) { IPt_KeyUp(key, shift); };
  IPt.onGotFocus = [this] { IPt_GotFocus(); };
  IPt.onMouseDown = [this](int b, int s, float x, float y) { IPt_MouseDown(b, s, x, y); };
  iptls.onClick = [this] { iptls_Click(); };
  IPtL.onClick = [this] { IPtL_Click(); };
  IPtL.onLostFocus = [this] { IPtL.setVisible(false); };
  SMNU.onClick = [this] { SMNU_Click(); };
  SIS.onClick = [this] { SIS_Click(); };
  SPBU.onClick = [this] { SPBU_Click(); };
  SPYU.onClick = [this] { SPYU_Click(); };
  SCt.onClick = [this] { SCt_Click(); };
  SCY.onClick = [this] { SCY_Click(); };
  SPE.onClick = [this] { SPE_Click(); };
  SCR.onClick = [this] { SCR_Click(); };
  SFT.onClick = [this] { TFT_Click(); };
  SST.onClick = [this] { Tst_Click(); };
}

// The menu's cut, copy, paste and sound tag act on the full-screen view's input line only while
// that view is checked and loaded; otherwise they act on the main window's.
TextBox& Quilm::ActiveInput() {
  if (FSV.Checked() && QMFull().IfLoaded()) return QMFull()->IPt;
  return IPt;
}

void Quilm::IPt_KeyDown(int& keyCode, int shift) {
  // Any Shift, Ctrl or Alt held lets the key through untouched.
  if (shift != 0) return;
  if ((keyCode == vbKeyF9 || keyCode == kKeyF10) && Voice.Visible()) {
    vcT_MouseDown(kLeftButton, 0, 0, 0);  // the key goes on; each repeat starts talking again
    return;
  }
  if (keyCode == vbKeyUp || keyCode == vbKeyDown) {
    const int position = RecallPosition(IPtL.ListIndex(), IPtL.ListCount(), keyCode == vbKeyUp);
    // A negative position means there is nothing to recall in that direction; the key then moves
    // the caret as usual.
    if (position < 0) return;
    IPtL.setListIndex(position);
    IPt.setText(IPtL.List(position));
    SelectAll(IPt);
    // Zeroing the code swallows the key, so the text box does not also move the caret in the
    // recalled line.
    keyCode = 0;
    return;
  }
  if (keyCode == vbKeyRight) {
    const auto completion = CompleteName(IPt.Text(), IPt.SelStart(), Entries());
    if (!completion) return;
    // The completion replaces the range it names with the full name, through the selection, so the
    // text after that range stays.
    IPt.setSelStart(completion->start);
    IPt.setSelLength(completion->length);
    IPt.setSelText(completion->name);
    keyCode = 0;
  }
}

void Quilm::IPt_KeyUp(int& keyCode, int) {
  if (!Voice.Visible()) return;
  if (keyCode == vbKeyF9) vcT_MouseUp(kLeftButton, 0, 0, 0);
  // F10 is hands-free: its release keeps talking on.
  if (keyCode == kKeyF10) vcT_MouseUp(kLeftButton, kShiftMask, 0, 0);
}

void Quilm::IPt_MouseDown(int button, int, float, float) {
  // Showing the menu raises its own click first, which sets which items are enabled.
  if (button == kRightButton) PopupMenu(SMNU);
}

void Quilm::iptls_Click() {
  // The drop-down sits directly above the input line, as wide as it, with its bottom edge on the
  // line's top.
  IPtL.Move(IPt.Left(), IPt.Top() - PixelsToTwips(kDropDownHeight), IPt.Width(),
            PixelsToTwips(kDropDownHeight));
  // Brought to the front so no panel covers it; losing focus hides it again.
  IPtL.ZOrder(0);
  IPtL.setVisible(true);
  IPtL.SetFocus();
}

void Quilm::IPtL_Click() {
  // A click that selects no item changes nothing.
  if (IPtL.ListIndex() < 0) return;
  IPt.setText(IPtL.List(IPtL.ListIndex()));
  SelectAll(IPt);
  IPt.SetFocus();
}

// ---------------------------------------------------------------------------------------------
// The input line's menu

void Quilm::SMNU_Click() {
  const bool selected = ActiveInput().SelLength() > 0;
  SCt.setEnabled(selected);
  SCY.setEnabled(selected);
  SPE.setEnabled(ClipboardHasText());
}

void Quilm::SCt_Click() {
  TextBox& box = ActiveInput();
  // The clipboard is emptied first, so it holds only the cut text afterwards.
  ClipboardClear();
  ClipboardSetText(box.SelText());
  // Writing an empty selection removes the cut text from the line.
  box.setSelText("");
}

void Quilm::SCY_Click() {
  ClipboardSetText(ActiveInput().SelText());
}

void Quilm::SPE_Click() {
  ActiveInput().setSelText(ClipboardGetText());
}

void Quilm::SIS_Click() {
  // With no picker set, or an empty name from it, nothing is inserted.
  const std::string name = soundPicker ? soundPicker() : std::string();
  if (name.empty()) return;
  const std::string& tag = TheSettings().SoundTag;
  // For example, tag "snd" and name "ding" insert "<snd=ding>(ding)" in place of any selection.
  ActiveInput().setSelText("<" + tag + "=" + name + ">(" + name + ")");
}

void Quilm::SPBU_Click() {
  ProcInput("\x01Orvan's URL:  " + TheSettings().HomeURL);
}

void Quilm::SPYU_Click() {
  // The home address from the settings is sent with "Quilm/" added to its end.
  ProcInput("\x01\x1B[32m\x1B[1mQuilm\x1B[x1m\x1B[30m URL:  " + TheSettings().HomeURL + "Quilm/");
}

}  // namespace quilm
