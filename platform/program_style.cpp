#include "platform/program_style.h"

#include <algorithm>

#include <qdrawutil.h>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QThreadPool>

namespace quilm {

namespace {

// One of the style's own icons, asked of the style the first time it is drawn or measured.
class IconWhenDrawn : public QIconEngine {
 public:
  IconWhenDrawn(QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("quilm-when-drawn"); }
  QIconEngine* clone() const override { return new IconWhenDrawn(*this); }

 private:
  QIcon& Icon() {
    if (icon_.isNull() && style_) icon_ = style_->standardIcon(which_);
    return icon_;
  }

  QPointer<QStyle> style_;
  QStyle::StandardPixmap which_;
  QIcon icon_;
};

// The key under which QPixmap(path) finds a picture file it read before: "qt_pixmap", the path,
// the time and the size of the file (each number's bytes in hex, the lower digit first) and the
// kind of pixmap.
template <typename Number>
QString HexBytes(Number n) {
  static const char kDigits[] = "0123456789abcdef";
  QString hex;
  for (size_t i = 0; i < sizeof(Number); ++i) {
    const auto byte = static_cast<unsigned>((n >> (8 * i)) & 0xff);
    hex += QLatin1Char(kDigits[byte & 0xf]);
    hex += QLatin1Char(kDigits[byte >> 4]);
  }
  return hex;
}

// A picture file the style draws from, put where the style looks for it first: read by the
// toolkit's own reader for its format, where the style's own reading asks every plug-in first.
void KeepStylePicture(const QString& path, const char* format) {
  const QFileInfo info(path);
  const QString key = QStringLiteral("qt_pixmap") + info.absoluteFilePath() +
                      HexBytes(static_cast<unsigned>(info.lastModified().toSecsSinceEpoch())) +
                      HexBytes(static_cast<quint64>(info.size())) + HexBytes(0u);
  QPixmap kept;
  if (QPixmapCache::find(key, &kept)) return;
  QImageReader reader(path, format);
  reader.setAutoDetectImageFormat(false);
  const QImage image = reader.read();
  if (!image.isNull()) QPixmapCache::insert(key, QPixmap::fromImage(image));
}

// A check box's square filled as the Fusion style fills it: `base`, a little darker at the top,
// going over into `base` within the first 15 % of the height (from the middle of the top line
// to the middle of the bottom one). Each row of pixels in its own colour, the square drawn
// with the style's smoothing, so that its edges and corners come out as the style's.
void FillCheckSquare(QPainter& painter, const QRect& square, const QColor& base) {
  const int span = square.height() - 2;
  if (span <= 0) return;
  const QColor top = base.darker(115);
  const QRectF shape = QRectF(square.adjusted(0, 0, -1, -1)).translated(0.5, 0.5);
  for (int row = 0; row < square.height(); ++row) {
    const double t = std::clamp(static_cast<double>(row) / span, 0.0, 1.0) / 0.15;
    QColor c = base;
    if (t < 1)
      c = QColor::fromRgbF(static_cast<float>(top.redF() + (base.redF() - top.redF()) * t),
                           static_cast<float>(top.greenF() + (base.greenF() - top.greenF()) * t),
                           static_cast<float>(top.blueF() + (base.blueF() - top.blueF()) * t));
    painter.save();
    painter.setClipRect(QRect(square.left(), square.top() + row, square.width(), 1), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c);
    painter.drawRect(shape);
    painter.restore();
  }
}

constexpr char kGroupBoxPicture[] = ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";

// A frame with a caption, drawn with its line through the middle of the caption and broken
// around it, the caption a little in from the left corner: the layouts place a frame's first
// controls just below its caption, where the Fusion style would draw the line, below the
// caption's full height (and, in a frame without a caption, a few pixels down).
bool FrameWithLine(const QStyleOptionComplex* option) {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  return box && !(box->features & QStyleOptionFrame::Flat) &&
         !(box->subControls & QStyle::SC_GroupBoxCheckBox);
}
constexpr int kCaptionIndent = 6;
constexpr int kCaptionNearer = 2;

class ProgramStyle : public QProxyStyle {
 public:
  explicit ProgramStyle(QStyle* style)
      : QProxyStyle(style),
        fusion_(style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    // Every menu bar asks for its extension button's arrow when it is made; the button shows
    // only when the menus do not fit.
    if (!option &&
        (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton))
      return QIcon(new IconWhenDrawn(baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
  }

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    // A check box's or option button's caption starts a little nearer its mark than the style
    // sets it, as the windows' layouts (whose captions end close to the next control) expect.
    if (fusion_ && (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing))
      return std::max(2, value - kCaptionNearer);
    return value;
  }

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override {
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    if (control != CC_GroupBox || !fusion_ || !FrameWithLine(option)) return rect;
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (sub == SC_GroupBoxLabel && !box->text.isEmpty() &&
        !(box->textAlignment & (Qt::AlignHCenter | Qt::AlignRight)))
      rect.translate(kCaptionIndent, 0);
    if (sub == SC_GroupBoxFrame) {
      rect = box->rect;
      if (!box->text.isEmpty())
        rect.setTop(QProxyStyle::subControlRect(control, option, SC_GroupBoxLabel, widget).center().y());
    }
    return rect;
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    if (control == CC_GroupBox && fusion_ && painter && FrameWithLine(option)) {
      DrawFrame(*qstyleoption_cast<const QStyleOptionGroupBox*>(option), painter, widget);
      return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    // The frame of every group box (a Frame control) is drawn from this picture.
    if (element == PE_FrameGroupBox) KeepStylePicture(QString::fromLatin1(kGroupBoxPicture), "png");
    // The Fusion style fills a check box's square with a gradient of its base colour, and the
    // toolkit keeps a 12 kB colour table of every gradient it has drawn (up to 60): the format
    // bar's sixteen colour boxes, each its own colour, held 190 kB. The square's inside is
    // filled here as the style would, and the style draws its frame and mark over it with a
    // clear base, one gradient for every box.
    if (element == PE_IndicatorCheckBox && fusion_ && painter &&
        !(option->state & (State_Sunken | State_NoChange))) {
      if (const auto* box = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        const QColor base = option->palette.base().color();
        if (base.alpha() == 255) {
          FillCheckSquare(*painter, option->rect, base);
          QStyleOptionButton clear(*box);
          clear.palette.setColor(QPalette::Base, Qt::transparent);
          QProxyStyle::drawPrimitive(element, &clear, painter, widget);
          return;
        }
      }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

 private:
  // The frame from the style's own picture, as the style draws it, with its top at the caption's
  // middle and without the caption's place; then the caption, as the style draws it.
  void DrawFrame(const QStyleOptionGroupBox& box, QPainter* painter, const QWidget* widget) const {
    const QRect label = proxy()->subControlRect(CC_GroupBox, &box, SC_GroupBoxLabel, widget);
    const QRect frame = proxy()->subControlRect(CC_GroupBox, &box, SC_GroupBoxFrame, widget);
    QRegion drawn(frame);
    if (!box.text.isEmpty()) drawn -= QRegion(label.adjusted(-2, 0, 2, 0));
    KeepStylePicture(QString::fromLatin1(kGroupBoxPicture), "png");
    const QPixmap picture(QString::fromLatin1(kGroupBoxPicture));
    // One rectangle of what may be drawn at a time. Under a clip of one rectangle the toolkit
    // scales and blends the picture's pieces here; under a clip of many (the caption's place, a
    // partial update) it blends them row by row and hands a tall blend to its pool's threads,
    // waiting for them: at the user's limit of processes no thread can be made and that wait
    // never ends.
    if (painter->hasClipping()) drawn &= painter->clipRegion();
    const QPaintEngine* engine = painter->paintEngine();
    const QTransform device = painter->deviceTransform();
    if (engine && !engine->systemClip().isEmpty() && device.type() <= QTransform::TxTranslate)
      drawn &= engine->systemClip().translated(-qRound(device.dx()), -qRound(device.dy()));
    for (const QRect& part : drawn) {
      painter->save();
      painter->setClipRect(part, Qt::IntersectClip);
      qDrawBorderPixmap(painter, frame, QMargins(6, 6, 6, 6), picture);
      painter->restore();
    }
    if (box.text.isEmpty()) return;
    painter->save();
    painter->setPen(QPen(box.palette.windowText(), 1));
    int alignment = static_cast<int>(box.textAlignment);
    if (!proxy()->styleHint(SH_UnderlineShortcut, &box, widget)) alignment |= Qt::TextHideMnemonic;
    proxy()->drawItemText(painter, label, Qt::TextShowMnemonic | Qt::AlignLeft | alignment, box.palette,
                          box.state & State_Enabled, box.text, QPalette::NoRole);
    painter->restore();
  }

  bool fusion_;
};

}  // namespace

void UseProgramStyle() {
  static bool done = false;
  if (done) return;
  done = true;
  // The style the application chose (the desktop's, or the one named on the command line)
  // goes on drawing everything.
  QApplication::setStyle(new ProgramStyle(QApplication::style()));
  // The toolkit spreads a large fill (a tall scroll bar's groove, a group box's frame) over the
  // threads of the global pool, starting as many as the machine has cores, with a stack and an
  // allocator arena each (4 to 8 of them, about 45 kB a thread, after log-on under X). One
  // thread does the parts in turn; the program uses the pool for nothing else. (The programs
  // make that thread at their start and keep it: platform/drawing_thread.h.)
  QThreadPool::globalInstance()->setMaxThreadCount(1);
}

}  // namespace quilm
