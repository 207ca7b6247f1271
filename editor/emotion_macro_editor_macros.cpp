// The editor window's macro page: the macro list and its buttons, the formatted and tag views
// and the switch between them, the format bar, the colour picker, "BLEND!", trimming and
// stripping, and the length checks.
#include "core/numbers.h"
#include "core/strings.h"
#include "editor/colour_blender.h"
#include "editor/emotion_macro_editor.h"
#include "editor/rich_box_view.h"
#include "editor/rules/blend.h"
#include "editor/rules/tag_text.h"
#include "platform/colors.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/system.h"
#include "protocol/text_file.h"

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
  MCC.onChange = [this] {
    formattedEdited_ = true;
    MCC_Change();
  };
  MCCr.onChange = [this] { MCC_Change(); };
  MCC.onLostFocus = [this] { MCC_LostFocus(); };
  FtS.onKeyPress = [this](int& keyAscii) { FtS_KeyPress(keyAscii); };
  MCN.onChange = [this] {
    if (MacMod == 0) MacMod = 1;
  };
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
// Files

void DATEdWindow::IntMacro() {
  std::string contents;
  const bool present = ReadTextFile(FilePath("Macros.dat"), contents);
  macSeen_ = Seen(present, contents);
  if (!present) {
    MsgBox("Macros file (MACROS.DAT) was not found.  You do not have any macros :-(");
    MacHead = "%START%\r\n";
  } else {
    Macr.Clear();
    MacData.clear();
    MacroFile file = ReadMacros(contents);
    MacHead = std::move(file.head);
    MacRest = std::move(file.rest);
    // A record without a name is no macro any list shows, but it is the user's: it is kept, to be
    // written back as it was read.
    for (const MacEntry& m : file.entries) {
      MacData.push_back({m.name, MacroTextOf(m)});
      if (!Trim(m.name).empty()) Macr.AddItem(m.name);
    }
    if (!file.started) MsgBox("Invalid macro DATA file or %START% line not detected.");
  }
  MacroCaption();
}

bool DATEdWindow::SveMacro() {
  std::vector<MacEntry> entries;
  entries.reserve(MacData.size());
  for (const MacRowData& row : MacData) {
    // Only a record read without a name has none (the editor names every macro it makes).
    const std::string problem = Trim(row.name).empty() ? std::string() : MacroProblem(row.name, row.text);
    if (!problem.empty()) {
      MsgBox(problem + " (\"" + row.name + "\")\r\nThe macros were not saved.", vbExclamation);
      return false;
    }
    entries.push_back({row.name, MacroLinesOf(row.text)});
  }
  return SaveFile("Macros.dat", WriteMacros(MacHead, entries, MacRest), macSeen_, [this] {
    MCN.setText("");
    MCC.setTextRTF("");
    MCR_Click();
    DisableItemButtons();
    MacMod = 0;
  });
}

void DATEdWindow::MacroCaption() {
  MCRO.setCaption("Macros: " + NumText(Macr.ListCount()));
}

// ---------------------------------------------------------------------------------------------
// Showing a macro and the two views

int DATEdWindow::FindMacro(const std::string& name) const {
  for (std::size_t i = 0; i < MacData.size(); ++i)
    if (EqualsCI(MacData[i].name, name)) return static_cast<int>(i);
  return -1;
}

void DATEdWindow::Macr_Click() {
  setScreenMousePointer(vbHourglass);
  // Lines wrap only where the user broke them.
  MCC.setRightMargin(ScreenWidth());
  MCC.setVisible(false);
  const int row = FindMacro(Macr.Text());
  if (row >= 0) {
    MacRow = row;
    const MacRowData shown = MacData[static_cast<std::size_t>(row)];
    MCN.setText(shown.name);
    MCCr.setText(shown.text);
    Smrt_Click();
  }
  setScreenMousePointer(vbDefault);
  MCM.setEnabled(Macr.ListIndex() >= 0);
  MCC.setVisible(true);
  MCe.setEnabled(Macr.ListIndex() >= 0 && Macr.ListCount() > 1);
  MacPend = 0;
}

void DATEdWindow::Macr_GotFocus() {
  if (MacPend != 0) MCM_Click();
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

// The macro's tag text as the views hold it: the tag view's, or the formatted view's turned back
// into tags once it was edited.
std::string DATEdWindow::MacroTagText() {
  if (MCCr.Visible() || !formattedEdited_) return MCCr.Text();
  RichBoxView view(MCC);
  return ReCode(view, options_.markup.plainColor);
}

void DATEdWindow::MCC_Change() {
  if (MacMod == 0) MacMod = 1;
  MacPend = Macr.ListIndex() + 1;
}

void DATEdWindow::MCC_LostFocus() {
  const std::string text = MCCr.Visible() ? MCCr.Text() : MCC.Text();
  if (CharCt(text, "\r\n") > 9) {
    MsgBox("This macro contains too many lines.  You are only allowed to use 10.");
    MCC.SetFocus();
  }
  if (Len(MCC.Text()) > options_.limits.richText)
    MsgBox("Warning:  Macro may be too large to be displayed completley");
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
  formattedEdited_ = true;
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
    formattedEdited_ = true;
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
  formattedEdited_ = true;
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
  blender.ShowModal(this);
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
      formattedEdited_ = true;
      setScreenMousePointer(vbDefault);
    }
  }
  if (tagView) MCCr.setVisible(true);
}

// ---------------------------------------------------------------------------------------------
// Name and buttons

void DATEdWindow::MCN_LostFocus() {
  MCM.setEnabled(Macr.ListIndex() >= 0);
  const std::string name = Replace(MCN.Text(), "]", "_");
  if (name != MCN.Text()) MCN.setText(name);
  if (Macr.ListIndex() >= 0 && MacRow >= 0 && MacRow < static_cast<int>(MacData.size()) &&
      !Trim(name).empty())
    MacData[static_cast<std::size_t>(MacRow)].name = name;
}

void DATEdWindow::MCM_Click() {
  int index = Macr.ListIndex();
  if (MacPend > 0) index = MacPend - 1;
  if (index < 0 || index >= Macr.ListCount() || MacRow < 0 || MacRow >= static_cast<int>(MacData.size())) {
    if (MacMod == 1) MacMod = 2;
    return;
  }
  const std::string name = MCN.Text();
  const std::string text = MacroTagText();
  const std::string problem = MacroProblem(name, text);
  if (!problem.empty()) {
    MsgBox(problem, vbExclamation);
    return;
  }
  if (MacMod == 1) MacMod = 2;
  Macr.setList(index, name);
  MacData[static_cast<std::size_t>(MacRow)] = {name, text};
  // The pending change is applied now: the list's next focus has nothing more to apply.
  MacPend = 0;
  if (Len(text) > options_.limits.tagText) MsgBox("Warning: Macro may be too large to be displayed in chat!");
}

void DATEdWindow::MCw_Click() {
  if (Macr.ListCount() >= kEditorRows) {
    MsgBox("The editor holds 500 macros.  Remove one to add another.", vbExclamation);
    return;
  }
  Macr.AddItem("ZZZ Macro");
  MacData.push_back({"ZZZ Macro", "is testing a new macro!\r\nGet Quilm now!"});
  Macr.setListIndex(Macr.NewIndex());
  MacroCaption();
  MacMod = 2;
}

void DATEdWindow::MCe_Click() {
  const int index = Macr.ListIndex();
  if (index < 0 || MacRow < 0 || MacRow >= static_cast<int>(MacData.size())) return;
  MacData.erase(MacData.begin() + MacRow);
  Macr.RemoveItem(index);
  MCN.setText("");
  MCC.setTextRTF("");
  MacPend = 0;
  DisableItemButtons();
  MacroCaption();
  MacMod = 2;
}

void DATEdWindow::MCR_Click() {
  IntMacro();
  MacPend = 0;
}

void DATEdWindow::MCv_Click() {
  if (!SveMacro()) {
    // A reload left nothing to save.
    if (MacMod != 0) MacMod = 2;
    return;
  }
  MacMod = 0;
  if (options_.saved) options_.saved("RlM");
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
