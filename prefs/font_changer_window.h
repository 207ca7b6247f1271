#pragma once
// The font changer "Font Changer": the chat font (transcript and input line) and the list font
// (user, emotion, macro and link lists). It changes nothing itself: Apply and OK send the main
// window the command words "FD" and "FB" with both choices. OK and Cancel only hide it, so the
// next showing finds the list and both choices as they were; the close box unloads it.
#include <string>

#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/text_box.h"
#include "render/controls/skinned.h"

namespace quilm {

class FontCWindow : public Form {
 public:
  FontCWindow();

  ControlArray<Label> LBL;  // "Fonts:", "Font sample:", "Font size:"
  Label FC;                 // the number of fonts
  ListBox Fonts;
  Label Samp;
  ControlArray<OptionButton> CBx;  // 0 "Chat Scrn", 1 "Other Boxes"
  TextBox FS;
  CommandButton Aply, Cncl, GO;
  Skinned Skin;

  void Form_Load();
  void CBx_Click(int index);
  // A change of the size field or a click on a font.
  void FontChanged();
  void Aply_Click();

  // The two choices: the chat font and the list font.
  struct Pair {
    std::string name;
    int size = 0;
  };
  const Pair& Chat() const { return chat_; }
  const Pair& List() const { return list_; }

 private:
  Pair chat_, list_;
  bool choosing_ = false;  // the box choice sets the list and the size: the pairs stay
};

// The one font changer of the program.
FormHolder<FontCWindow>& FontC();

}  // namespace quilm
