// The colour blender "Text color blender." (CB).
#include "editor/colour_blender.h"

#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "markup/outgoing.h"
#include "markup/tags.h"
#include "platform/colors.h"
#include "platform/keys.h"
#include "platform/prompts.h"
#include "render/main_link.h"
#include "render/transcript.h"

namespace quilm {

namespace {

// The key code that Colors_KeyDown takes as a request to remove the selected queue item.
constexpr int kKeyDelete = 46;

// The scheme a blender made now takes: the stored choice when it is one of the stored schemes.
int StoredChoice() {
  const Settings& set = TheSettings();
  // The combo box lists "(Default)" at index 0 and the stored schemes after it, so only 0 to
  // count-1 are choices. With BlendCount 5, a BlendSel of 3 gives 3, while a BlendSel of 5 or -1
  // gives 0.
  return set.BlendSel > 0 && set.BlendSel < std::min(set.BlendCount, kMaxSchemes) ? set.BlendSel : 0;
}

}  // namespace

// Each control array builds its members in the frame as they are added. The constructor sets the
// window's look, lays it out for the chosen mode and wires the events. In reduced mode the
// handlers of the hidden scheme, mode and sample controls are never wired.
CBWindow::CBWindow(BlenderOptions options)
    : UFT(*this, "Use fade/alt tags (better,bad w/ old clients)"),
      Qt(*this, "OK"),
      FRM(*this, "Start color:"),
      SavP(FRM, vbComboDropdownList),
      SOp(FRM, "..."),
      ST(FRM),
      LBL([this](int) { return std::make_unique<Label>(FRM); }),
      SC([this](int) { return std::make_unique<VScrollBar>(FRM); }),
      CS([this](int) { return std::make_unique<TextBox>(FRM); }),
      Colors(FRM),
      Ad(FRM, "--&Add--^"),
      Rm(FRM, "&Remove"),
      Mdf(FRM, "Modify"),
      CClr(FRM, "C&lear"),
      BLOP([this](int) { return std::make_unique<OptionButton>(FRM); }),
      BLAlt(FRM),
      Sampl(FRM),
      mnuSO(*this, "mnuSO"),
      NwS(mnuSO, "New..."),
      RnS(mnuSO, "Rename this one"),
      RmS(mnuSO, "Remove this one"),
      options_(options) {
  setCaption("Text color blender.");
  setBorderStyle(vbFixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpOwner);
  setFontBold(true);
  mnuSO.setVisible(false);

  const char* rgb[] = {"R", "G", "B"};
  for (int i = 0; i < 3; ++i) {
    LBL.Add(i).setCaption(rgb[i]);
    VScrollBar& bar = SC.Add(i);
    // Min is set above Max so that the top end of each bar gives 255 and the bottom end gives 0.
    bar.setMin(255);
    bar.setMax(0);
    bar.setLargeChange(30);
    bar.setValue(0);
    TextBox& box = CS.Add(i);
    // Three digits are enough for a channel value up to 255.
    box.setMaxLength(3);
    box.setAlignment(vbCenter);
    box.setBorderStyle(0);
    box.setText("0");
    // Both events lead to SC_Change, so the swatch follows the thumb while it is dragged and not
    // only when it is released.
    bar.onChange = [this, i] { SC_Change(i); };
    bar.onScroll = [this, i] { SC_Change(i); };
    box.onLostFocus = [this, i] { CS_LostFocus(i); };
    // Enter is dropped. A box takes its value only through CS_LostFocus.
    box.onKeyPress = [](int& keyAscii) {
      if (keyAscii == 13) keyAscii = 0;
    };
  }
  LBL.Add(3).setCaption("Blend Scheme");
  LBL.Add(7).setCaption("Color queue:");
  BLOP.Add(0).setCaption("Smooth blend");
  BLOP.Add(1).setCaption("Alternate by");
  // The window starts in smooth mode, so the count box is off until "Alternate by" is chosen.
  BLOP[0].setValue(true);
  BLAlt.setText("1");
  BLAlt.setEnabled(false);
  BLAlt.setBorderStyle(0);
  // No queue item is selected yet, so the item buttons start off.
  Rm.setEnabled(false);
  Mdf.setEnabled(false);
  // A black swatch matches the three bars' starting value of 0.
  ST.setBackColor(0);
  Sampl.setText("The quick brown fox jumpes over the lazy dog.");
  if (options_.reduced) {
    LayOutReduced();
  } else {
    LayOutFull();
    Skin.emplace(*this);
  }

  onLoad = [this] { Form_Load(); };
  onActivate = [this] { Form_Activate(); };
  // The close box is Cancel, wherever the window was opened from: it hides the window, which
  // lives for the run, and ShowModal puts back what it held.
  onQueryUnload = [this](int& cancel, int mode) {
    // Only the close box is turned into Cancel. Any other reason to unload goes ahead.
    if (mode != vbFormControlMenu) return;
    cancel = 1;
    Hide();
  };
  onResize = [this] {
    if (Skin) Skin->Refresh();
  };
  ST.onClick = [this] { ST_Click(); };
  Ad.onClick = [this] { Ad_Click(); };
  Mdf.onClick = [this] { Mdf_Click(); };
  Rm.onClick = [this] { Rm_Click(); };
  CClr.onClick = [this] { CClr_Click(); };
  Colors.onClick = [this] { Colors_Click(); };
  Colors.onKeyDown = [this](int& keyCode, int shift) { Colors_KeyDown(keyCode, shift); };
  Qt.onClick = [this] { Qt_Click(); };
  // The controls wired below are hidden in reduced mode, so they get no handlers there.
  if (options_.reduced) return;
  for (int i = 0; i < 2; ++i) BLOP[i].onClick = [this, i] { BLOP_Click(i); };
  BLAlt.onChange = [this] { BLAlt_Change(); };
  BLAlt.onLostFocus = [this] { BLAlt_LostFocus(); };
  Sampl.onKeyPress = [this](int& keyAscii) { Sampl_KeyPress(keyAscii); };
  Sampl.onChange = [this] { Sampl_Change(); };
  SavP.onClick = [this] { SavP_Click(); };
  SOp.onClick = [this] { SOp_Click(); };
  SOp.onMouseMove = [](int, int, float, float) { TheMainLink().SetStatusText("Options for scheme list.."); };
  NwS.onClick = [this] { NwS_Click(); };
  RnS.onClick = [this] { RnS_Click(); };
  RmS.onClick = [this] { RmS_Click(); };
}

void CBWindow::LayOutFull() {
  // The window keeps its place and takes the full layout's size.
  Move(Left(), Top(), 4035, 5655);
  UFT.Move(225, 4785, 3630, 210);
  // The check box lies over the frame's lower edge: above it, so that the frame made after it
  // neither hides it nor takes its clicks.
  UFT.ZOrder(0);
  Qt.Move(1395, 5160, 1245, 405);
  FRM.Move(105, 60, 3765, 4980);
  LBL[3].Move(225, 330, 1200, 255);
  SavP.Move(1485, 285, 1845, 315);
  SOp.Move(3345, 285, 315, 330);
  ST.Move(255, 660, 1305, 255);
  // There are three columns, one each for R, G and B. Each column stacks a label, a bar and a text
  // box.
  const int lefts[] = {330, 840, 1365}, bars[] = {255, 765, 1290}, boxes[] = {120, 645, 1170};
  for (int i = 0; i < 3; ++i) {
    LBL[i].Move(lefts[i], 945, 255, 195);
    SC[i].Move(bars[i], 1140, 270, 2625);
    CS[i].Move(boxes[i], 3810, 540, 200);
  }
  LBL[7].Move(1830, 675, 1500, 195);
  Colors.Move(1815, 885, 1785, 2400);
  Ad.Move(1785, 3450, 900, 285);
  Rm.Move(2700, 3450, 900, 285);
  Mdf.Move(1785, 3735, 900, 285);
  CClr.Move(2700, 3735, 900, 285);
  // Each choice ends where the next control starts, which would lie under it and lose its
  // clicks; the sample holds its two lines of the chat's face, the controls under it a little lower.
  BLOP[0].Move(135, 4035, 1590, 210);
  BLOP[1].Move(1725, 4035, 1365, 210);
  BLAlt.Move(3090, 4035, 345, 210);
  Sampl.Move(90, 4230, 3555, 480);
}

void CBWindow::LayOutReduced() {
  // Without the scheme row, every control sits 435 higher than in the full layout. For example,
  // the labels move from 945 to 510 and the boxes from 3810 to 3375.
  Move(Left(), Top(), 4035, 4470);
  FRM.Move(120, 60, 3765, 3765);
  Qt.Move(1335, 3945, 1245, 405);
  ST.Move(255, 225, 1305, 255);
  LBL[7].Move(1830, 240, 1500, 195);
  Colors.Move(1815, 450, 1785, 2400);
  const int lefts[] = {330, 840, 1365}, bars[] = {255, 765, 1290}, boxes[] = {120, 645, 1170};
  for (int i = 0; i < 3; ++i) {
    LBL[i].Move(lefts[i], 510, 255, 195);
    SC[i].Move(bars[i], 705, 270, 2625);
    CS[i].Move(boxes[i], 3375, 540, 200);
  }
  Ad.Move(1785, 3015, 900, 285);
  Rm.Move(2700, 3015, 900, 285);
  CClr.Move(2235, 3300, 900, 285);
  // These controls belong to the full mode only.
  for (Control* c :
       std::initializer_list<Control*>{&UFT, &SavP, &SOp, &LBL[3], &Mdf, &BLOP[0], &BLOP[1], &BLAlt, &Sampl})
    c->setVisible(false);
}

void CBWindow::Form_Load() {
  if (options_.reduced) return;
  // Made when first needed, after the preferences were read: it takes what the settings hold
  // for it. The count first, since taking a scheme reads it from its box.
  const Settings& set = TheSettings();
  // The loop starts at 1 because index 0 is "(Default)". This keeps each combo index equal to its
  // index in the scheme table.
  SavP.AddItem("(Default)");
  for (int i = 1; i < std::min(set.BlendCount, kMaxSchemes); ++i)
    SavP.AddItem(set.BlendSchemes[static_cast<std::size_t>(i)].Name);
  BLAlt.setText(NumText(set.AltStep));
  SavP.setListIndex(StoredChoice());
  SampleBack();
}

// The snapshot is taken before Form_Activate, because the refresh it runs already writes
// BlendColors, AltStep and the chosen scheme's colours. confirmed_ is cleared first so that an OK
// from an earlier showing is not counted. Show returns once the window is hidden, either by OK or
// by the close box.
bool CBWindow::ShowModal(Form* owner) {
  const Held held = Hold();
  confirmed_ = false;
  Form_Activate();
  Show(vbModal, owner);
  if (!confirmed_) PutBack(held);
  return confirmed_;
}

CBWindow::Held CBWindow::Hold() const {
  Held h;
  for (int i = 0; i < Colors.ListCount(); ++i) h.queue.push_back(Colors.List(i));
  h.queueIndex = Colors.ListIndex();
  for (int i = 0; i < 3; ++i) h.edited[static_cast<std::size_t>(i)] = SC[i].Value();
  // The reduced window only ever changes the queue, its selection and the bars.
  if (options_.reduced) return h;
  for (int i = 0; i < SavP.ListCount(); ++i) h.schemes.push_back(SavP.List(i));
  h.scheme = SavP.ListIndex();
  h.count = BLAlt.Text();
  h.alternate = BLOP[1].Value();
  h.fadeTags = UFT.Value();
  const Settings& set = TheSettings();
  h.blendColors = set.BlendColors;
  h.altStep = set.AltStep;
  // The whole scheme table is copied, because a refresh writes the chosen scheme's colours and the
  // scheme commands add, rename and remove entries.
  h.schemeTable = set.BlendSchemes;
  return h;
}

void CBWindow::PutBack(const Held& h) {
  // The controls take their old values without acting on them; the settings the window changed
  // on its way (the refresh's colours and count, the scheme commands) are put back after.
  puttingBack_ = true;
  // With refreshing_ set, UpDS does nothing. With puttingBack_ set, Colors_Click, BLOP_Click and
  // SavP_Click return at once, so the restored values start no refresh, no scheme load and no mode
  // change.
  refreshing_ = true;
  Colors.Clear();
  for (const std::string& item : h.queue) Colors.AddItem(item);
  Colors.setListIndex(h.queueIndex);
  for (int i = 0; i < 3; ++i) SC[i].setValue(h.edited[static_cast<std::size_t>(i)]);
  if (!options_.reduced) {
    SavP.Clear();
    for (const std::string& name : h.schemes) SavP.AddItem(name);
    SavP.setListIndex(h.scheme);
    BLAlt.setText(h.count);
    // Turning one option button on turns the other off.
    BLOP[h.alternate ? 1 : 0].setValue(true);
    BLAlt.setEnabled(h.alternate);
    UFT.setValue(h.fadeTags);
    Settings& set = TheSettings();
    set.BlendColors = h.blendColors;
    set.AltStep = h.altStep;
    set.BlendSchemes = h.schemeTable;
  }
  refreshing_ = false;
  puttingBack_ = false;
  // The buttons are set here because Colors_Click skipped doing so while the queue was being
  // restored.
  EnableItemButtons();
}

void CBWindow::Form_Activate() {
  if (options_.reduced) return;
  // The refresh comes first, so the settings hold the queue before the stored flags are shown.
  UpDS();
  const long optC = TheSettings().OptC;
  UFT.setValue(Has(optC, optC::kBlendColors) ? vbChecked : vbUnchecked);
  const int mode = Has(optC, optC::kBlendAlternate) ? 1 : 0;
  // When the stored mode's option is already on, BLOP_Click is called directly. This makes the
  // count box and the sample follow the stored mode.
  if (BLOP[mode].Value())
    BLOP_Click(mode);  // the mode's effects, as a click would have them
  else
    BLOP[mode].setValue(true);
  SampleBack();
}

void CBWindow::SampleBack() {
  const Settings& set = TheSettings();
  // The sample takes the chat's background colour, or the system window colour when that option is
  // set.
  Sampl.setBackColor(Has(set.OptC, optC::kSystemBackColor) ? vbWindowBackground : set.ChatBackColor);
}

std::vector<QueueColor> CBWindow::Queue() const {
  std::vector<QueueColor> queue;
  // Each list item is parsed back into its colour by QueueItemColor.
  for (int i = 0; i < Colors.ListCount(); ++i) queue.push_back(QueueItemColor(Colors.List(i)));
  return queue;
}

void CBWindow::UpDS() {
  // Setting the sample's text and the mode option raises events that lead back here. This guard
  // keeps them from starting a second refresh.
  if (options_.reduced || refreshing_) return;
  refreshing_ = true;
  Settings& set = TheSettings();
  // The plain text is kept without its codes and blended again, so a refresh never stacks colour
  // codes on earlier ones.
  const std::string sample = StripCodes(Sampl.Text());
  Sampl.setTextRTF("");
  // Alternating needs two colours, so a shorter queue falls back to smooth mode.
  if (Colors.ListCount() < 2) BLOP[0].setValue(true);
  std::vector<std::string> items;
  for (int i = 0; i < Colors.ListCount(); ++i) items.push_back(Colors.List(i));
  set.BlendColors = PackQueue(items);
  set.AltStep = AltStepValue(BLAlt.Text());
  const std::string blended =
      BlendTxt(TagsToCodes(sample, 0), set.BlendColors, BLOP[1].Value() ? set.AltStep : 0, true);
  // The sample shows the blend alone: a time stamp in front would become part of its text and
  // grow at every refresh.
  const long optD = set.OptD;
  set.OptD &= ~optD::kTimestamp;
  Render(blended, Sampl, Sampl);
  set.OptD = optD;
  Sampl.setVisible(true);
  const int sel = SavP.ListIndex();
  // The chosen scheme, "(Default)" included, follows the queue at every refresh. Cancel puts the
  // table back.
  if (sel >= 0 && sel < kMaxSchemes) set.BlendSchemes[static_cast<std::size_t>(sel)].Colors = set.BlendColors;
  refreshing_ = false;
}

QueueColor CBWindow::Edited() const {
  // The channels come from the text boxes through ChannelValue, not from the bars.
  return {ChannelValue(CS[0].Text()), ChannelValue(CS[1].Text()), ChannelValue(CS[2].Text())};
}

// Moving the red bar to 200 puts "200" in its box and colours its "R" label RGB(200, 0, 0). The
// swatch always mixes all three bars.
void CBWindow::SC_Change(int index) {
  const int r = SC[0].Value(), g = SC[1].Value(), b = SC[2].Value();
  ST.setBackColor(RGB(r, g, b));
  const int v = SC[index].Value();
  CS[index].setText(NumText(v));
  LBL[index].setForeColor(index == 0 ? RGB(v, 0, 0) : index == 1 ? RGB(0, v, 0) : RGB(0, 0, v));
}

void CBWindow::CS_LostFocus(int index) {
  // The typed text passes through ChannelValue, goes to the bar and is written back, so the box
  // shows the value the bar took.
  const int v = ChannelValue(CS[index].Text());
  SC[index].setValue(v);
  CS[index].setText(NumText(v));
}

void CBWindow::ST_Click() {
  if (options_.reduced) return;
  // ChooseColor returns nothing when the dialog is cancelled.
  const std::optional<long> c = ChooseColor(ST.BackColor(), this);
  if (!c) return;
  ST.setBackColor(*c);
  // The colour holds red in its lowest byte, then green, then blue. For example, 660510 splits
  // into red 30, green 20 and blue 10.
  SC[0].setValue(static_cast<int>(*c % 256));
  SC[1].setValue(static_cast<int>((*c / 256) % 256));
  SC[2].setValue(static_cast<int>((*c / 65536) % 256));
}

void CBWindow::Ad_Click() {
  // The colour is taken from the boxes, appended to the end of the queue and published by the
  // refresh.
  Colors.AddItem(QueueItem(Edited()));
  UpDS();
}

void CBWindow::Mdf_Click() {
  const int i = Colors.ListIndex();
  if (i < 0) return;
  // The selected item is replaced in place, so its position in the queue stays the same.
  Colors.setList(i, QueueItem(Edited()));
  UpDS();
}

void CBWindow::Rm_Click() {
  const int i = Colors.ListIndex();
  if (i < 0) return;
  Colors.RemoveItem(i);
  Rm.setEnabled(false);
  // The item before the removed one is selected. Removing the first item leaves nothing selected
  // here.
  if (i > 0) Colors.setListIndex(i - 1);
  EnableItemButtons();
  UpDS();
}

void CBWindow::CClr_Click() {
  // Anything but Yes leaves the queue as it is.
  if (MsgBox("Are you sure you want to do this?", vbYesNo, "Clear the list") != vbYes) return;
  Colors.Clear();
  EnableItemButtons();
  // The sample and the mode show the empty queue at once: a blend of no colours is plain, and
  // alternating needs two.
  UpDS();
}

void CBWindow::EnableItemButtons() {
  const int i = Colors.ListIndex();
  // In reduced mode an empty item cannot be removed. "Modify" never turns on in reduced mode.
  const bool on = i >= 0 && (!options_.reduced || !Colors.List(i).empty());
  Rm.setEnabled(on);
  Mdf.setEnabled(on && !options_.reduced);
}

void CBWindow::Colors_Click() {
  if (puttingBack_) return;
  EnableItemButtons();
  const int i = Colors.ListIndex();
  if (i < 0) return;
  // The selected item's colour is put on the bars, so it can be edited and then modified or added
  // again.
  const QueueColor c = QueueItemColor(Colors.List(i));
  SC[0].setValue(c.red);
  SC[1].setValue(c.green);
  SC[2].setValue(c.blue);
}

void CBWindow::Colors_KeyDown(int& keyCode, int) {
  // Delete removes an item only when one is selected.
  if (keyCode == kKeyDelete && Colors.ListIndex() >= 0) Rm_Click();
}

void CBWindow::BLOP_Click(int index) {
  if (puttingBack_) return;
  // The count box takes input only in "Alternate by" mode.
  BLAlt.setEnabled(index == 1);
  TheSettings().AltStep = AltStepValue(BLAlt.Text());
  UpDS();
}

void CBWindow::BLAlt_Change() {
  UpDS();
}

void CBWindow::BLAlt_LostFocus() {
  const double v = Val(BLAlt.Text());
  // The count goes to the blend as one byte.
  if (v < 1) BLAlt.setText("1");
  if (v > 255) BLAlt.setText("255");
}

void CBWindow::Sampl_KeyPress(int& keyAscii) {
  // The tag "X" marks a change made by typing. Only such a change makes Sampl_Change refresh, not
  // the rewrites done by UpDS or by code.
  if (keyAscii != 0) Sampl.setTag("X");
}

void CBWindow::Sampl_Change() {
  if (refreshing_ || Sampl.Tag() != "X") return;
  Sampl.setTag("");
  // The refresh replaces the whole text, so the caret is saved first and put back afterwards.
  const long caret = Sampl.SelStart();
  UpDS();
  Sampl.SetFocus();
  Sampl.setSelStart(caret);
}

void CBWindow::SavP_Click() {
  if (puttingBack_) return;
  const int sel = SavP.ListIndex();
  // Any index outside the scheme table is ignored.
  if (sel < 0 || sel >= kMaxSchemes) return;
  Colors.Clear();
  // The scheme's packed colours replace the queue. The refresh then writes them back to the scheme
  // in the queue's own form.
  for (const QueueColor& c : UnpackColors(TheSettings().BlendSchemes[static_cast<std::size_t>(sel)].Colors))
    Colors.AddItem(QueueItem(c));
  EnableItemButtons();
  UpDS();
}

void CBWindow::SOp_Click() {
  // "(Default)" at index 0 cannot be renamed or removed.
  const bool saved = SavP.ListIndex() > 0;
  RnS.setEnabled(saved);
  RmS.setEnabled(saved);
  PopupMenu(mnuSO);
}

void CBWindow::NwS_Click() {
  // The count includes "(Default)", so the combo box never holds more than kMaxSchemes entries.
  int count = SavP.ListCount();
  if (count >= kMaxSchemes) {
    MsgBox("The blender keeps 100 schemes at most. Remove one to make room for a new one.", vbExclamation);
    return;
  }
  const std::string name = Trim(InputBox("New scheme name:", "", NewSchemeName(count)));
  if (name.empty()) return;
  // When AddScheme refuses the name, the combo box is left unchanged.
  if (!AddScheme(TheSettings().BlendSchemes, count, name)) return;
  SavP.AddItem(name);
  SavP.setListIndex(SavP.ListCount() - 1);
}

void CBWindow::RnS_Click() {
  const int sel = SavP.ListIndex();
  // A blank name after trimming leaves the scheme as it was.
  if (sel <= 0) return;
  const std::string name = Trim(InputBox("New name for scheme:", "", SavP.List(sel)));
  if (name.empty()) return;
  TheSettings().BlendSchemes[static_cast<std::size_t>(sel)].Name = name;
  SavP.setList(sel, name);
}

void CBWindow::RmS_Click() {
  const int sel = SavP.ListIndex();
  if (sel <= 0) return;
  int count = SavP.ListCount();
  RemoveScheme(TheSettings().BlendSchemes, count, sel);
  SavP.RemoveItem(sel);
  // The entry before the removed one is selected. At worst this is "(Default)".
  SavP.setListIndex(sel - 1);
}

void CBWindow::Qt_Click() {
  if (!options_.reduced) {
    Settings& set = TheSettings();
    std::vector<std::string> items;
    for (int i = 0; i < Colors.ListCount(); ++i) items.push_back(Colors.List(i));
    set.BlendColors = PackQueue(items);
    set.BlendSel = SavP.ListIndex();
    // The count includes "(Default)", which matches Form_Load's loop from 1 to BlendCount - 1.
    set.BlendCount = SavP.ListCount();
    set.AltStep = AltStepValue(BLAlt.Text());
    // Only the alternate flag and the fade-tag flag are set or cleared. The other OptC bits are
    // kept.
    set.OptC = BLOP[1].Value() ? set.OptC | optC::kBlendAlternate : set.OptC & ~optC::kBlendAlternate;
    set.OptC = UFT.Value() == vbChecked ? set.OptC | optC::kBlendColors : set.OptC & ~optC::kBlendColors;
  }
  confirmed_ = true;
  Hide();
}

FormHolder<CBWindow>& CB() {
  // The holder is made on the first call and kept until the program ends.
  static FormHolder<CBWindow> holder;
  return holder;
}

void PublishBlenderChoice() {
  Settings& set = TheSettings();
  BlendScheme& chosen = set.BlendSchemes[static_cast<std::size_t>(StoredChoice())];
  std::vector<std::string> items;
  // The scheme's colours are repacked through QueueItem and PackQueue, so BlendColors takes the
  // same form the window's refresh would give it.
  for (const QueueColor& c : UnpackColors(chosen.Colors)) items.push_back(QueueItem(c));
  set.BlendColors = PackQueue(items);
  // The count goes through its text form, as the count box would hold it.
  set.AltStep = AltStepValue(NumText(set.AltStep));
  chosen.Colors = set.BlendColors;
}

int BlenderChoiceLength() {
  // The count is taken from the stored choice's colours, the same list PublishBlenderChoice
  // publishes.
  return static_cast<int>(
      UnpackColors(TheSettings().BlendSchemes[static_cast<std::size_t>(StoredChoice())].Colors).size());
}

}  // namespace quilm
