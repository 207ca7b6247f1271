// The main window's layout: where Form_Resize puts the controls.
#include <algorithm>

#include "mainwin/quilm.h"

namespace quilm {

void Quilm::WireLayout() {
  Form_Resize();
  onResize = [this] { Form_Resize(); };
}

void Quilm::Form_Resize() {
  // TODO(layout): the full arrangement of every control. Today a plain one: the room button on
  // top, the transcript with the user list to its right, the input line and the status line below.
  const int w = std::max(Width(), 3000);
  const int h = std::max(Height(), 3000);
  const int listWidth = 2400;
  RoomC.Move(60, 60, w - 2940, 360);
  UsrOn.Move(w - 2820, 60, 1200, 360);
  PMU.Move(w - 1500, 60, 1320, 360);
  TXT.Move(60, 480, w - listWidth - 300, h - 1500);
  Users.Move(w - listWidth - 180, 480, listWidth, h - 1500);
  IPt.Move(60, h - 960, std::max(w - 2880, 600), 360);
  Say[0].Move(w - 2760, h - 960, 1200, 360);
  Say[1].Move(w - 1500, h - 960, 1200, 360);
  ST.Move(60, h - 540, w - 240, 300);
  // While it follows, the transcript shows its end at any size.
  if (TXT.Tag() == "0") TXT.ScrollToEnd();
}

}  // namespace quilm
