// Drawing on picture boxes, read back pixel by pixel.
#include "platform/picture_box.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "platform/colors.h"
#include "platform/form.h"
#include "platform/qt_text.h"

namespace quilm {
namespace {

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    box.setScaleMode(vbPixels);
    box.Move(0, 0, 1200, 900);  // twips on a twips form: 80 x 60 pixels
    box.setBackColor(vbWhite);
  }
  FormHolder<Form> form;
  PictureBox box{*form};
};

TEST_F(Drawing, LinesBoxesAndFilledBoxesCoverExactlyTheirPixels) {
  box.Line(10, 10, 20, 15, vbRed, kFilledBox);
  EXPECT_EQ(box.Point(10, 10), vbRed);
  EXPECT_EQ(box.Point(20, 15), vbRed);
  EXPECT_EQ(box.Point(21, 15), vbWhite);
  EXPECT_EQ(box.Point(15, 16), vbWhite);
  // Given from the far corner, a box still covers both corners and nothing beyond them.
  box.Line(20, 25, 10, 20, vbRed, kFilledBox);
  EXPECT_EQ(box.Point(10, 20), vbRed);
  EXPECT_EQ(box.Point(20, 25), vbRed);
  EXPECT_EQ(box.Point(21, 26), vbWhite);
  box.Line(75, 20, 65, 12, vbBlue, kBox);
  EXPECT_EQ(box.Point(65, 12), vbBlue);
  EXPECT_EQ(box.Point(75, 20), vbBlue);
  EXPECT_EQ(box.Point(64, 11), vbWhite);

  box.Line(30, 30, 40, 40, vbBlue, kBox);
  EXPECT_EQ(box.Point(30, 30), vbBlue);
  EXPECT_EQ(box.Point(40, 40), vbBlue);
  EXPECT_EQ(box.Point(35, 30), vbBlue);
  EXPECT_EQ(box.Point(35, 35), vbWhite);  // the inside stays while FillStyle is transparent
  EXPECT_EQ(box.Point(41, 41), vbWhite);

  box.setFillStyle(vbFSSolid);
  box.setFillColor(vbGreen);
  box.Line(50, 30, 60, 40, vbBlue, kBox);
  EXPECT_EQ(box.Point(55, 35), vbGreen);
  EXPECT_EQ(box.Point(50, 35), vbBlue);

  box.setForeColor(vbBlack);
  box.Line(0, 50, 70, 50);
  EXPECT_EQ(box.Point(35, 50), vbBlack);
  EXPECT_EQ(box.CurrentX(), 70);
}

TEST_F(Drawing, CirclesArcsPointsAndTheScreenSizedEdges) {
  box.Circle(40, 30, 10, vbRed);
  EXPECT_EQ(box.Point(50, 30), vbRed);
  EXPECT_EQ(box.Point(40, 30), vbWhite);
  // A flat ellipse: the radius runs across, the height is the radius times the ratio.
  box.Cls();
  box.Circle(40, 30, 20, vbBlue, kNoAngle, kNoAngle, 0.5f);
  EXPECT_EQ(box.Point(60, 30), vbBlue);
  EXPECT_EQ(box.Point(40, 20), vbBlue);
  EXPECT_EQ(box.Point(40, 11), vbWhite);
  // A ratio of 0 is as flat as it gets: a line across.
  box.Cls();
  box.Circle(40, 30, 10, vbBlue, kNoAngle, kNoAngle, 0.0f);
  EXPECT_EQ(box.Point(35, 30), vbBlue);
  EXPECT_EQ(box.Point(35, 32), vbWhite);
  // The upper half only: angles counter-clockwise from 3 o'clock.
  box.Cls();
  box.Circle(40, 30, 10, vbRed, 0.0f, 3.15f);
  EXPECT_EQ(box.Point(40, 20), vbRed);
  EXPECT_EQ(box.Point(40, 40), vbWhite);

  box.PSet(3, 4, vbGreen);
  EXPECT_EQ(box.Point(3, 4), vbGreen);
  EXPECT_EQ(box.Point(-1, 4), -1);
  EXPECT_EQ(box.Point(80, 4), -1);
  EXPECT_EQ(box.Point(79, 59), vbWhite);
}

TEST_F(Drawing, ClsPrintAndTwipsScale) {
  box.setForeColor(vbBlack);
  box.Print("Hello");
  EXPECT_GT(box.CurrentY(), 0);
  EXPECT_EQ(box.CurrentX(), 0);
  bool inked = false;
  for (int x = 0; x < 40 && !inked; ++x)
    for (int y = 0; y < 20 && !inked; ++y) inked = box.Point(x, y) != vbWhite;
  EXPECT_TRUE(inked);
  EXPECT_GT(box.TextWidth("Hello"), box.TextWidth("H"));

  box.Cls();
  EXPECT_EQ(box.CurrentY(), 0);
  for (int x = 0; x < 40; ++x) ASSERT_EQ(box.Point(x, 5), vbWhite);

  box.setScaleMode(vbTwips);
  EXPECT_EQ(box.ScaleWidth(), 1200);
  box.PSet(150, 300, vbRed);  // pixel (10, 20)
  EXPECT_EQ(box.Point(150, 300), vbRed);
  box.setScaleMode(vbPixels);
  EXPECT_EQ(box.Point(10, 20), vbRed);
}

TEST_F(Drawing, InvertModeAndPaintPictureFromAFileAndBack) {
  box.setDrawMode(vbInvert);
  box.Line(0, 0, 9, 9, vbBlack, kFilledBox);
  EXPECT_EQ(box.Point(5, 5), vbBlack);  // white inverted
  box.Line(0, 0, 9, 9, vbBlack, kFilledBox);
  EXPECT_EQ(box.Point(5, 5), vbWhite);  // and back
  box.setDrawMode(vbCopyPen);

  QTemporaryDir dir;
  QImage source(4, 2, QImage::Format_RGB32);
  source.fill(QColor(0, 0, 255));
  source.setPixelColor(3, 1, QColor(0, 255, 0));
  const std::string bmp = FromQString(dir.path()) + "/tile.bmp";
  ASSERT_TRUE(source.save(ToQString(bmp), "BMP"));
  const Picture tile = LoadPicture(bmp);
  ASSERT_FALSE(tile.Empty());
  EXPECT_EQ(tile.Width(), 4);

  box.PaintPicture(tile, 20, 20);
  EXPECT_EQ(box.Point(20, 20), vbBlue);
  EXPECT_EQ(box.Point(23, 21), vbGreen);
  box.PaintPicture(tile, 30, 30, 8, 4);  // stretched twice
  EXPECT_EQ(box.Point(37, 33), vbGreen);
  EXPECT_EQ(box.Point(35, 31), vbBlue);

  const std::string saved = FromQString(dir.path()) + "/saved.BMP";
  ASSERT_TRUE(SavePicture(box.Image(), saved));
  const Picture back = LoadPicture(saved);
  ASSERT_EQ(back.Width(), 80);
  EXPECT_EQ(FromQColor(back.Image().pixelColor(23, 21)), vbGreen);

  EXPECT_TRUE(LoadPicture(FromQString(dir.path()) + "/missing.bmp").Empty());
  EXPECT_TRUE(LoadPicture(saved + "x").Empty());
  EXPECT_FALSE(SavePicture(box.Image(), FromQString(dir.path()) + "/no/such/folder/x.bmp"));
}

TEST_F(Drawing, ThePictureIsWhatClsReturnsTo) {
  QImage red(2, 2, QImage::Format_RGB32);
  red.fill(Qt::red);
  box.setPicture(Picture(red));
  box.PSet(10, 10, vbBlue);
  box.Cls();
  EXPECT_EQ(box.Point(1, 1), vbRed);
  EXPECT_EQ(box.Point(10, 10), vbWhite);
  box.setPicture(Picture());
  box.Cls();
  EXPECT_EQ(box.Point(1, 1), vbWhite);
}

// What the surface shows on the screen, painted as the window system asks for it.
QImage Shown(PictureBox& box) {
  return box.Widget()->grab().toImage();
}

TEST_F(Drawing, ASurfaceThatGrowsKeepsItsDrawingAndItsBackColourAllOver) {
  form->Show();
  // Blank while it grows (a window made larger): its back colour everywhere.
  box.Move(0, 0, 2400, 1800);  // 160 x 120 pixels
  EXPECT_EQ(box.Point(150, 110), vbWhite);
  ASSERT_EQ(box.Image().Width(), 160);
  EXPECT_EQ(FromQColor(box.Image().Image().pixelColor(150, 110)), vbWhite);
  EXPECT_EQ(FromQColor(Shown(box).pixelColor(150, 110)), vbWhite);
  box.setBackColor(vbYellow);
  EXPECT_EQ(FromQColor(Shown(box).pixelColor(150, 110)), vbYellow);
  EXPECT_EQ(box.Point(150, 110), vbYellow);

  // Drawn on, then grown again: the drawing stays where it was, the new part is back colour.
  box.PSet(150, 110, vbRed);
  box.Move(0, 0, 3600, 2700);  // 240 x 180 pixels
  EXPECT_EQ(box.Point(150, 110), vbRed);
  EXPECT_EQ(box.Point(230, 170), vbYellow);
  const QImage shown = Shown(box);
  EXPECT_EQ(FromQColor(shown.pixelColor(150, 110)), vbRed);
  EXPECT_EQ(FromQColor(shown.pixelColor(230, 170)), vbYellow);
  EXPECT_EQ(box.Image().Width(), 240);

  // Cleared, it is blank again at its whole size.
  box.Cls();
  EXPECT_EQ(box.Point(150, 110), vbYellow);
  EXPECT_EQ(FromQColor(Shown(box).pixelColor(230, 170)), vbYellow);
  EXPECT_EQ(box.Point(240, 10), -1);
}

// A logo drawn to its box's size is held once: the box's drawing is the picture's own pixels
// until something is drawn over them, which leaves the picture as it was.
TEST_F(Drawing, APictureThatCoversTheBoxIsHeldOnce) {
  form->Show();
  QImage logo(80, 60, QImage::Format_RGB32);
  logo.fill(Qt::red);
  const long long one = logo.sizeInBytes();
  box.setPicture(Picture(logo));
  EXPECT_EQ(box.KeptBytesForTests(), one);
  EXPECT_EQ(box.Point(79, 59), vbRed);
  EXPECT_EQ(FromQColor(Shown(box).pixelColor(70, 50)), vbRed);

  box.PSet(5, 5, vbBlue);
  EXPECT_EQ(box.Point(5, 5), vbBlue);
  EXPECT_EQ(FromQColor(Shown(box).pixelColor(5, 5)), vbBlue);
  EXPECT_EQ(FromQColor(box.Picture().Image().pixelColor(5, 5)), vbRed) << "the picture is untouched";
  EXPECT_EQ(FromQColor(logo.pixelColor(5, 5)), vbRed);
  box.Cls();
  EXPECT_EQ(box.Point(5, 5), vbRed);
  EXPECT_EQ(box.KeptBytesForTests(), one) << "back to the picture alone";

  // A picture smaller than the box, or one that can be seen through, goes into a drawing of
  // the box's own over its back colour.
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
    SCOPED_TRACE(format);
    QImage part(format == QImage::Format_RGB32 ? 40 : 80, 60, format);
    part.fill(Qt::green);
    box.setPicture(Picture(part));
    box.Cls();
    EXPECT_EQ(box.KeptBytesForTests(), part.sizeInBytes() + one);
    EXPECT_EQ(box.Point(10, 10), vbGreen);
    EXPECT_EQ(box.Point(79, 59), format == QImage::Format_RGB32 ? vbWhite : vbGreen);
  }
}

TEST(ImageControl, ShowsAPictureAndIsClearedByAnEmptyOne) {
  FormHolder<Form> form;
  Image image(*form);
  QImage pic(7, 5, QImage::Format_RGB32);
  pic.fill(Qt::blue);
  image.setPicture(Picture(pic));
  EXPECT_EQ(image.Widget()->size(), QSize(7, 5));  // without Stretch it takes the picture's size
  image.setPicture(Picture());
  EXPECT_TRUE(image.Picture().Empty());
}

}  // namespace
}  // namespace quilm
