// The program's logo: its word is drawn from outlines kept in the program, looks as the font
// draws it, and loads no font face of its own.
#include "platform/logo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRect>
#include <cstdlib>

namespace quilm {
namespace {

// The sky and the word as the font draws them: the reference the logo's word is held to (the
// quill, left of x 80, is not drawn).
QImage DrawnWithTheFont(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(24, 52, 110));
  sky.setColorAt(1, QColor(70, 130, 200));
  p.fillRect(image.rect(), sky);
  QFont font("Liberation Serif");
  font.setPixelSize(static_cast<int>(height * 0.55));
  font.setBold(true);
  font.setItalic(true);
  p.setFont(font);
  p.setPen(QColor(255, 255, 255));
  p.drawText(QRectF(80, 0, width - 88, height), Qt::AlignVCenter | Qt::AlignLeft, "Quilm");
  return image;
}

// Where the word's white ink is (right of the quill).
QRect Ink(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 80; x < image.width(); ++x)
      if (qRed(image.pixel(x, y)) > 160) ink |= QRect(x, y, 1, 1);
  return ink;
}

// The sizes the about box, the log-on dialog and the version window draw it at.
TEST(ProgramLogo, TheWordLooksAsTheFontDrawsIt) {
  for (const QSize size : {QSize(266, 88), QSize(273, 52), QSize(424, 32)}) {
    SCOPED_TRACE(size.height());
    const QImage ours = ProgramLogo(size.width(), size.height()).Image();
    const QImage font = DrawnWithTheFont(size.width(), size.height());
    ASSERT_EQ(ours.size(), size);
    const QRect a = Ink(ours), b = Ink(font);
    ASSERT_FALSE(b.isEmpty());
    EXPECT_LE(std::abs(a.left() - b.left()), 1);
    EXPECT_LE(std::abs(a.right() - b.right()), 1);
    EXPECT_LE(std::abs(a.top() - b.top()), 1);
    EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1);
    // Edges differ by the hinting of the font's glyphs, no more.
    long total = 0;
    int far = 0;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 80; x < size.width(); ++x) {
        const int d = std::abs(qRed(ours.pixel(x, y)) - qRed(font.pixel(x, y)));
        total += d;
        far += d > 96;
      }
    const int pixels = (size.width() - 80) * size.height();
    EXPECT_LT(static_cast<double>(total) / pixels, 1.5);
    EXPECT_LT(far, pixels / 200);
  }
}

bool SerifFaceMapped() {
  QFile maps("/proc/self/maps");
  return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("LiberationSerif");
}

// In a program of its own (another test may have drawn with the font): 0 when drawing the logo
// mapped no font file of the word's face.
int LogoCost() {
  if (SerifFaceMapped()) return 1;
  const Picture logo = ProgramLogo(273, 52);
  if (logo.Empty()) return 2;
  return SerifFaceMapped() ? 3 : 0;
}

TEST(ProgramLogoCost, DrawingTheLogoLoadsNoFontFace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _Exit: the leak check of a sanitized build at the end of the program is not this test's.
  EXPECT_EXIT(std::_Exit(LogoCost()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quilm
