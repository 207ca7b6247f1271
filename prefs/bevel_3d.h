#pragma once
// Bevel3D on a window: draws the steps of the frame rule (prefs/rules/char_map.h) onto the
// window's persistent drawing, in its pixels.
namespace quilm {

class DrawingControl;

void Bevel3D(DrawingControl& target, int x, int y, int w, int h, int topLeft, int bottomRight, int fill,
             bool outline, bool inner, int thickness);

}  // namespace quilm
