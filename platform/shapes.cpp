/*
 * Draws rectangles, squares, ovals, circles and straight lines as child widgets that let every
 * mouse event through. Each setter stores its value and repaints, and the paint code reads the
 * owner's fields directly. A line keeps its ends in geometry units. Place turns them into pixels
 * and sizes the widget to just cover the line and its pen, so a change to an end or to the width
 * moves the widget.
 */
#include "platform/shapes.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/colors.h"

namespace quilm {

// Shapes take no mouse input: it goes to the container below, as if the shape were not there.
class ShapeWidget : public QWidget {
 public:
  explicit ShapeWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  const Shape* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner) return;
    const Shape& s = *owner;
    QPainter p(this);
    QRectF r(0, 0, width(), height());
    if (s.shape_ == vbShapeSquare || s.shape_ == vbShapeCircle) {
      // Square and circle use the largest centred square: a 100 by 60 widget draws in the 60 by 60
      // area starting at x 20.
      const double side = std::min(r.width(), r.height());
      r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    const bool oval = s.shape_ == vbShapeOval || s.shape_ == vbShapeCircle;
    if (s.drawMode_ == vbInvert) {
      // An inverting marker inverts its whole area once, whatever its colours.
      p.setCompositionMode(QPainter::RasterOp_NotDestination);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::black);
      if (oval)
        p.drawEllipse(r);
      else
        p.drawRect(r);
      return;
    }
    p.setBrush(s.fillStyle_ == vbFSSolid ? QBrush(ToQColor(s.fillColor_)) : QBrush(Qt::NoBrush));
    // A border style of 0 draws no outline; any other style draws at least 1 pixel.
    const int bw = s.borderStyle_ == 0 ? 0 : std::max(1, s.borderWidth_);
    if (bw > 0) {
      QPen pen(ToQColor(s.borderColor_), bw);
      pen.setJoinStyle(Qt::MiterJoin);
      p.setPen(pen);
      // The outline lies inside the shape's area.
      r.adjust(bw / 2.0, bw / 2.0, -bw / 2.0, -bw / 2.0);
    } else {
      p.setPen(Qt::NoPen);
    }
    if (oval)
      p.drawEllipse(r);
    else
      p.drawRect(r);
  }
};

class LineWidget : public QWidget {
 public:
  explicit LineWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  const LineShape* owner = nullptr;
  QPointF from, to;  // in the widget's own pixels

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner) return;
    QPainter p(this);
    p.setPen(QPen(ToQColor(owner->borderColor_), std::max(1, owner->borderWidth_)));
    p.drawLine(from, to);
  }
};

Shape::Shape(Control& parent) : Control(new ShapeWidget(parent.ContainerWidget())) {
  static_cast<ShapeWidget*>(Widget())->owner = this;
  setContainer(&parent);
}

void Shape::setShape(int kind) {
  shape_ = kind;
  if (Widget()) Widget()->update();
}
void Shape::setBorderColor(long color) {
  borderColor_ = color;
  if (Widget()) Widget()->update();
}
void Shape::setBorderStyle(int style) {
  borderStyle_ = style;
  if (Widget()) Widget()->update();
}
void Shape::setBorderWidth(int pixels) {
  // Widths below 1 are stored as 1.
  borderWidth_ = std::max(1, pixels);
  if (Widget()) Widget()->update();
}
void Shape::setFillColor(long color) {
  fillColor_ = color;
  if (Widget()) Widget()->update();
}
void Shape::setFillStyle(int style) {
  fillStyle_ = style;
  if (Widget()) Widget()->update();
}
void Shape::setDrawMode(int mode) {
  drawMode_ = mode;
  if (Widget()) Widget()->update();
}

LineShape::LineShape(Control& parent) : Control(new LineWidget(parent.ContainerWidget())) {
  static_cast<LineWidget*>(Widget())->owner = this;
  setContainer(&parent);
  // Placed at once, so a line with its default ends has a position and size before any setter
  // runs.
  Place();
}

void LineShape::setX1(int v) {
  MoveEnds(v, y1_, x2_, y2_);
}
void LineShape::setY1(int v) {
  MoveEnds(x1_, v, x2_, y2_);
}
void LineShape::setX2(int v) {
  MoveEnds(x1_, y1_, v, y2_);
}
void LineShape::setY2(int v) {
  MoveEnds(x1_, y1_, x2_, v);
}

void LineShape::MoveEnds(int x1, int y1, int x2, int y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  Place();
}

void LineShape::setBorderColor(long color) {
  borderColor_ = color;
  if (Widget()) Widget()->update();
}
void LineShape::setBorderWidth(int pixels) {
  borderWidth_ = std::max(1, pixels);
  // The width sets the widget's margin, so the whole placement is redone, not just a repaint.
  Place();
}

void LineShape::Place() {
  auto* w = static_cast<LineWidget*>(Widget());
  if (!w) return;
  const double k = GeometryUnitsPerPixel();
  const QPointF a(x1_ / k, y1_ / k), b(x2_ / k, y2_ / k);
  // The widget covers the line and its pen's width around it.
  const int margin = borderWidth_ / 2 + 1;
  const int left = static_cast<int>(std::floor(std::min(a.x(), b.x()))) - margin;
  const int top = static_cast<int>(std::floor(std::min(a.y(), b.y()))) - margin;
  const int right = static_cast<int>(std::ceil(std::max(a.x(), b.x()))) + margin;
  const int bottom = static_cast<int>(std::ceil(std::max(a.y(), b.y()))) + margin;
  // The ends are kept relative to the widget's corner because the paint code draws in the widget's
  // own pixels.
  w->from = a - QPointF(left, top);
  w->to = b - QPointF(left, top);
  w->setGeometry(left, top, right - left + 1, bottom - top + 1);
  w->update();
}

}  // namespace quilm
