#pragma once
// The sound picker "Insert Sound:": the wave files of the sound folder by name, to listen to
// and to hand back to the window that opened it, which puts the name into a sound tag. OK only
// hides it (the next showing keeps the list and the name); Cancel, the close box and the sound
// settings' OK unload it, and the opener then reads no name.
#include <string>

#include "platform/buttons.h"
#include "platform/file_lists.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "render/controls/skinned.h"

namespace quilm {

class SoundsWindow : public Form {
 public:
  SoundsWindow();

  Label LBL;
  CommandButton SD;   // "Sound Settings..."
  CommandButton RFH;  // "Refresh"
  ComboBox SND;       // the chosen name; the list holds the folder's sounds
  FileListBox WAVs;   // reads the folder (hidden)
  CommandButton Tst, XP, GO, Cncl;
  Skinned Skin;

  void Form_Load();
  void RFH_Click();
  void CheckGO();
  void Tst_Click();
  void XP_Click();
  void Cncl_Click();

 private:
  bool folderRead_ = false;  // the sound folder could be read at load
};

// The one sound picker of the program.
FormHolder<SoundsWindow>& Sounds();

// Shows the picker modally over `owner` and returns the chosen name ("" when none was chosen or
// the picker was closed meanwhile).
std::string PickSound(Form* owner);

}  // namespace quilm
