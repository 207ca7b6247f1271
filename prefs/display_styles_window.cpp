// The display styles editor (Colors).
#include "prefs/display_styles_window.h"

#include "core/numbers.h"
#include "core/shared_state.h"
#include "markup/styles.h"
#include "platform/colors.h"
#include "platform/prompts.h"
#include "prefs/rules/display_styles.h"

namespace quilm {

// Each control array is given a factory that builds its controls on this form when Add is called
// with an index.
ColorsWindow::ColorsWindow()
    : LBL([this](int) { return std::make_unique<Label>(*this); }),
      Defs(*this, "Reset"),
      List(*this),
      ST(*this),
      SC([this](int) { return std::make_unique<VScrollBar>(*this); }),
      CS([this](int) { return std::make_unique<TextBox>(*this); }),
      SBold(*this, "Bold"),
      SItalic(*this, "Italic"),
      SUnder(*this, "Underline"),
      Samp(*this, "The quick brown fox jupmed over the lazy dog."),
      GO(*this, "OK"),
      Cncl(*this, "Cancel"),
      Skin(*this) {
  setCaption("Change default colors and formatting.");
  // The controls stand where the layout puts them in twips; a smaller face keeps their captions
  // within them.
  setFontSize(8);
  setBorderStyle(vbFixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpOwner);
  Move(Left(), Top(), 5175, 3495);
  FitCaption();  // a little wider than its design, or the title bar shortens its title
  LBL.Add(0).setCaption("Color schemes:");
  LBL[0].Move(120, 15, 1500, 225);
  Defs.Move(1635, 0, 780, 240);
  List.Move(120, 240, 2295, 2730);
  List.setFontSize(9.75);
  // Form_Load and GO_Click copy one style per list item by position, so the list must hold no more
  // items than the twenty entries of the working copy.
  for (std::string_view caption : StyleCategories()) List.AddItem(std::string(caption));
  ST.Move(2655, -15, 1305, 255);
  ST.setBackColor(0);
  const char* bars[] = {"R", "G", "B"};
  // The LBL index of each bar's heading: R goes to 3, G to 1 and B to 2, after index 0, "Color
  // schemes:".
  const int labels[] = {3, 1, 2};
  for (int k = 0; k < 3; ++k) {
    Label& l = LBL.Add(labels[k]);
    l.setCaption(bars[k]);
    l.setFontBold(true);
    l.Move(2715 + 510 * k, 300, 240, 225);
    VScrollBar& bar = SC.Add(k);
    bar.Move(2640 + 525 * k, 525, 270, 2625);
    // Min above Max puts 255 at the top of each bar and 0 at the bottom.
    bar.setMin(255);
    bar.setMax(0);
    bar.setSmallChange(1);
    bar.setLargeChange(30);
    bar.setValue(0);
    TextBox& field = CS.Add(k);
    field.Move(2505 + 525 * k, 3195, 525, 255);
    field.setBorderStyle(0);
    field.setAlignment(vbCenter);
    field.setFontBold(true);
    field.setMaxLength(3);
    field.setBackColor(0x80000004L);  // the menu colour
    field.setText("0");
  }
  SBold.Move(4065, 120, 1000, 225);
  SBold.setFontBold(true);
  SItalic.Move(4065, 360, 1000, 225);
  SItalic.setFontItalic(true);
  SUnder.Move(4065, 600, 1020, 225);
  SUnder.setFontUnderline(true);
  Samp.Move(4080, 840, 1020, 2535);
  Samp.setAlignment(2);
  Samp.setWordWrap(true);
  Samp.setBackColor(0xFFFFFFL);
  Samp.setToolTipText("This is a sample of your selected font settings.");
  GO.Move(105, 3060, 930, 330);
  GO.setFontBold(true);
  GO.setDefault(true);
  Cncl.Move(1095, 3060, 930, 330);
  Cncl.setCancel(true);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Skin.Refresh(); };
  List.onClick = [this] { List_Click(); };
  // A bar reports through both Change and Scroll, so the swatch and sample follow a drag; a typed
  // number sets its bar, and the bar's change writes the number back into the box.
  for (int k = 0; k < 3; ++k) {
    SC[k].onChange = [this, k] { SC_Change(k); };
    SC[k].onScroll = [this, k] { SC_Change(k); };
    CS[k].onChange = [this, k] { CS_Change(k); };
  }
  for (CheckBox* box : {&SBold, &SItalic, &SUnder}) box->onClick = [this] { Style_Click(); };
  ST.onClick = [this] { ST_Click(); };
  Defs.onClick = [this] { Defs_Click(); };
  GO.onClick = [this] { GO_Click(); };
  Cncl.onClick = [this] { Unload(); };
}

void ColorsWindow::Form_Load() {
  // Reloads the sample font and the working copy from the settings; a size of zero or less keeps
  // the sample's current size.
  const Settings& set = TheSettings();
  Samp.setFontName(set.DefFontName);
  if (set.DefFontSize > 0) Samp.setFontSize(set.DefFontSize);
  for (int i = 0; i < List.ListCount(); ++i)
    work_[static_cast<std::size_t>(i)] = set.DispStyles[static_cast<std::size_t>(i)];
  List.setListIndex(0);
}

void ColorsWindow::List_Click() {
  const int index = List.ListIndex();
  // With no selection (index -1) the bars and boxes stay as they are.
  if (index < 0) return;
  int red = 0, green = 0, blue = 0, bold = 0, italic = 0, underline = 0;
  GetStyle(work_[static_cast<std::size_t>(index)], red, green, blue, bold, italic, underline);
  // Each bar set to a new value runs SC_Change, which repaints the swatch and sample and stores
  // the style through Style_Click.
  SC[0].setValue(red);
  SC[1].setValue(green);
  SC[2].setValue(blue);
  SBold.setValue(bold != 0 ? vbChecked : vbUnchecked);
  SItalic.setValue(italic != 0 ? vbChecked : vbUnchecked);
  SUnder.setValue(underline != 0 ? vbChecked : vbUnchecked);
}

void ColorsWindow::SCC(int index, int red, int green, int blue, int bold, int italic, int underline) {
  // An index outside the working copy, such as -1 when nothing is selected, stores nothing.
  if (index < 0 || index >= static_cast<int>(work_.size())) return;
  work_[static_cast<std::size_t>(index)] = quilm::SCC(red, green, blue, bold, italic, underline);
}

void ColorsWindow::SC_Change(int index) {
  // Mirrors the moved bar in its box, then rebuilds the colour from all three bars, so one bar's
  // change keeps the other two.
  CS[index].setText(NumText(SC[index].Value()));
  const long colour = RGB(SC[0].Value(), SC[1].Value(), SC[2].Value());
  ST.setBackColor(colour);
  Samp.setForeColor(colour);
  Style_Click();
}

void ColorsWindow::CS_Change(int index) {
  // ColourFieldValue turns the typed text into a bar value; the box is rewritten only when its
  // text differs, so the change this raises finds clean text and goes no further.
  const int value = ColourFieldValue(CS[index].Text());
  if (CS[index].Text() != NumText(value)) CS[index].setText(NumText(value));
  SC[index].setValue(value);
}

void ColorsWindow::Style_Click() {
  // The sample shows the boxes at once; the whole style of the selected category is then stored in
  // the working copy.
  Samp.setFontBold(SBold.Value() == vbChecked);
  Samp.setFontItalic(SItalic.Value() == vbChecked);
  Samp.setFontUnderline(SUnder.Value() == vbChecked);
  SCC(List.ListIndex(), SC[0].Value(), SC[1].Value(), SC[2].Value(), SBold.Value(), SItalic.Value(),
      SUnder.Value());
}

void ColorsWindow::ST_Click() {
  // The colour dialog opens on the swatch's colour, and cancelling it changes nothing; setting the
  // bars then stores the chosen colour through SC_Change.
  const std::optional<long> colour = ChooseColor(ST.BackColor(), this);
  if (!colour) return;
  ST.setBackColor(*colour);
  const ColourParts parts = SplitColour(*colour);
  SC[0].setValue(parts.red);
  SC[1].setValue(parts.green);
  SC[2].setValue(parts.blue);
}

void ColorsWindow::Defs_Click() {
  // IntColors runs before Form_Load so the reload copies what it leaves in the settings, and
  // List_Click then shows the selected category with those values.
  IntColors();
  Form_Load();
  List_Click();
}

void ColorsWindow::GO_Click() {
  // Only OK writes the working copy back to the settings; Cancel unloads without it.
  Settings& set = TheSettings();
  for (int i = 0; i < List.ListCount(); ++i)
    set.DispStyles[static_cast<std::size_t>(i)] = work_[static_cast<std::size_t>(i)];
  Unload();
}

FormHolder<ColorsWindow>& Colors() {
  // A function-local static, built on the first call and shared by every later one.
  static FormHolder<ColorsWindow> holder;
  return holder;
}

}  // namespace quilm
