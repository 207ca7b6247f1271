// The editor window's macro page: the macro list and its buttons, the formatted and tag views
// and the switch between them, the format bar, the colour picker, "BLEND!", trimming and
// stripping, and the length checks.
#include <algorithm>

#include "core/numbers.h"
#include "core/strings.h"
#include "editor/colour_blender.h"
#include "editor/emotion_macro_editor.h"
#include "editor/rich_box_view.h"
#include "editor/rules/blend.h"
#include "editor/rules/tag_text.h"
#include "platform/colors.h"
#include "platform/prompts.h"
#include "platform/system.h"

namespace quilm {

namespace {

constexpr int kOther = 16;
constexpr int kBlend = 17;

}  // namespace

void DATEdWindow::BuildMacroPage() {
  Macr.Move(120, 300, 1920, 3570);
  MCM.Move(2130, 300, 800, 390);
  MCw.Move(3000, 315, 800, 390);
  MCe.Move(3885, 300, 800, 390);
  MCv.Move(4755, 300, 800, 390);
  MCR.Move(5625, 300, 800, 390);
  MCM.setEnabled(false);
  MCe.setEnabled(false);
  LBL.Add(9).setCaption("v= Click to save any changes to currrent macro!");
  LBL[9].setFontBold(true);
  LBL[9].Move(2400, 120, 4200, 195);
  LBL.Add(7).setCaption("Macro's name:");
  LBL[7].Move(2130, 720, 3000, 195);
  LBL.Add(4).setCaption("Macro's content (design font is Arial or similar):");
  LBL[4].Move(2130, 1275, 3420, 195);
  MCN.Move(2130, 945, 4470, 285);
  Smrt.Move(5565, 1290, 990, 210);
  Smrt.setValue(vbChecked);
  const std::pair<CheckBox*, int> boxes[] = {{&Bld, 2145}, {&Itl, 2880}, {&Und, 3615}};
  for (const auto& [box, left] : boxes) {
    box->setFontName("Arial");
    box->setFontSize(9);
    box->Move(left, 1605, box == &Und ? 1170 : 720, 240);
  }
  Bld.setFontBold(true);
  Itl.setFontItalic(true);
  Und.setFontUnderline(true);
  Clr.Move(4800, 1515, 1785, 315);
  for (const EditorColor& c : kEditorColors) Clr.AddItem(c.name);
  Clr.AddItem("OTHER...");
  Clr.AddItem("BLEND!");
  MCC.Move(2130, 1845, 4485, 1920);
  MCCr.Move(2145, 1500, 4440, 2280);
  MCCr.setVisible(false);
  MCPVT.Move(3870, 2655, 945, 525);
  MCPVT.setVisible(false);
  FtS.Move(2145, 3795, 285, 180);
  FtS.setBorderStyle(0);
  FtN.Move(2475, 3795, 1700, 180);
  MSpcT.Move(4275, 3795, 735, 210);
  MStrp.Move(5010, 3795, 585, 210);
  CECE.Move(5610, 3795, 1095, 210);

  // The colour picker: one bar, box and label a channel, the preview and "Ok".
  const char* rgb[] = {"R", "G", "B"};
  for (int i = 0; i < 3; ++i) {
    Label& label = LBL.Add(11 + i);
    label.setCaption(rgb[i]);
    label.Move(180 + 480 * i, 240, 255, 195);
    VScrollBar& bar = SC.Add(i);
    bar.setMin(255);
    bar.setMax(0);
    bar.setLargeChange(30);
    bar.setValue(0);
    bar.Move(120 + 480 * i, 480, 270, 2625);
    TextBox& box = CS.Add(i);
    box.setMaxLength(3);
    box.setAlignment(vbCenter);
    box.setFontBold(true);
    box.setText("0");
    box.Move(60 + 480 * i, 3150, 420, 200);
    bar.onChange = [this, i] { SC_Change(i); };
    bar.onScroll = [this, i] { SC_Change(i); };
  }
  ST.setBackColor(0);
  ST.Move(120, 3420, 1380, 255);
  CxGO.Move(360, 3735, 900, 300);
  WireMacroPage();
}

void DATEdWindow::WireMacroPage() {
  Macr.onClick = [this] { Macr_Click(); };
  Macr.onGotFocus = [this] { Macr_GotFocus(); };
  Smrt.onClick = [this] { Smrt_Click(); };
  Bld.onClick = [this] { FormatBox_Click(0); };
  Itl.onClick = [this] { FormatBox_Click(1); };
  Und.onClick = [this] { FormatBox_Click(2); };
  Clr.onClick = [this] { Clr_Click(); };
  Clr.onKeyPress = [this](int& keyAscii) { Clr_KeyPress(keyAscii); };
  MCC.onKeyUp = [this](int& keyCode, int) {
    if (keyCode <= 40) ShowSelState();
  };
  MCC.onMouseUp = [this](int, int, float, float) { ShowSelState(); };
  MCC.onChange = [this] { FormattedEdited(); };
  MCCr.onChange = [this] { MCC_Change(); };
  MCC.onLostFocus = [this] { MCC_LostFocus(); };
  FtS.onKeyPress = [this](int& keyAscii) { FtS_KeyPress(keyAscii); };
  // A new name is an edit like a new text: both are applied together, so that the list item and
  // the row always agree.
  MCN.onChange = [this] { MCC_Change(); };
  MCN.onLostFocus = [this] { MCN_LostFocus(); };
  MCM.onClick = [this] { MCM_Click(); };
  MCw.onClick = [this] { MCw_Click(); };
  MCe.onClick = [this] { MCe_Click(); };
  MCR.onClick = [this] { MCR_Click(); };
  MCv.onClick = [this] { MCv_Click(); };
  MSpcT.onClick = [this] { MSpcT_Click(); };
  MStrp.onClick = [this] { MStrp_Click(); };
  CECE.onClick = [this] { ShowPage(1); };
  CxGO.onClick = [this] { CxGO_Click(); };
}

// ---------------------------------------------------------------------------------------------
// Showing a macro and the two views

void DATEdWindow::MacroCaption() {
  MCRO.setCaption("Macros: " + NumText(Macr.ListCount()));
}

void DATEdWindow::Macr_Click() {
  if (reselecting_) return;
  // The edit of the macro shown goes into its row before another one is shown; a click on the
  // same name applies it and shows the macro as it is stored.
  if (!SettleMacroEdit(Macr.Text())) return;
  setScreenMousePointer(vbHourglass);
  // Lines wrap only where the user broke them.
  MCC.setRightMargin(ScreenWidth());
  MCC.setVisible(false);
  const int index = Macr.ListIndex();
  const int row = index >= 0 ? static_cast<int>(Macr.ItemData(index)) : -1;
  if (row >= 0 && row < static_cast<int>(MacData.size())) {
    MacRow = row;
    const MacRowData shown = MacData[static_cast<std::size_t>(row)];
    MCN.setText(shown.name);
    MCCr.setText(shown.text);
    Smrt_Click();
    LockMacroBoxes(false);
  }
  setScreenMousePointer(vbDefault);
  MCM.setEnabled(index >= 0);
  MCC.setVisible(true);
  MCe.setEnabled(index >= 0 && Macr.ListCount() > 1);
  MacPend = 0;
  macRefused_ = false;
}

bool DATEdWindow::SettleMacroEdit(const std::string& next) {
  if (MacPend == 0 || ItemOfRow(Macr, MacRow) < 0) return true;
  if (!macRefused_) MCM_Click();
  if (MacPend == 0) return true;
  const std::string shown = MacData[static_cast<std::size_t>(MacRow)].name;
  if (MsgBox("The changes to \"" + shown + "\" were not applied.  Drop them and show \"" + next + "\"?",
             vbYesNo + vbQuestion + vbDefaultButton2) == vbYes)
    return true;
  Reselect(Macr, ItemOfRow(Macr, MacRow));
  return false;
}

bool DATEdWindow::ApplyMacroEditForSave() {
  if (MacPend == 0 || ItemOfRow(Macr, MacRow) < 0) return true;
  MCM_Click();
  if (MacPend == 0) return true;
  return MsgBox("The changes to \"" + MacData[static_cast<std::size_t>(MacRow)].name +
                    "\" were not applied.  Save the macros without them?",
                vbYesNo + vbQuestion) == vbYes;
}

void DATEdWindow::LockMacroBoxes(bool locked) {
  MCN.setLocked(locked);
  MCC.setLocked(locked);
  MCCr.setLocked(locked);
}

void DATEdWindow::ClearMacroBoxes() {
  // Nothing is shown any more: emptying the boxes is no edit of a macro.
  MacRow = -1;
  MCN.setText("");
  MCC.setTextRTF("");
  MCCr.setText("");
  formattedEdited_ = false;
  MacPend = 0;
  macRefused_ = false;
  LockMacroBoxes(true);
  DisableItemButtons();
}

void DATEdWindow::Macr_GotFocus() {
  if (MacPend != 0 && !macRefused_) MCM_Click();
}

void DATEdWindow::Smrt_Click() {
  const bool tagViewWasShown = MCCr.Visible();
  const bool richView = Smrt.Value() == vbChecked;
  MCCr.setVisible(!richView);
  if (!richView) {
    if (tagViewWasShown) return;
    // Shown again unedited, the tag text stays exactly as it was.
    if (formattedEdited_) {
      RichBoxView view(MCC);
      MCCr.setText(ReCode(view, options_.markup.plainColor));
    }
    return;
  }
  const double size = Val(FtS.Text());
  for (RichTextBox* box : {&MCPVT, &MCC}) {
    box->setTextRTF("");
    box->setSelStart(0);
    box->setSelLength(0);
    box->setSelFontName(options_.fontName());
    if (size > 0) box->setSelFontSize(size);
  }
  std::string text = MCCr.Text();
  if (Right(text, 2) == "\r\n") text.resize(text.size() - 2);
  std::string codes = options_.markup.tagsToCodes(std::string(1, '\0') + "\r\n" + text);
  if (Len(codes) > 2) codes = Mid(codes, 3);
  options_.markup.render(codes, MCPVT, MCC);
  MCC.setSelStart(0);
  MCC.setSelLength(0);
  formattedEdited_ = false;
}

// Whether the macro's tag text is the tag view's: it is shown, or the formatted view drawn from it
// was not edited since.
bool DATEdWindow::MacroFromTags() const {
  return MCCr.Visible() || !formattedEdited_;
}

// The macro's tag text as the views hold it: the tag view's, or the formatted view's turned back
// into tags once it was edited.
std::string DATEdWindow::MacroTagText() {
  if (MacroFromTags()) return MCCr.Text();
  RichBoxView view(MCC);
  return ReCode(view, options_.markup.plainColor);
}

void DATEdWindow::MCC_Change() {
  if (MacMod == 0) MacMod = 1;
  MacPend = ItemOfRow(Macr, MacRow) + 1;
  macRefused_ = false;  // a new edit is tried anew
}

void DATEdWindow::FormattedEdited() {
  formattedEdited_ = true;
  MCC_Change();
}

std::vector<std::string> DATEdWindow::ViewWarnings() {
  std::vector<std::string> warnings;
  const std::string text = MCCr.Visible() ? MCCr.Text() : MCC.Text();
  if (CharCt(text, "\r\n") > 9)
    warnings.push_back("This macro contains too many lines.  You are only allowed to use 10.");
  if (Len(MCC.Text()) > options_.limits.richText)
    warnings.push_back("Warning:  Macro may be too large to be displayed completley");
  return warnings;
}

void DATEdWindow::MCC_LostFocus() {
  // Gone to another window: a box now would take the keys meant for it. The edit stays, and is
  // checked when the view is left inside the editor again.
  if (!HoldsFocus()) return;
  // Warnings only: the focus goes on where the user sent it, and the click that sent it (on
  // Modify, on a name) does what it does, before the warnings show.
  std::vector<std::string> warnings = ViewWarnings();
  if (warnings.empty()) return;
  if (FocusMovedByMouse()) {
    viewWarnings_ = std::move(warnings);
    viewWarningsRow_ = MacRow;
    viewWarningsFor_ = MacRow >= 0 && MacRow < static_cast<int>(MacData.size())
                           ? MacData[static_cast<std::size_t>(MacRow)].name
                           : std::string();
    PutOffUntilThePressIsOver();
    return;
  }
  for (const std::string& warning : warnings) MsgBox(warning);
}

// ---------------------------------------------------------------------------------------------
// Format bar and colours

void DATEdWindow::FormatBox_Click(int which) {
  if (showingState_) return;
  CheckBox& box = which == 0 ? Bld : which == 1 ? Itl : Und;
  const bool on = box.Value() == vbChecked;
  if (which == 0) MCC.setSelBold(on);
  if (which == 1) MCC.setSelItalic(on);
  if (which == 2) MCC.setSelUnderline(on);
  FormattedEdited();
  MCC.SetFocus();
}

void DATEdWindow::ShowSelState() {
  showingState_ = true;
  const auto state = [](std::optional<bool> on) { return !on ? vbGrayed : *on ? vbChecked : vbUnchecked; };
  Bld.setValue(state(MCC.SelBold()));
  Itl.setValue(state(MCC.SelItalic()));
  Und.setValue(state(MCC.SelUnderline()));
  Clr.setText(ColorBoxText(MCC.SelColor()));
  showingState_ = false;
}

void DATEdWindow::Clr_Click() {
  const int index = Clr.ListIndex();
  if (index < 0 || showingState_) return;
  const std::string chosen = Clr.List(index);
  if (index < kOther) {
    MCC.setSelColor(kEditorColors[static_cast<std::size_t>(index)].color);
    FormattedEdited();
    if (Visible()) MCC.SetFocus();
  } else if (index == kOther) {
    MCRO.setVisible(false);
    CLF.ZOrder(0);
    CLF.setVisible(true);
  } else if (index == kBlend) {
    BlendSelection();
  }
  // Choosing the same entry again is a choice again: the box keeps its text, not its entry.
  showingState_ = true;
  Clr.setListIndex(-1);
  Clr.setText(chosen);
  showingState_ = false;
}

bool DATEdWindow::ApplyBoxColor() {
  const std::optional<long> color = ColorFromBoxText(Clr.Text());
  if (!color) return false;
  MCC.setSelColor(*color);
  FormattedEdited();
  MCC.setVisible(true);
  MCC.SetFocus();
  return true;
}

void DATEdWindow::Clr_KeyPress(int& keyAscii) {
  if (keyAscii == 13 && ApplyBoxColor()) keyAscii = 0;
}

void DATEdWindow::FtS_KeyPress(int& keyAscii) {
  if (keyAscii != 13) return;
  keyAscii = 0;
  const double size = Val(FtS.Text());
  // A size that gives no font changes nothing.
  if (size < 1 || size > 1638) return;
  MCCr.setFontSize(size);
  MCC.setSelStart(0);
  MCC.setSelLength(MCC.TextLength());
  MCC.setSelFontSize(size);
}

void DATEdWindow::SC_Change(int index) {
  CS[index].setText(NumText(SC[index].Value()));
  ST.setBackColor(RGB(SC[0].Value(), SC[1].Value(), SC[2].Value()));
}

void DATEdWindow::CxGO_Click() {
  Clr.setText(RgbDigits(RGB(SC[0].Value(), SC[1].Value(), SC[2].Value())));
  CLF.setVisible(false);
  MCRO.setVisible(true);
  ApplyBoxColor();
}

void DATEdWindow::BlendSelection() {
  CBWindow& blender = options_.blender();
  // Closed without OK: nothing is blended.
  if (!blender.ShowModal(this)) return;
  const bool tagView = MCCr.Visible();
  if (tagView) {
    MCC.setSelStart(MCCr.SelStart());
    MCC.setSelLength(MCCr.SelLength());
  } else {
    MCCr.setSelStart(static_cast<int>(MCC.SelStart()));
    MCCr.setSelLength(static_cast<int>(MCC.SelLength()));
  }
  MCCr.setVisible(false);
  const std::vector<QueueColor> queue = blender.Queue();
  // Without colours there is nothing to blend with: the selection stays as it was.
  if (!queue.empty()) {
    const std::string text =
        Replace(options_.markup.stripCodes(options_.markup.tagsToCodes(MCC.SelText())), "\n", "");
    const int rest = static_cast<int>(MCC.TextLength() - MCC.SelLength());
    const std::optional<int> partSize = PartSize(Len(text), rest, options_.limits.blend);
    if (!partSize) {
      MsgBox("This macro is too long to be blended within the chat's limit of " +
                 NumText(options_.limits.blend) + " characters.  Select less text, or shorten the macro.",
             vbExclamation);
    } else {
      const long start = MCC.SelStart();
      MCC.setSelText("");
      RichBoxView view(MCC);
      setScreenMousePointer(vbHourglass);
      BlendItX(view, start, text, queue, *partSize);
      FormattedEdited();
      setScreenMousePointer(vbDefault);
    }
  }
  if (tagView) MCCr.setVisible(true);
}

// ---------------------------------------------------------------------------------------------
// Name and buttons

void DATEdWindow::MCN_LostFocus() {
  if (!HoldsFocus()) return;
  MCM.setEnabled(Macr.ListIndex() >= 0);
  const std::string name = Replace(MCN.Text(), "]", "_");
  if (name != MCN.Text()) MCN.setText(name);
}

void DATEdWindow::MCM_Click() {
  const int index = ItemOfRow(Macr, MacRow);
  if (index < 0) {
    if (MacMod == 1) MacMod = 2;
    return;
  }
  const bool fromTags = MacroFromTags();
  std::vector<char32_t> outside = MCN.CharsOutsideCodePage();
  for (const char32_t c : fromTags ? MCCr.CharsOutsideCodePage() : MCC.CharsOutsideCodePage())
    if (std::find(outside.begin(), outside.end(), c) == outside.end()) outside.push_back(c);
  const std::string name = Replace(MCN.Text(), "]", "_");
  const std::string text = MacroTagText();
  if (name != MCN.Text() || !MCN.CharsOutsideCodePage().empty()) MCN.setText(name);
  if (!outside.empty()) {
    // The views show what is kept, a "?" for each character the file cannot hold.
    MCCr.setText(text);
    if (!MCCr.Visible()) Smrt_Click();
    SayOutsideCodePage(outside, "Macros.dat");
  }
  const MacRowData edited{name, text};
  const MacRowData& row = MacData[static_cast<std::size_t>(MacRow)];
  std::string problem = MacroProblem(name, text);
  if (problem.empty() && !SameName(name, row.name) && MacroNameTaken(MacRow, name))
    problem = "A macro named \"" + Trim(name) + "\" exists already.  Choose another name.";
  if (!problem.empty()) {
    MacPend = index + 1;
    macRefused_ = true;
    MsgBox(problem, vbExclamation);
    return;
  }
  // The pending change is applied now: the list's next focus has nothing more to apply.
  MacPend = 0;
  macRefused_ = false;
  if (edited == row) return;
  if (MacMod == 1) MacMod = 2;
  Macr.setList(index, name);
  MacData[static_cast<std::size_t>(MacRow)] = edited;
  if (Len(text) > options_.limits.tagText) MsgBox("Warning: Macro may be too large to be displayed in chat!");
}

void DATEdWindow::MCw_Click() {
  if (Macr.ListCount() >= kEditorRows) {
    MsgBox("The editor holds 500 macros.  Remove one to add another.", vbExclamation);
    return;
  }
  // A name in use would make two macros of one name, of which the chat runs only the first.
  const std::string name =
      FreeName("ZZZ Macro", " ", [this](std::string_view n) { return MacroNameTaken(-1, std::string(n)); });
  MacData.push_back({name, "is testing a new macro!\r\nGet Quilm now!"});
  Macr.AddItem(name);
  Macr.setItemData(Macr.NewIndex(), static_cast<long>(MacData.size() - 1));
  MacMod = 2;
  Macr.setListIndex(Macr.NewIndex());
  MacroCaption();
}

void DATEdWindow::MCe_Click() {
  const int index = Macr.ListIndex();
  const int row = index >= 0 ? static_cast<int>(Macr.ItemData(index)) : -1;
  if (row < 0 || row >= static_cast<int>(MacData.size())) return;
  MacData.erase(MacData.begin() + row);
  Macr.RemoveItem(index);
  RowRemoved(Macr, row);
  ClearMacroBoxes();
  MacroCaption();
  MacMod = 2;
}

void DATEdWindow::MCR_Click() {
  if (MacrosUnsaved() &&
      MsgBox("Reloading drops the changes to the macros that are not saved.  Reload anyway?",
             vbYesNo + vbQuestion + vbDefaultButton2) != vbYes)
    return;
  // A file that cannot be read leaves the list and its changes as they are.
  if (!IntMacro()) return;
  ClearMacroBoxes();
  MacMod = 0;
}

void DATEdWindow::MCv_Click() {
  SaveMacros();
}

bool DATEdWindow::SaveMacros() {
  // What the page shows is what is saved: an edit not applied yet is applied first.
  if (!ApplyMacroEditForSave()) return false;
  if (!SveMacro()) {
    // A reload left nothing to save.
    if (MacMod != 0) MacMod = 2;
    return false;
  }
  MacMod = 0;
  if (options_.saved) options_.saved("RlM");
  return true;
}

void DATEdWindow::MSpcT_Click() {
  MCCr.setText(SmartTrim(MCCr.Text()));
  Smrt_Click();
}

void DATEdWindow::MStrp_Click() {
  MCCr.setText(options_.markup.stripCodes(options_.markup.tagsToCodes(MCCr.Text())));
  Smrt_Click();
}

}  // namespace quilm
