#include "activities/drawing_canvas.h"

#include <algorithm>
#include <string>

namespace quilm {

namespace {
float F(double v) {
  return static_cast<float>(v);
}
}  // namespace

void DrawingCanvas::SetCopyMode() {
  pc_.setDrawMode(vbCopyPen);
}

void DrawingCanvas::SetForeColor(long color) {
  fore_ = color;
}

void DrawingCanvas::SetFillColor(long color) {
  pc_.setFillColor(color);
}

void DrawingCanvas::SetFillSolid(bool solid) {
  pc_.setFillStyle(solid ? vbFSSolid : vbFSTransparent);
}

void DrawingCanvas::SetDrawWidth(int pixels) {
  pc_.setDrawWidth(pixels);
}

void DrawingCanvas::SetFont(const std::string& name, double size) {
  if (pc_.FontName() != name) pc_.setFontName(name);
  if (pc_.FontSize() != size) pc_.setFontSize(size);
}

bool DrawingCanvas::FontBold() const {
  return pc_.FontBold();
}

void DrawingCanvas::SetFontBold(bool on) {
  if (pc_.FontBold() != on) pc_.setFontBold(on);
}

void DrawingCanvas::Print(double x, double y, std::string_view text) {
  pc_.setCurrentX(F(x));
  pc_.setCurrentY(F(y));
  pc_.setFontTransparent(true);
  if (pc_.ForeColor() != fore_) pc_.setForeColor(fore_);
  pc_.Print(std::string(text));
}

void DrawingCanvas::Line(double x1, double y1, double x2, double y2, long color) {
  pc_.Line(F(x1), F(y1), F(x2), F(y2), color, kLineOnly);
}

void DrawingCanvas::Box(double x1, double y1, double x2, double y2, long color, bool filled) {
  pc_.Line(F(x1), F(y1), F(x2), F(y2), color, filled ? kFilledBox : kBox);
}

void DrawingCanvas::Ellipse(double x, double y, double radius, long color, double aspect) {
  pc_.Circle(F(x), F(y), F(radius), color, kNoAngle, kNoAngle, F(aspect));
}

void DrawingCanvas::Arc(double x, double y, double radius, long color, double start, double end,
                        double aspect) {
  // An arc drawn while the fill is solid shows the area it closes with its two radii filled:
  // for the filled half ellipse, the half between its arc and its diameter. The surface draws
  // those radii for negative angles, so 0 goes as the least negative one.
  if (pc_.FillStyle() == vbFSSolid) {
    const auto withRadius = [](double angle) { return -std::max(F(angle), 1e-6f); };
    pc_.Circle(F(x), F(y), F(radius), color, withRadius(start), withRadius(end), F(aspect));
    return;
  }
  pc_.Circle(F(x), F(y), F(radius), color, F(start), F(end), F(aspect));
}

}  // namespace quilm
