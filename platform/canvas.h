#pragma once
// Drawing surfaces: pictures in memory and the persistent drawing that forms and picture boxes
// share (Cls, Print, Line, Circle, PSet, Point, PaintPicture). Coordinates are in the surface's
// own scale: twips (15 to the pixel) or pixels. One painter stays open on the drawing between
// calls, so a run of small drawing steps (a received whiteboard stroke is one line per point)
// does not pay for opening a painter at each step; it is closed before the drawing is shown,
// read, copied or resized.
#include <QImage>
#include <QWidget>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/control.h"

class QPainter;

namespace quilm {

enum ScaleModeKind { vbTwips = 1, vbPixels = 3 };
enum DrawModeKind { vbInvert = 6, vbXorPen = 7, vbCopyPen = 13 };
enum FillStyleKind { vbFSSolid = 0, vbFSTransparent = 1 };
// A line, its box outline ("B") or a box filled with the line's colour ("BF").
enum LineKind { kLineOnly = 0, kBox = 1, kFilledBox = 2 };

// Passed for a colour argument: use the surface's ForeColor.
constexpr long kForeColor = -1;
constexpr float kNoAngle = std::numeric_limits<float>::quiet_NaN();

// A picture in memory: loaded from a file or taken from a drawing. Sizes are in pixels.
class Picture {
 public:
  Picture() = default;
  explicit Picture(QImage image) : image_(std::move(image)) {}
  bool Empty() const { return image_.isNull(); }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

// BMP, JPG, GIF (and whatever else the platform reads), by what the file holds; an empty
// picture when the file is missing, is not a regular file, holds more than
// kMaxPictureFileBytes or is not a picture.
inline constexpr long long kMaxPictureFileBytes = 64LL << 20;
Picture LoadPicture(const std::string& path);
// Writes a Windows bitmap whatever the file's extension, through a new file that replaces an
// old one only once it is complete; false when the file cannot be written (an old one stays).
bool SavePicture(const Picture& picture, const std::string& path);

class CanvasWidget;

class DrawingControl : public Control {
 public:
  // `widget` is the control's widget; `canvas` the widget that shows the drawing (the same for a
  // picture box, the client area for a form).
  DrawingControl(QWidget* widget, CanvasWidget* canvas);
  ~DrawingControl() override;

  QWidget* ContainerWidget() const override;
  float ScaleUnitsPerPixel() const override;
  float MouseUnitsPerPixel() const override { return ScaleUnitsPerPixel(); }

  int ScaleMode() const { return scaleMode_; }
  void setScaleMode(int mode);
  float ScaleWidth() const;
  float ScaleHeight() const;
  bool AutoRedraw() const { return autoRedraw_; }
  void setAutoRedraw(bool on) { autoRedraw_ = on; }
  void setBackColor(long color) override;  // clears the drawing, as the platform does

  float CurrentX() const { return currentX_; }
  float CurrentY() const { return currentY_; }
  void setCurrentX(float x) { currentX_ = x; }
  void setCurrentY(float y) { currentY_ = y; }
  long FillColor() const { return fillColor_; }
  void setFillColor(long color) { fillColor_ = color; }
  int FillStyle() const { return fillStyle_; }
  void setFillStyle(int style) { fillStyle_ = style; }
  int DrawWidth() const { return drawWidth_; }
  void setDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }
  int DrawMode() const { return drawMode_; }
  void setDrawMode(int mode) { drawMode_ = mode; }
  bool FontTransparent() const { return fontTransparent_; }
  void setFontTransparent(bool on) { fontTransparent_ = on; }

  // The background picture: drawn at the top left, and what Cls returns to.
  const quilm::Picture& Picture() const { return picture_; }
  void setPicture(const quilm::Picture& picture);
  // The whole drawing as it stands.
  quilm::Picture Image() const;

  void Cls();
  // Prints at (CurrentX, CurrentY) in the font and ForeColor; with newLine the position moves to
  // the start of the next line, otherwise to the end of the text.
  void Print(const std::string& text, bool newLine = true);
  float TextWidth(const std::string& text) const;
  float TextHeight(const std::string& text) const;
  void Line(float x1, float y1, float x2, float y2, long color = kForeColor, int kind = kLineOnly);
  // A circle, an ellipse (heightRatio = height / width; 0 is flat) or an arc; angles in radians
  // counter-clockwise from 3 o'clock; a negative angle also draws the radius to that end.
  void Circle(float x, float y, float radius, long color = kForeColor, float start = kNoAngle,
              float end = kNoAngle, float heightRatio = 1.0f);
  void PSet(float x, float y, long color = kForeColor);
  // The colour at a point, -1 outside the drawing.
  long Point(float x, float y) const;
  // Copies the picture (or its part sx, sy, sw, sh) to x, y, stretched to w, h when given
  // (a negative size means the picture's own).
  void PaintPicture(const quilm::Picture& picture, float x, float y, float w = -1, float h = -1, float sx = 0,
                    float sy = 0, float sw = -1, float sh = -1);
  // Owner drawing with a painter over the persistent drawing, in pixels.
  void WithPainter(const std::function<void(QPainter&)>& draw);

  // Raised when the surface must be redrawn and AutoRedraw is off.
  std::function<void()> onPaint;

  // The bytes of pixels the surface holds (its drawing and its background picture, counted once
  // where they are the same pixels).
  long long KeptBytesForTests() const;

 protected:
  CanvasWidget* Canvas() const { return canvas_; }
  // Lets a form place its client area before the drawing is measured or used.
  virtual void SyncCanvas() const {}

 private:
  friend class CanvasWidget;
  void EnsureSize(int w, int h);
  // The widget grew or shrank: a drawing grows with it; a blank one waits until it is drawn on.
  void Resized(int w, int h);
  void Prepare();
  void Changed();
  // The painter open on the drawing, opened when needed; EndPainting closes it.
  QPainter& Painter();
  // An opaque background picture that covers the whole drawing is all the drawing shows: the
  // drawing takes the picture's pixels as they are, held once (a logo drawn to its box's size),
  // until something is drawn over them. False, and nothing done, for any other picture.
  bool TakePictureWhole();
  void EndPainting() const;
  float ToPx(float units) const { return units / ScaleUnitsPerPixel(); }
  QColor Resolve(long color) const;
  void Setup(QPainter& p) const;
  void PaintEvent(QPainter& p);

  CanvasWidget* canvas_;
  QImage image_;
  mutable std::unique_ptr<QPainter> painter_;
  quilm::Picture picture_;
  int scaleMode_ = vbTwips;
  bool autoRedraw_ = false;
  float currentX_ = 0, currentY_ = 0;
  long fillColor_ = 0;
  int fillStyle_ = vbFSTransparent;
  int drawWidth_ = 1;
  int drawMode_ = vbCopyPen;
  bool fontTransparent_ = true;
  bool inPaint_ = false;
  // Nothing but the back colour: such a surface is not kept at the widget's size (a large
  // window would fill and copy its whole area at every step of growing) until it is drawn on.
  bool blank_ = true;
};

// The widget that shows a DrawingControl's persistent drawing.
class CanvasWidget : public QWidget {
 public:
  explicit CanvasWidget(QWidget* parent) : QWidget(parent) {}
  void setOwner(DrawingControl* owner) { owner_ = owner; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  DrawingControl* owner_ = nullptr;
};

}  // namespace quilm
