#include "platform/logo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <iterator>

namespace quilm {
namespace {

// The logo's word, "Quilm", is artwork: the outlines of Liberation Serif Bold Italic 2.1.5 kept
// here, so that drawing the logo loads no font of its own (that face would be opened, with its
// engine and glyph cache, for the log-on dialog alone). `scripts/logo-outlines` writes them from
// the font file. Units are 1/4096 of the font's pixel size, from the pen's start on the baseline,
// y downwards. Steps: 0 move to x, y; 1 line to x, y; 2 curve (quadratic, as the font has them)
// through control x, y to x, y.
//
// The outlines are Font Software under the SIL Open Font License 1.1 (LICENSES/OFL-1.1.txt):
// Digitized data copyright (c) 2010 Google Corporation with Reserved Font Arimo, Tinos and Cousine.
// Copyright (c) 2012 Red Hat, Inc. with Reserved Font Name Liberation.
constexpr short kWordSteps[] = {
    0,     2842,  -1624, 2,     2842,  -1254, 2720,  -929,  2,     2598,  -604,  2367,  -373,  2,     2136,
    -142,  1820,  -40,   1,     1884,  58,    2,     2116,  426,   2332,  426,   2,     2374,  426,   2510,
    410,   1,     2536,  566,   2,     2448,  602,   2283,  633,   2,     2118,  664,   2014,  664,   2,
    1838,  664,   1712,  615,   2,     1586,  566,   1480,  459,   2,     1374,  352,   1186,  36,    2,
    878,   18,    641,   -124,  2,     404,   -266,  276,   -509,  2,     148,   -752,  148,   -1048, 2,
    148,   -1532, 344,   -1915, 2,     540,   -2298, 895,   -2505, 2,     1250,  -2712, 1712,  -2712, 2,
    2044,  -2712, 2301,  -2575, 2,     2558,  -2438, 2700,  -2189, 2,     2842,  -1940, 2842,  -1624, 0,
    2240,  -1686, 2,     2240,  -2066, 2088,  -2284, 2,     1936,  -2502, 1664,  -2502, 2,     1420,  -2502,
    1215,  -2302, 2,     1010,  -2102, 880,   -1723, 2,     750,   -1344, 750,   -970,  2,     750,   -594,
    898,   -380,  2,     1046,  -166,  1314,  -166,  2,     1564,  -166,  1770,  -364,  2,     1976,  -562,
    2108,  -934,  2,     2240,  -1306, 2240,  -1686, 0,     3658,  -432,  2,     3658,  -238,  3840,  -238,
    2,     3968,  -238,  4128,  -381,  2,     4288,  -524,  4358,  -694,  1,     4570,  -1880, 1,     5102,
    -1880, 1,     4806,  -182,  1,     5024,  -132,  1,     4998,  0,     1,     4290,  0,     1,     4306,
    -352,  2,     3996,  48,    3546,  48,    2,     3344,  48,    3230,  -61,   2,     3116,  -170,  3116,
    -374,  2,     3116,  -412,  3129,  -504,  2,     3142,  -596,  3340,  -1700, 1,     3108,  -1748, 1,
    3134,  -1880, 1,     3906,  -1880, 1,     3702,  -744,  2,     3658,  -514,  3658,  -432,  0,     5910,
    -180,  1,     6148,  -132,  1,     6126,  0,     1,     5340,  0,     1,     5640,  -1700, 1,     5458,
    -1748, 1,     5480,  -1880, 1,     6210,  -1880, 1,     5910,  -180,  0,     5742,  -2536, 2,     5742,
    -2666, 5833,  -2754, 2,     5924,  -2842, 6050,  -2842, 2,     6178,  -2842, 6267,  -2753, 2,     6356,
    -2664, 6356,  -2536, 2,     6356,  -2410, 6268,  -2319, 2,     6180,  -2228, 6050,  -2228, 2,     5922,
    -2228, 5832,  -2317, 2,     5742,  -2406, 5742,  -2536, 0,     7034,  -180,  1,     7272,  -132,  1,
    7250,  0,     1,     6464,  0,     1,     6936,  -2662, 1,     6754,  -2710, 1,     6776,  -2842, 1,
    7506,  -2842, 1,     7034,  -180,  0,     9952,  -1450, 2,     9952,  -1644, 9808,  -1644, 2,     9738,
    -1644, 9643,  -1564, 2,     9548,  -1484, 9473,  -1360, 2,     9398,  -1236, 9378,  -1126, 1,     9180,
    0,     1,     8646,  0,     1,     8850,  -1138, 2,     8894,  -1370, 8894,  -1450, 2,     8894,  -1644,
    8746,  -1644, 2,     8650,  -1644, 8528,  -1511, 2,     8406,  -1378, 8334,  -1188, 1,     8122,  0,
    1,     7590,  0,     1,     7886,  -1698, 1,     7708,  -1748, 1,     7734,  -1880, 1,     8390,  -1880,
    1,     8384,  -1544, 2,     8528,  -1740, 8690,  -1835, 2,     8852,  -1930, 9052,  -1930, 2,     9230,
    -1930, 9331,  -1825, 2,     9432,  -1720, 9434,  -1534, 2,     9716,  -1930, 10110, -1930, 2,     10286,
    -1930, 10390, -1819, 2,     10494, -1708, 10494, -1508, 2,     10494, -1434, 10460, -1244, 1,     10270,
    -180,  1,     10502, -132,  1,     10476, 0,     1,     9704,  0,     1,     9908,  -1138, 2,     9952,
    -1370, 9952,  -1450,
};
// The face's ascent and descent in the same units: the line the word is centred on.
constexpr double kWordAscent = 3650, kWordDescent = 886, kWordUnitsPerPixel = 4096;

const QPainterPath& WordOutline() {
  static const QPainterPath outline = [] {
    QPainterPath path;
    for (size_t i = 0; i < std::size(kWordSteps);) {
      const short* s = kWordSteps + i;
      if (s[0] == 2) {
        path.quadTo(s[1], s[2], s[3], s[4]);
        i += 5;
      } else {
        if (s[0] == 0)
          path.moveTo(s[1], s[2]);
        else
          path.lineTo(s[1], s[2]);
        i += 3;
      }
    }
    return path;
  }();
  return outline;
}

}  // namespace

Picture ProgramLogo(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(24, 52, 110));
  sky.setColorAt(1, QColor(70, 130, 200));
  p.fillRect(image.rect(), sky);
  // A quill across the left of the picture.
  QPainterPath feather;
  const qreal h = height;
  feather.moveTo(18, h - 10);
  feather.cubicTo(30, h * 0.45, 50, h * 0.15, 78, 8);
  feather.cubicTo(70, h * 0.35, 52, h * 0.6, 22, h - 12);
  feather.closeSubpath();
  p.setPen(QPen(QColor(250, 250, 255), 1.5));
  p.setBrush(QColor(235, 240, 250));
  p.drawPath(feather);
  p.drawLine(QPointF(14, h - 4), QPointF(60, h * 0.3));
  // The word at a font size of 55 % of the height, from x 80, its line centred and its baseline
  // on a whole pixel, where text of that font would stand.
  const double scale = static_cast<int>(h * 0.55) / kWordUnitsPerPixel;
  const double line = (kWordAscent + kWordDescent) * scale;
  p.translate(80, std::round((h - line) / 2 + kWordAscent * scale));
  p.scale(scale, scale);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255));
  p.drawPath(WordOutline());
  p.end();  // the picture takes the pixels as they are, not a copy
  return Picture(image);
}

Picture OkButtonPicture(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(24, 52, 110), 2));
  QFont font("Liberation Sans");
  font.setPixelSize(height - 6);
  font.setBold(true);
  p.setFont(font);
  p.drawText(image.rect(), Qt::AlignCenter, "OK");
  return Picture(image);
}

}  // namespace quilm
