#pragma once
// The file and folder picker: one modal dialog for every caller, which callers reach through
// PickPath. The window keeps its mode in the label MD ("A": files and folders, "F": files of one
// folder, anything else: folders only) and its result in the label cdr (a full path, a folder
// ending in "/", or "" when the user cancelled).
#include <string>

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
  std::string folder;   // the folder to start in; "" keeps the one the picker shows
};

// Sets the picker up as asked, shows it modally over `owner` and unloads it again. The result: a
// full path, a folder ending in "/", or "" when the user cancelled or closed the picker.
std::string PickPath(const PickRequest& request, Form* owner);

}  // namespace quilm
