#pragma once
// Drawing received whiteboard strokes. GrafDraw is the only code that draws strokes, the user's
// own included; it works on a small canvas interface (the drawing model of a persistent picture
// box: pen and fill colours, fill style, line width, font, text position), so the rules are
// tested against a recording canvas and drawn by the window on its real one.
#include <string>
#include <string_view>

namespace quilm {

class GrafCanvas {
 public:
  virtual ~GrafCanvas() = default;
  // The pen's colour replaces the pixels.
  virtual void SetCopyMode() = 0;
  virtual void SetForeColor(long color) = 0;
  virtual void SetFillColor(long color) = 0;
  virtual void SetFillSolid(bool solid) = 0;
  virtual void SetDrawWidth(int pixels) = 0;
  virtual void SetFont(const std::string& name, double size) = 0;
  virtual bool FontBold() const = 0;
  virtual void SetFontBold(bool on) = 0;
  // Prints one line with its top left corner at (x, y), in the pen colour, the background left
  // as it is.
  virtual void Print(double x, double y, std::string_view text) = 0;
  virtual void Line(double x1, double y1, double x2, double y2, long color) = 0;
  // The box with these corners: its outline, or filled with the colour.
  virtual void Box(double x1, double y1, double x2, double y2, long color, bool filled) = 0;
  // An ellipse around (x, y): the longer radius `radius`, height / width `aspect`; filled with
  // the fill colour while the fill is solid.
  virtual void Ellipse(double x, double y, double radius, long color, double aspect) = 0;
  // An arc of that ellipse from angle `start` to `end`, in radians counter-clockwise from 3
  // o'clock as seen on the screen.
  virtual void Arc(double x, double y, double radius, long color, double start, double end,
                   double aspect) = 0;
};

// The most points one received stroke draws at: a segment of a pen or eraser stroke, a face, a
// stamp or a text. A sender cuts its pen strokes at 500 characters, so none holds more than
// about 125 points; whatever a stroke holds past the budget is not drawn, so one packet never
// stalls the client. A shape stroke draws once, at its first end point.
inline constexpr int kStrokeDrawBudget = 256;

// Draws one received stroke (fields joined by the byte 01) on the canvas. `kind` is the
// packet's kind and is not used. Strokes that do not read draw what their fields allow. Every
// stroke sets the colour, width and font it uses; what it sets stays set for the next one.
void GrafDraw(GrafCanvas& pc, std::string_view data, int kind);

// GrafOval flags.
inline constexpr int kOvalWhole = 1;
inline constexpr int kOvalFilled = 2;

// The ellipse inscribed in the box with corners (x1, y1) and (x2, y2): whole, or its lower half
// when the first corner lies lower on the screen than the second, else its upper half.
void GrafOval(GrafCanvas& pc, double x1, double y1, double x2, double y2, long color, int flags);

}  // namespace quilm
