#include "platform/program_style.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>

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

class ProgramStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    // Every menu bar asks for its extension button's arrow when it is made; the button shows
    // only when the menus do not fit.
    if (!option &&
        (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton))
      return QIcon(new IconWhenDrawn(baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    // The frame of every group box (a Frame control) is drawn from this picture.
    if (element == PE_FrameGroupBox)
      KeepStylePicture(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"),
                       "png");
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

}  // namespace

void UseProgramStyle() {
  static bool done = false;
  if (done) return;
  done = true;
  // The style the application chose (the desktop's, or the one named on the command line)
  // goes on drawing everything.
  QApplication::setStyle(new ProgramStyle(QApplication::style()));
}

}  // namespace quilm
