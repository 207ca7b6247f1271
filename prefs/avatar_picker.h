#pragma once
// The avatar picker: a scrolling grid of the avatar library's pictures and a custom avatar from
// the "Avatars" folder. Every choice takes effect at once in AvatarIdx and AvatarTag and shows on
// the user's own list entry at once (the command word kShowOwnAvatar); the opener shows it again
// when the dialog has closed.
#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/picture_box.h"
#include "platform/scroll_bar.h"
#include "platform/text_box.h"

namespace quilm {

// The main window's command word that shows the current avatar choice on the own entry.
inline constexpr const char* kShowOwnAvatar = "MYA";

class AvatarsWindow : public Form {
 public:
  AvatarsWindow();

  Label LST;  // "Standard avatar:"
  Label ST;   // the chosen standard avatar's caption and number
  PictureBox BIA;
  VScrollBar BIAS;
  CheckBox Cst;
  CommandButton CAChoose;
  TextBox CAN;
  quilm::Image CAP;

  void Form_Load();
  void UpdateList();
  void BIA_MouseDown(int button, int shift, float x, float y);
  void BIA_MouseMove(int button, int shift, float x, float y);
  void BIAS_Change();
  void CAChoose_Click();
  void Cst_Click();

 private:
  int Scroll() const;
  int offered_ = 0;
  int pendingScroll_ = -1;  // the opening's scroll position, applied by the first redraw
  bool redrawing_ = false;
};

// The picker, loaded afresh for each opening.
FormHolder<AvatarsWindow>& Avatars();

}  // namespace quilm
