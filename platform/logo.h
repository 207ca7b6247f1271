#pragma once
// The program's own pictures, drawn in code: the logo (the about box, which lends it to the
// log-on and version windows) and the picture on the about box's OK button.
#include "platform/canvas.h"

namespace quilm {

Picture ProgramLogo(int width, int height);
Picture OkButtonPicture(int width, int height);

}  // namespace quilm
