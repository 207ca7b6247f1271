/*
 * Builds the picture box on a canvas that passes its resizes to onResize and draws a two-tone
 * border. Builds the image control on a label that shows the picture at its own size or stretched
 * to the label. Each setter stores its value and at once resizes or redraws.
 */
#include "platform/picture_box.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

namespace quilm {

namespace {

// A canvas that also reports its size changes and draws a thin sunken border when asked.
class PictureCanvas : public CanvasWidget {
 public:
  using CanvasWidget::CanvasWidget;
  // Set by the PictureBox constructor to call the box's onResize after the base class has handled
  // the resize.
  std::function<void()> resized;
  bool border = true;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    CanvasWidget::resizeEvent(e);
    if (resized) resized();
  }
  void paintEvent(QPaintEvent* e) override {
    CanvasWidget::paintEvent(e);
    if (!border) return;
    // Dark top and left edges with light right and bottom edges give a sunken look, drawn after
    // the base painting so they lie on top of it.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
  }
};

PictureCanvas* MakeCanvas(Control& parent) {
  return new PictureCanvas(parent.ContainerWidget());
}

}  // namespace

PictureBox::PictureBox(Control& parent) : PictureBox(parent, MakeCanvas(parent)) {}

// The canvas is both the control's widget and its drawing surface. The public constructor passes a
// PictureCanvas from MakeCanvas, which the static_casts here and in setBorderStyle rely on.
PictureBox::PictureBox(Control& parent, CanvasWidget* canvas) : DrawingControl(canvas, canvas) {
  setContainer(&parent);
  setClickOnMouseUp(true);
  static_cast<PictureCanvas*>(canvas)->resized = [this] {
    if (onResize) onResize();
  };
}

void PictureBox::setAutoSize(bool on) {
  autoSize_ = on;
  if (on && !Picture().Empty() && Widget()) Widget()->resize(Picture().Width(), Picture().Height());
}

void PictureBox::setPicture(const quilm::Picture& picture) {
  if (autoSize_ && !picture.Empty() && Widget()) Widget()->resize(picture.Width(), picture.Height());
  DrawingControl::setPicture(picture);
}

void PictureBox::setBorderStyle(int style) {
  borderStyle_ = style;
  // Any non-zero style draws the border.
  static_cast<PictureCanvas*>(Canvas())->border = style != 0;
  if (Widget()) Widget()->update();
}

Image::Image(Control& parent) : Control(new QLabel(parent.ContainerWidget())) {
  setContainer(&parent);
  setClickOnMouseUp(true);
  auto* label = static_cast<QLabel*>(Widget());
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Image::Show() {
  auto* label = static_cast<QLabel*>(Widget());
  if (!label) return;
  // An empty picture clears the label but leaves its size unchanged.
  if (picture_.Empty()) {
    label->clear();
    return;
  }
  label->setScaledContents(stretch_);
  label->setPixmap(QPixmap::fromImage(picture_.Image()));
  if (!stretch_) label->resize(picture_.Width(), picture_.Height());
}

void Image::setPicture(const quilm::Picture& picture) {
  picture_ = picture;
  Show();
}

void Image::setStretch(bool on) {
  stretch_ = on;
  Show();
}

}  // namespace quilm
