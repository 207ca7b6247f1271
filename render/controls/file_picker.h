#pragma once
// The file and folder picker: one modal dialog for every caller, which callers reach through
// PickPath. The window keeps its mode in the label MD ("A": files and folders, "F": files of one
// folder, anything else: folders only) and its result in the label cdr (a full path, a folder
// ending in "/", or "" when the user cancelled).
#include <string>
#include <vector>

#include "platform/buttons.h"
#include "platform/file_lists.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/text_box.h"
#include "render/controls/picker_rules.h"
#include "render/controls/skinned.h"

namespace quilm {

class DirFWindow : public Form {
 public:
  DirFWindow();

  Label MD;   // mode, hidden
  Label cdr;  // result, hidden
  Label LBL1;
  TextBox FleB;
  FileListBox Fle;
  Label LBL;
  DriveListBox Drv;
  DirListBox SD;
  CommandButton GO;
  CommandButton Cncl;
  Skinned Skin;

  void Form_Activate();
  void Form_Resize();
  void Form_Unload(int& cancel);
  void FleB_Change();
  void Fle_Click();
  void Fle_DblClick();
  void SD_Change();
  void Drv_Change();
  void GO_Click();
  void Cncl_Click();

 private:
  PickerMode Mode() const { return PickerModeOf(MD.Caption()); }
  void Result();
  void Arrange();
  // Shows the controls of the mode and sizes the window for it.
  void ShowMode();
  int restoring_ = 0;
};

// The one picker of the program, loaded on first touch.
FormHolder<DirFWindow>& DirF();

// What a caller asks the picker for. The picker's own caption is the same for every caller.
struct PickRequest {
  PickerMode mode = PickerMode::kFolders;
  std::string name;     // the name box's text to start with
  std::string pattern;  // the file list's ";"-separated masks; "" keeps "*.*"
  // The folders the settings beside the picker name, in order ("" for none): where it starts
  // when the user has not picked for `purpose` yet (platform/picker_start.h).
  std::vector<std::string> beside;
  std::string purpose;  // what the pick is for: the picker starts where the last one for it ended
};

// Sets the picker up as asked, shows it modally over `owner` and unloads it again. It starts in
// the folder picker_start.h names. The result: a full path, a folder ending in "/", or "" when
// the user cancelled or closed the picker; a result is kept for the request's purpose.
std::string PickPath(const PickRequest& request, Form* owner);

}  // namespace quilm
