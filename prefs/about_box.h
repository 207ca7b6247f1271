#pragma once
// The about box: the program's logo, name and version, a few lines about it, its home page and
// an OK button, in a borderless box that stays on top. Modeless; OK unloads it.
#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/picture_box.h"
#include "render/controls/skinned.h"

namespace quilm {

class AboutBoxWindow : public Form {
 public:
  AboutBoxWindow();

  quilm::Image CBot;        // the logo
  ControlArray<Label> LBL;  // 1 to 7
  CommandButton Ok;
  Skinned Skin;

  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void LBL_Click(int index);
  void Ok_Click();
};

FormHolder<AboutBoxWindow>& AboutBox();

}  // namespace quilm
