#pragma once
// A click on one of the emotion and macro editor's buttons as the user makes it: the window shown,
// and the page the button is on turned to first with the other page's button.
#include "editor/emotion_macro_editor.h"
#include "tests/support/user.h"

namespace quilm::test {

inline void Press(DATEdWindow& ed, CommandButton& button) {
  if (!ed.Visible()) ed.Show();
  if (!button.Widget()->isVisible()) Click(ed.EMO.Visible() ? ed.MCPC : ed.CECE);
  Click(button);
}

}  // namespace quilm::test
