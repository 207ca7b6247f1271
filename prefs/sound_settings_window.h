#pragma once
// The sound settings "Sound settings": the sound (or beep, or nothing) of each of the client's
// sixteen events, the folder that sound tags in chat lines are played from, and the two option
// bits for those tags. The dialog edits a working copy of the event table and writes it back on
// OK, which also closes the sound picker and updates the bits the preferences dialog carries
// while that is open. Loaded afresh for every showing; OK and Cancel unload it.
#include <array>
#include <string>

#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/text_box.h"
#include "render/controls/skinned.h"

namespace quilm {

class SoundSetWindow : public Form {
 public:
  SoundSetWindow();

  ListBox Lst;  // the events
  CommandButton GO, Cncl;
  Frame FRM;  // "Settings for " + the event
  CheckBox En;
  ControlArray<OptionButton> Op;  // 0 "Play sound", 1 "Beep"
  TextBox Snd;
  CommandButton Tst, PSF;
  CheckBox PSS, PSB;
  Label LBL;
  TextBox SoundP;
  CommandButton SndP;
  Skinned Skin;

  void Form_Load();
  void Lst_Click();
  void En_Click();
  void Op_Click(int index);
  void PSF_Click();
  void SndP_Click();
  void GO_Click();
  // Rebuilds the working entry `index` from the controls.
  void UPo(int index);

  // The working copy of the event table.
  const std::array<std::string, 20>& Working() const { return work_; }

 private:
  void Rule();
  std::array<std::string, 20> work_;
  int row_ = 0;
  bool showing_ = false;  // a row is being shown: nothing the user changed
};

// The one sound settings window of the program.
FormHolder<SoundSetWindow>& SoundSet();

}  // namespace quilm
