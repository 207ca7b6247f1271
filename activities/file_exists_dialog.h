#pragma once
// The "File already exists" dialog the receiving end of a transfer asks when its target file is
// there: Replace, Resume, Rename or Cancel. The caller writes the question into ST, shows the
// dialog modally and reads the answer back from ST as a number (0 to 3). Closing the dialog any
// other way answers Cancel, so an existing file is never emptied without Replace.
#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "render/controls/skinned.h"

namespace quilm {

class FileTRWindow : public Form {
 public:
  enum Choice { kReplace = 0, kResume = 1, kRename = 2, kCancel = 3 };

  FileTRWindow();

  Label ST;
  ControlArray<CommandButton> OP;
  Skinned Skin;

  void OP_Click(int index);
  void Form_Resize();

  // Shows the question modally over `owner`; the choice.
  int Ask(const std::string& question, Form* owner);
};

// The one dialog, shared by the transfer windows; it is only hidden between uses.
FormHolder<FileTRWindow>& FileTR();

}  // namespace quilm
