#pragma once
// The whiteboard's drawing rules on a real drawing surface: a picture box (or any drawing
// control) measured in pixels, with a persistent drawing.
#include "activities/rules/stroke_drawing.h"
#include "platform/canvas.h"

namespace quilm {

// The pen colour is kept here and handed to the surface when text is printed, the one step that
// draws in it (the others are given their colour): a surface's text colour changes its widget's
// palette, which is far too slow to do for every received stroke.
class DrawingCanvas : public GrafCanvas {
 public:
  explicit DrawingCanvas(DrawingControl& surface) : pc_(surface), fore_(surface.ForeColor()) {}

  void SetCopyMode() override;
  void SetForeColor(long color) override;
  void SetFillColor(long color) override;
  void SetFillSolid(bool solid) override;
  void SetDrawWidth(int pixels) override;
  void SetFont(const std::string& name, double size) override;
  bool FontBold() const override;
  void SetFontBold(bool on) override;
  void Print(double x, double y, std::string_view text) override;
  void Line(double x1, double y1, double x2, double y2, long color) override;
  void Box(double x1, double y1, double x2, double y2, long color, bool filled) override;
  void Ellipse(double x, double y, double radius, long color, double aspect) override;
  void Arc(double x, double y, double radius, long color, double start, double end, double aspect) override;

 private:
  DrawingControl& pc_;
  long fore_;
};

}  // namespace quilm
