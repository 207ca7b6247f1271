#pragma once
// The splash window Lod: a borderless oval that shows progress while the client starts up and
// while it saves its preferences. Writing a progress text into St (or LBL) shows it centred at
// once; the first such write creates the window.
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"

namespace quilm {

class LodWindow : public Form {
 public:
  LodWindow();

  ControlArray<Label> LBL;  // 0 the version line, 1 the title
  Label St;                 // the progress line

  void Form_Load();
  void Form_Activate();
  void LBL_Change(int index);
  void St_Change();

 private:
  void Centre(Label& label);
};

FormHolder<LodWindow>& Lod();

}  // namespace quilm
