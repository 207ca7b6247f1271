#pragma once
// The character map: the 256 characters of the code page as a grid of cells; a click types the
// character into the main window's input line. Modeless; built afresh at each opening.
#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"

namespace quilm {

class CharMapWindow : public Form {
 public:
  CharMapWindow();

  ControlArray<Label> C;  // the cells, indexed by character code
  CommandButton Cncl;     // "Close"
  Label CNL;              // "Char# k" of the cell under the pointer

  void Form_Load();
  void C_Click(int k);
  void C_MouseMove(int k);
  void Cncl_Click();
  void DrawFrame();

 private:
  void CentreLabel();
};

FormHolder<CharMapWindow>& CharMap();

}  // namespace quilm
