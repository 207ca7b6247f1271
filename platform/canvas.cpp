/*
 * Gives a form or picture control a drawing surface that keeps what was drawn. Every drawing call
 * paints into an off-screen image_, and the canvas widget's paint event copies that image to the
 * screen. Each drawing method runs in the same order: Prepare sizes the image to the canvas,
 * Painter begins a painter on it or reuses one, Setup applies the draw mode, the shape is drawn in
 * pixels converted from the scale units, the current position moves, and Changed clears blank_ and
 * asks for a repaint. The painter stays active between calls until EndPainting, which comes before
 * the image is read, copied, replaced or shown. While blank_ holds, the image is not used and the
 * back colour alone stands for the surface.
 */
#include "platform/canvas.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "platform/colors.h"
#include "platform/files.h"
#include "platform/qt_text.h"

namespace quilm {

namespace {

// Gives the painter a solid pen of this colour, width, ends and corners unless it has one just
// like it already: building a pen allocates, which a run of boxes or ellipses in one colour need
// not pay for at every step.
void UsePen(QPainter& p, const QColor& color, int width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
  // The style is checked too, so a painter left with Qt::NoPen (as PSet leaves it) gets a real pen
  // again.
  const QPen& now = p.pen();
  if (now.color() == color && now.width() == width && now.capStyle() == cap && now.joinStyle() == join &&
      now.style() == Qt::SolidLine)
    return;
  QPen pen(color, width);
  pen.setCapStyle(cap);
  pen.setJoinStyle(join);
  p.setPen(pen);
}

}  // namespace

// An empty path, a file the file layer refuses or bytes no reader can decode give an empty
// Picture. A picture that loads is converted to ARGB32.
Picture LoadPicture(const std::string& path) {
  if (path.empty()) return Picture();
  // Read by the file layer, which opens regular files alone and stops at the cap: a name from
  // the settings or from another user may be a named pipe or a device, which the picture reader
  // would wait on or read without end. The reader decodes the bytes, by what they hold.
  std::string bytes;
  if (!ReadFileBytes(path, bytes, kMaxPictureFileBytes)) return Picture();
  // fromRawData wraps the string's bytes without copying. This holds because `bytes` outlives the
  // buffer and the reader within this call.
  const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage image = reader.read();
  if (image.isNull()) return Picture();
  return Picture(image.convertToFormat(QImage::Format_ARGB32));
}

// The BMP is built in memory and handed whole to the file layer, whose empty result means success.
// The RGB32 conversion drops alpha.
bool SavePicture(const Picture& picture, const std::string& path) {
  if (picture.Empty() || path.empty()) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "bmp");
  if (!writer.write(picture.Image().convertToFormat(QImage::Format_RGB32))) return false;
  return SaveFileReplacing(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))
      .empty();
}

DrawingControl::DrawingControl(QWidget* widget, CanvasWidget* canvas) : Control(widget), canvas_(canvas) {
  canvas_->setOwner(this);
  canvas_->setMouseTracking(true);
  // The drawing (or the back colour alone) covers every pixel of the canvas: what lies under it,
  // a form's own background first, need not be painted as well.
  canvas_->setAttribute(Qt::WA_OpaquePaintEvent);
  // The drawing's picture is made when something is first drawn: most forms never draw, and a
  // blank surface paints its back colour alone.
}

// Detaching the owner keeps later paint and resize events of the canvas from reaching this
// control.
DrawingControl::~DrawingControl() {
  EndPainting();
  if (canvas_) {
    canvas_->setOwner(nullptr);
    canvas_->setAttribute(Qt::WA_OpaquePaintEvent, false);
  }
}

// Callers run Prepare first, so image_ is not null when the painter begins on it.
QPainter& DrawingControl::Painter() {
  if (!painter_) painter_ = std::make_unique<QPainter>();
  if (!painter_->isActive()) painter_->begin(&image_);
  return *painter_;
}

// This is const so that read-only queries such as Point and Image can end the painter before they
// read the image.
void DrawingControl::EndPainting() const {
  if (painter_ && painter_->isActive()) painter_->end();
}

QWidget* DrawingControl::ContainerWidget() const {
  return canvas_;
}

float DrawingControl::ScaleUnitsPerPixel() const {
  return scaleMode_ == vbPixels ? 1.0f : static_cast<float>(kTwipsPerPixel);
}

void DrawingControl::setScaleMode(int mode) {
  // Any mode other than pixels is taken as twips.
  scaleMode_ = mode == vbPixels ? vbPixels : vbTwips;
}

// Sizes follow the canvas widget, not image_, which may have grown larger than the canvas.
float DrawingControl::ScaleWidth() const {
  SyncCanvas();
  return static_cast<float>(canvas_->width()) * ScaleUnitsPerPixel();
}

float DrawingControl::ScaleHeight() const {
  SyncCanvas();
  return static_cast<float>(canvas_->height()) * ScaleUnitsPerPixel();
}

// Changing the back colour clears the drawing; a background picture is laid back on.
void DrawingControl::setBackColor(long color) {
  Control::setBackColor(color);
  Cls();
}

QColor DrawingControl::Resolve(long color) const {
  // kForeColor is a marker for whatever fore colour the control has now.
  return ToQColor(color == kForeColor ? ForeColor() : color);
}

// The image only ever grows: each side becomes the largest of the request, the current size and 1.
// Example: a 100x80 image asked for 120x50 becomes 120x80. New area gets the back colour, and the
// old drawing is copied over unless the surface is blank.
void DrawingControl::EnsureSize(int w, int h) {
  if (!image_.isNull() && w <= image_.width() && h <= image_.height()) return;
  EndPainting();
  QImage bigger(std::max({1, w, image_.width()}), std::max({1, h, image_.height()}), QImage::Format_RGB32);
  bigger.fill(ToQColor(BackColor()));
  if (!blank_) {
    QPainter p(&bigger);
    p.drawImage(0, 0, image_);
    p.end();
  }
  image_ = std::move(bigger);
}

// A blank surface needs no image, so it is grown only once something is drawn.
void DrawingControl::Resized(int w, int h) {
  if (!blank_) EnsureSize(w, h);
}

void DrawingControl::Prepare() {
  SyncCanvas();
  EnsureSize(canvas_->width(), canvas_->height());
}

// Inside onPaint the paint event itself shows the result, so asking for another update there would
// repaint without end.
void DrawingControl::Changed() {
  blank_ = false;
  if (!inPaint_ && canvas_) canvas_->update();
}

// Invert ignores the colour and flips the pixels under the shape. Xor combines the colour with the
// pixels, so drawing the same shape twice restores them.
void DrawingControl::Setup(QPainter& p) const {
  switch (drawMode_) {
    case vbInvert:
      p.setCompositionMode(QPainter::RasterOp_NotDestination);
      break;
    case vbXorPen:
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      break;
    default:
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      break;
  }
}

// A background picture that is RGB32 and at least as large as both the canvas and the image
// becomes the drawing itself, and is not painted onto a copy. QImage shares the pixels until one
// of the two is painted on. Example: a 640x480 picture qualifies for a 600x400 canvas and image,
// and a 500x400 one does not.
bool DrawingControl::TakePictureWhole() {
  SyncCanvas();
  const QImage& picture = picture_.Image();
  if (picture.format() != QImage::Format_RGB32 ||
      picture.width() < std::max(canvas_->width(), image_.width()) ||
      picture.height() < std::max(canvas_->height(), image_.height()))
    return false;
  EndPainting();
  image_ = picture;
  Changed();
  return true;
}

void DrawingControl::setPicture(const quilm::Picture& picture) {
  picture_ = picture;
  if (TakePictureWhole()) return;
  // Otherwise the picture is painted over the current drawing, after the image has grown to hold
  // both the canvas and the picture.
  Prepare();
  if (!picture.Empty()) EnsureSize(picture.Width(), picture.Height());
  QPainter& p = Painter();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!picture.Empty()) p.drawImage(0, 0, picture.Image());
  Changed();
}

quilm::Picture DrawingControl::Image() const {
  SyncCanvas();
  EndPainting();
  // A blank surface yields a fresh back-colour image of the canvas size.
  if (blank_) {
    QImage plain(std::max(1, canvas_->width()), std::max(1, canvas_->height()), QImage::Format_RGB32);
    plain.fill(ToQColor(BackColor()));
    return quilm::Picture(std::move(plain));
  }
  // The image is cropped to the canvas, since it may have grown beyond it.
  return quilm::Picture(image_.copy(0, 0, std::min(image_.width(), std::max(1, canvas_->width())),
                                    std::min(image_.height(), std::max(1, canvas_->height()))));
}

// The current position goes back to the top left. Without a background picture the surface just
// goes blank; with one, the image is refilled and the picture drawn again.
void DrawingControl::Cls() {
  currentX_ = currentY_ = 0;
  EndPainting();
  if (picture_.Empty()) {
    // Back to the back colour alone, at whatever size the surface has now.
    image_.fill(ToQColor(BackColor()));
    // Changed asks for the repaint but clears blank_, so blank_ is set again after it.
    Changed();
    blank_ = true;
    return;
  }
  if (TakePictureWhole()) return;
  Prepare();
  EndPainting();
  image_.fill(ToQColor(BackColor()));
  QPainter& p = Painter();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(0, 0, picture_.Image());
  Changed();
}

// The text's top sits at the current position, with its baseline one ascent below. The position
// then moves right by the text's advance, or to the left edge of the next line.
void DrawingControl::Print(const std::string& text, bool newLine) {
  Prepare();
  const QString s = ToQString(text);
  const QFontMetricsF fm(canvas_->font());
  const float x = ToPx(currentX_), y = ToPx(currentY_);
  {
    QPainter& p = Painter();
    Setup(p);
    p.setFont(canvas_->font());
    if (!fontTransparent_)
      p.fillRect(QRectF(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(BackColor()));
    p.setPen(Resolve(kForeColor));
    p.drawText(QPointF(x, y + fm.ascent()), s);
  }
  if (newLine) {
    currentX_ = 0;
    currentY_ += static_cast<float>(fm.height()) * ScaleUnitsPerPixel();
  } else {
    currentX_ += static_cast<float>(fm.horizontalAdvance(s)) * ScaleUnitsPerPixel();
  }
  Changed();
}

// Only CRLF separates lines. The widest line gives the width, converted to scale units.
float DrawingControl::TextWidth(const std::string& text) const {
  const QFontMetricsF fm(canvas_->font());
  float widest = 0;
  for (const auto& line : ToQString(text).split(QStringLiteral("\r\n")))
    widest = std::max(widest, static_cast<float>(fm.horizontalAdvance(line)));
  return widest * ScaleUnitsPerPixel();
}

float DrawingControl::TextHeight(const std::string& text) const {
  const QFontMetricsF fm(canvas_->font());
  // An empty string still counts as one line.
  const auto lines = ToQString(text).split(QStringLiteral("\r\n")).size();
  return static_cast<float>(fm.height() * static_cast<double>(lines)) * ScaleUnitsPerPixel();
}

void DrawingControl::Line(float x1, float y1, float x2, float y2, long color, int kind) {
  Prepare();
  const QColor c = Resolve(color);
  const float k = ScaleUnitsPerPixel();
  // Converts scale units to whole pixels, rounding to the nearest; in pixel mode k is 1.
  auto px = [k](float v) { return static_cast<int>(std::lround(v / k)); };
  const int px1 = px(x1), py1 = px(y1), px2 = px(x2), py2 = px(y2);
  QPainter& p = Painter();
  Setup(p);
  // Both corners belong to the box, whichever way round they are given.
  const QRect box(QPoint(std::min(px1, px2), std::min(py1, py2)),
                  QPoint(std::max(px1, px2), std::max(py1, py2)));
  // Example in pixels: Line(10, 20, 4, 5) gives the box from (4, 5) to (10, 20), 7 by 16 pixels.
  if (kind == kFilledBox) {
    p.fillRect(box, c);
  } else if (kind == kBox) {
    // With a solid fill style, the box is filled in the fill colour before the outline goes on
    // top.
    if (fillStyle_ == vbFSSolid) p.fillRect(box, ToQColor(fillColor_));
    UsePen(p, c, drawWidth_, Qt::SquareCap, Qt::MiterJoin);
    p.setBrush(Qt::NoBrush);
    // The outline covers both corner pixels and nothing beyond them.
    p.drawRect(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1));
  } else {
    // A run of lines in one pen (a received stroke) keeps the pen the painter already has.
    const Qt::PenCapStyle cap = drawWidth_ > 1 ? Qt::RoundCap : Qt::SquareCap;
    const QPen& now = p.pen();
    if (now.color() != c || now.width() != drawWidth_ || now.capStyle() != cap ||
        now.style() != Qt::SolidLine) {
      QPen pen(c, drawWidth_);
      pen.setCapStyle(cap);
      p.setPen(pen);
    }
    p.drawLine(px1, py1, px2, py2);
  }
  // The current position is left at the second end, so a following call can go on from there.
  currentX_ = x2;
  currentY_ = y2;
  Changed();
}

// Angles are in radians, counter-clockwise from three o'clock, and NaN for both draws the whole
// ellipse. A negative angle also draws the radius to that end; with both negative the sector is
// closed and filled like a pie.
void DrawingControl::Circle(float x, float y, float radius, long color, float start, float end,
                            float heightRatio) {
  // A negative, NaN or infinite radius or centre draws nothing and keeps the current position.
  if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(x) || !std::isfinite(y)) return;
  if (!(heightRatio >= 0) || !std::isfinite(heightRatio)) heightRatio = 1.0f;
  const double r = ToPx(radius);
  // The radius is the longer axis: across for flat ellipses, down for tall ones.
  const double rx = heightRatio <= 1.0f ? r : r / heightRatio;
  const double ry = heightRatio <= 1.0f ? r * heightRatio : r;
  const QRectF box(ToPx(x) - rx, ToPx(y) - ry, 2 * rx, 2 * ry);
  Prepare();
  QPainter& p = Painter();
  Setup(p);
  UsePen(p, Resolve(color), drawWidth_, Qt::SquareCap, Qt::BevelJoin);
  const bool whole = std::isnan(start) && std::isnan(end);
  if (whole) {
    p.setBrush(fillStyle_ == vbFSSolid ? QBrush(ToQColor(fillColor_)) : QBrush(Qt::NoBrush));
    p.drawEllipse(box);
  } else {
    const double kTwoPi = 6.283185307179586;
    double a = std::isnan(start) ? 0.0 : start;
    double b = std::isnan(end) ? kTwoPi : end;
    const bool radiusA = a < 0, radiusB = b < 0;
    a = std::fabs(a);
    b = std::fabs(b);
    // An end below the start wraps round: start 3 and end 1 give a span of 2π − 2, about 4.28.
    double span = b - a;
    if (span < 0) span += kTwoPi;
    // Qt counts arc angles in sixteenths of a degree, so π/2 becomes 1440.
    const int startQt = static_cast<int>(std::lround(a * 180.0 / 3.141592653589793 * 16.0));
    const int spanQt = static_cast<int>(std::lround(span * 180.0 / 3.141592653589793 * 16.0));
    if (radiusA && radiusB) {
      p.setBrush(fillStyle_ == vbFSSolid ? QBrush(ToQColor(fillColor_)) : QBrush(Qt::NoBrush));
      p.drawPie(box, startQt, spanQt);
    } else {
      p.drawArc(box, startQt, spanQt);
      const QPointF centre = box.center();
      // Screen y grows downward, so the sine is subtracted to keep the angles counter-clockwise.
      if (radiusA) p.drawLine(centre, QPointF(centre.x() + rx * std::cos(a), centre.y() - ry * std::sin(a)));
      if (radiusB) p.drawLine(centre, QPointF(centre.x() + rx * std::cos(b), centre.y() - ry * std::sin(b)));
    }
  }
  currentX_ = x;
  currentY_ = y;
  Changed();
}

// Positions are floored to the pixel they fall in. A wider pen draws a disc of that diameter
// centred on the pixel, leaving the painter with no pen.
void DrawingControl::PSet(float x, float y, long color) {
  Prepare();
  const int px = static_cast<int>(std::floor(ToPx(x))), py = static_cast<int>(std::floor(ToPx(y)));
  QPainter& p = Painter();
  Setup(p);
  if (drawWidth_ <= 1)
    p.fillRect(QRect(px, py, 1, 1), Resolve(color));
  else {
    p.setPen(Qt::NoPen);
    p.setBrush(Resolve(color));
    p.drawEllipse(QPointF(px + 0.5, py + 0.5), drawWidth_ / 2.0, drawWidth_ / 2.0);
  }
  currentX_ = x;
  currentY_ = y;
  Changed();
}

// Gives -1 for negative or NaN coordinates and for points outside the canvas or the image. A blank
// surface reports the back colour as it is shown.
long DrawingControl::Point(float x, float y) const {
  SyncCanvas();
  const float fx = std::floor(ToPx(x)), fy = std::floor(ToPx(y));
  if (!(fx >= 0 && fy >= 0)) return -1;
  EndPainting();
  const int px = static_cast<int>(fx), py = static_cast<int>(fy);
  if (px >= canvas_->width() || py >= canvas_->height()) return -1;
  if (blank_) return FromQColor(ToQColor(BackColor()));
  if (px >= image_.width() || py >= image_.height()) return -1;
  return FromQColor(image_.pixelColor(px, py));
}

void DrawingControl::PaintPicture(const quilm::Picture& picture, float x, float y, float w, float h, float sx,
                                  float sy, float sw, float sh) {
  if (picture.Empty()) return;
  const QImage& src = picture.Image();
  // The source part is measured in the picture's pixels when the surface draws in pixels, and in
  // twips otherwise, like the destination.
  const float k = ScaleUnitsPerPixel();
  // A negative source width or height takes the rest of the picture from sx or sy. Example in
  // pixels: a 100-pixel-wide picture with sx 10 and sw -1 gives a 90-pixel source. A negative
  // target size keeps the source size, unscaled.
  const QRectF source(sx / k, sy / k, sw < 0 ? src.width() - sx / k : sw / k,
                      sh < 0 ? src.height() - sy / k : sh / k);
  const QRectF target(ToPx(x), ToPx(y), w < 0 ? source.width() : ToPx(w), h < 0 ? source.height() : ToPx(h));
  Prepare();
  QPainter& p = Painter();
  Setup(p);
  p.drawImage(target, src, source);
  Changed();
}

// Prepare runs even without a callback. save and restore keep the callback's pen, brush and font
// from reaching later drawing calls. The draw mode is not applied here.
void DrawingControl::WithPainter(const std::function<void(QPainter&)>& draw) {
  Prepare();
  if (!draw) return;
  QPainter& p = Painter();
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setFont(canvas_->font());
  draw(p);
  p.restore();
  Changed();
}

// The drawing is shown first. Without AutoRedraw, onPaint then draws into the image, and the image
// is drawn once more so its result appears in this same paint.
void DrawingControl::PaintEvent(QPainter& p) {
  EndPainting();
  if (blank_)
    p.fillRect(QRect(0, 0, canvas_->width(), canvas_->height()), ToQColor(BackColor()));
  else
    p.drawImage(0, 0, image_);
  if (!autoRedraw_ && onPaint) {
    inPaint_ = true;
    onPaint();
    inPaint_ = false;
    EndPainting();
    p.drawImage(0, 0, image_);
  }
}

// When the drawing is the picture itself, their shared pixels are counted once.
long long DrawingControl::KeptBytesForTests() const {
  long long bytes = picture_.Image().sizeInBytes();
  if (image_.constBits() != picture_.Image().constBits()) bytes += image_.sizeInBytes();
  return bytes;
}

void CanvasWidget::paintEvent(QPaintEvent*) {
  // Without an owner nothing is painted.
  if (!owner_) return;
  QPainter p(this);
  owner_->PaintEvent(p);
}

void CanvasWidget::resizeEvent(QResizeEvent* event) {
  if (owner_) owner_->Resized(event->size().width(), event->size().height());
  QWidget::resizeEvent(event);
}

}  // namespace quilm
