#pragma once
// The server window: the user's own cam, served through the service's upload control, which
// its load configures and starts. One for the whole program.
#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/services/webcam/cam_controls.h"

namespace quilm {

class ServWindow : public Form {
 public:
  ServWindow();

  WcUpload WC;
  CommandButton Opt;
  CheckBox AOT;  // "Always on top"

  void Form_Load();
  void Opt_Click();
  void AOT_Click();
};

FormHolder<ServWindow>& Serv();

}  // namespace quilm
