/*
 * Draws a 3D bevel onto a drawing control: the step-list overload of Bevel3D computes the steps,
 * and each step becomes one Line call, in order.
 */
#include "prefs/bevel_3d.h"

#include "platform/canvas.h"
#include "prefs/rules/char_map.h"

namespace quilm {

void Bevel3D(DrawingControl& target, int x, int y, int w, int h, int topLeft, int bottomRight, int fill,
             bool outline, bool inner, int thickness) {
  for (const BevelStep& step : Bevel3D(x, y, w, h, topLeft, bottomRight, fill, outline, inner, thickness)) {
    // Filled boxes and outlines keep their kind; any other step draws as a plain line.
    const int kind = step.kind == BevelStep::FilledBox ? kFilledBox
                     : step.kind == BevelStep::Outline ? kBox
                                                       : kLineOnly;
    target.Line(static_cast<float>(step.x1), static_cast<float>(step.y1), static_cast<float>(step.x2),
                static_cast<float>(step.y2), VgaColor(step.color), kind);
  }
}

}  // namespace quilm
