#pragma once
// The display styles editor "Change default colors and formatting.": the colour and the bold,
// italic and underline of fifteen kinds of transcript text. It edits a working copy of the
// style table and writes it back on OK; "Reset" puts the default styles into the table at once.
// Loaded afresh for every showing; OK and Cancel unload it.
#include <array>
#include <string>

#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/scroll_bar.h"
#include "platform/text_box.h"
#include "render/controls/skinned.h"

namespace quilm {

class ColorsWindow : public Form {
 public:
  ColorsWindow();

  ControlArray<Label> LBL;      // "Color schemes:", "G", "B", "R"
  CommandButton Defs;           // "Reset"
  ListBox List;                 // the categories
  Label ST;                     // the colour swatch
  ControlArray<VScrollBar> SC;  // red, green, blue (255 at the top)
  ControlArray<TextBox> CS;     // the same as numbers
  CheckBox SBold, SItalic, SUnder;
  Label Samp;
  CommandButton GO, Cncl;
  Skinned Skin;

  void Form_Load();
  void List_Click();
  void SC_Change(int index);
  void CS_Change(int index);
  void Style_Click();
  void ST_Click();
  void Defs_Click();
  void GO_Click();
  // Stores the selected entry of the working copy from the bars and boxes.
  void SCC(int index, int red, int green, int blue, int bold, int italic, int underline);

  const std::array<std::string, 20>& Working() const { return work_; }

 private:
  std::array<std::string, 20> work_;
};

// The one display styles editor of the program.
FormHolder<ColorsWindow>& Colors();

}  // namespace quilm
