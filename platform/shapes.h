#pragma once
// The shape and line controls: outlines, boxes and ovals drawn over their container (a picture
// box, a form), as rubber-band previews and selection markers are. They are drawn on top of the
// container's drawing and never into it, so a saved or read drawing holds none of them, and the
// mouse passes through them to the container below.
#include "platform/canvas.h"
#include "platform/control.h"

namespace quilm {

enum ShapeKind { vbShapeRectangle = 0, vbShapeSquare = 1, vbShapeOval = 2, vbShapeCircle = 3 };

class Shape : public Control {
 public:
  explicit Shape(Control& parent);

  int ShapeKind() const { return shape_; }
  void setShape(int kind);
  long BorderColor() const { return borderColor_; }
  void setBorderColor(long color);
  // 0 transparent (no outline), 1 solid.
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);
  int BorderWidth() const { return borderWidth_; }
  void setBorderWidth(int pixels);
  long FillColor() const { return fillColor_; }
  void setFillColor(long color);
  // vbFSSolid or vbFSTransparent (canvas.h).
  int FillStyle() const { return fillStyle_; }
  void setFillStyle(int style);
  // vbCopyPen draws in the colours; vbInvert inverts what lies below the shape's area.
  int DrawMode() const { return drawMode_; }
  void setDrawMode(int mode);

 private:
  friend class ShapeWidget;
  int shape_ = vbShapeRectangle;
  long borderColor_ = 0;
  int borderStyle_ = 1;
  int borderWidth_ = 1;
  long fillColor_ = 0;
  int fillStyle_ = vbFSTransparent;
  int drawMode_ = vbCopyPen;
};

// A straight line from (X1, Y1) to (X2, Y2) in its container's units.
class LineShape : public Control {
 public:
  explicit LineShape(Control& parent);

  int X1() const { return x1_; }
  int Y1() const { return y1_; }
  int X2() const { return x2_; }
  int Y2() const { return y2_; }
  void setX1(int v);
  void setY1(int v);
  void setX2(int v);
  void setY2(int v);
  void MoveEnds(int x1, int y1, int x2, int y2);
  long BorderColor() const { return borderColor_; }
  void setBorderColor(long color);
  int BorderWidth() const { return borderWidth_; }
  void setBorderWidth(int pixels);

 private:
  friend class LineWidget;
  void Place();
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  long borderColor_ = 0;
  int borderWidth_ = 1;
};

}  // namespace quilm
