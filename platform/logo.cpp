#include "platform/logo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <iterator>

namespace quilm {
namespace {

// The logo's word, "Quilm", is artwork: the outlines of Liberation Serif Bold Italic (SIL Open
// Font License) kept here, so that drawing the logo loads no font of its own (that face would be
// opened, with its engine and glyph cache, for the log-on dialog alone). Units are 1/4096 of the
// font's pixel size, from the pen's start on the baseline, y downwards. Steps: 0 move to x, y;
// 1 line to x, y; 2 curve (quadratic, as the font has them) through control x, y to x, y.
constexpr short kWordSteps[] = {
    0, 2842, -1624, 2, 2842, -1384, 2784, -1140, 2, 2726, -896, 2603, -681, 2, 2480, -466, 2286,
    -297, 2, 2092, -128, 1820, -40, 1, 1884, 58, 2, 1952, 166, 2015, 237, 2, 2078, 308, 2134, 350,
    2, 2190, 392, 2239, 409, 2, 2288, 426, 2332, 426, 2, 2384, 426, 2430, 420, 2, 2476, 414, 2510,
    410, 1, 2536, 566, 2, 2498, 582, 2436, 599, 2, 2374, 616, 2302, 630, 2, 2230, 644, 2155, 654, 2,
    2080, 664, 2014, 664, 2, 1866, 664, 1758, 631, 2, 1650, 598, 1563, 532, 2, 1476, 466, 1401, 367,
    2, 1326, 268, 1246, 136, 1, 1186, 36, 2, 948, 22, 756, -64, 2, 564, -150, 429, -293, 2, 294,
    -436, 221, -629, 2, 148, -822, 148, -1048, 2, 148, -1274, 193, -1485, 2, 238, -1696, 327, -1881,
    2, 416, -2066, 549, -2219, 2, 682, -2372, 855, -2481, 2, 1028, -2590, 1243, -2651, 2, 1458,
    -2712, 1712, -2712, 2, 1970, -2712, 2178, -2631, 2, 2386, -2550, 2534, -2405, 2, 2682, -2260,
    2762, -2060, 2, 2842, -1860, 2842, -1624, 0, 2240, -1686, 2, 2240, -1872, 2202, -2022, 2, 2164,
    -2172, 2091, -2279, 2, 2018, -2386, 1910, -2444, 2, 1802, -2502, 1664, -2502, 2, 1510, -2502,
    1382, -2429, 2, 1254, -2356, 1152, -2235, 2, 1050, -2114, 975, -1957, 2, 900, -1800, 850, -1630,
    2, 800, -1460, 775, -1289, 2, 750, -1118, 750, -970, 2, 750, -786, 787, -638, 2, 824, -490, 895,
    -385, 2, 966, -280, 1071, -223, 2, 1176, -166, 1314, -166, 2, 1470, -166, 1599, -237, 2, 1728,
    -308, 1831, -428, 2, 1934, -548, 2011, -704, 2, 2088, -860, 2139, -1028, 2, 2190, -1196, 2215,
    -1367, 2, 2240, -1538, 2240, -1686, 0, 3658, -432, 2, 3658, -238, 3840, -238, 2, 3908, -238,
    3984, -279, 2, 4060, -320, 4132, -385, 2, 4204, -450, 4264, -531, 2, 4324, -612, 4358, -694, 1,
    4570, -1880, 1, 5102, -1880, 1, 4806, -182, 1, 5024, -132, 1, 4998, 0, 1, 4290, 0, 1, 4306,
    -352, 2, 4154, -156, 3967, -54, 2, 3780, 48, 3546, 48, 2, 3452, 48, 3374, 23, 2, 3296, -2, 3238,
    -54, 2, 3180, -106, 3148, -186, 2, 3116, -266, 3116, -374, 2, 3116, -398, 3121, -443, 2, 3126,
    -488, 3134, -541, 2, 3142, -594, 3152, -650, 2, 3162, -706, 3170, -752, 1, 3340, -1700, 1, 3108,
    -1748, 1, 3134, -1880, 1, 3906, -1880, 1, 3702, -744, 2, 3694, -702, 3686, -656, 2, 3678, -610,
    3672, -568, 2, 3666, -526, 3662, -490, 2, 3658, -454, 3658, -432, 0, 5910, -180, 1, 6148, -132,
    1, 6126, 0, 1, 5340, 0, 1, 5640, -1700, 1, 5458, -1748, 1, 5480, -1880, 1, 6210, -1880, 1, 5910,
    -180, 0, 5742, -2536, 2, 5742, -2600, 5766, -2656, 2, 5790, -2712, 5832, -2753, 2, 5874, -2794,
    5930, -2818, 2, 5986, -2842, 6050, -2842, 2, 6114, -2842, 6170, -2818, 2, 6226, -2794, 6267,
    -2753, 2, 6308, -2712, 6332, -2656, 2, 6356, -2600, 6356, -2536, 2, 6356, -2472, 6332, -2416, 2,
    6308, -2360, 6267, -2318, 2, 6226, -2276, 6170, -2252, 2, 6114, -2228, 6050, -2228, 2, 5986,
    -2228, 5930, -2252, 2, 5874, -2276, 5832, -2318, 2, 5790, -2360, 5766, -2416, 2, 5742, -2472,
    5742, -2536, 0, 7034, -180, 1, 7272, -132, 1, 7250, 0, 1, 6464, 0, 1, 6936, -2662, 1, 6754,
    -2710, 1, 6776, -2842, 1, 7506, -2842, 1, 7034, -180, 0, 9952, -1450, 2, 9952, -1644, 9808,
    -1644, 2, 9754, -1644, 9686, -1597, 2, 9618, -1550, 9555, -1475, 2, 9492, -1400, 9443, -1308, 2,
    9394, -1216, 9378, -1126, 1, 9180, 0, 1, 8646, 0, 1, 8850, -1138, 2, 8858, -1180, 8866, -1226,
    2, 8874, -1272, 8880, -1314, 2, 8886, -1356, 8890, -1392, 2, 8894, -1428, 8894, -1450, 2, 8894,
    -1644, 8746, -1644, 2, 8692, -1644, 8632, -1603, 2, 8572, -1562, 8515, -1497, 2, 8458, -1432,
    8411, -1350, 2, 8364, -1268, 8334, -1188, 1, 8122, 0, 1, 7590, 0, 1, 7886, -1698, 1, 7708,
    -1748, 1, 7734, -1880, 1, 8390, -1880, 1, 8384, -1544, 2, 8528, -1740, 8690, -1835, 2, 8852,
    -1930, 9052, -1930, 2, 9130, -1930, 9198, -1908, 2, 9266, -1886, 9318, -1838, 2, 9370, -1790,
    9401, -1715, 2, 9432, -1640, 9434, -1534, 2, 9578, -1736, 9745, -1833, 2, 9912, -1930, 10110,
    -1930, 2, 10188, -1930, 10258, -1905, 2, 10328, -1880, 10381, -1828, 2, 10434, -1776, 10464,
    -1696, 2, 10494, -1616, 10494, -1508, 2, 10494, -1484, 10488, -1439, 2, 10482, -1394, 10475,
    -1343, 2, 10468, -1292, 10459, -1243, 2, 10450, -1194, 10444, -1160, 1, 10270, -180, 1, 10502,
    -132, 1, 10476, 0, 1, 9704, 0, 1, 9908, -1138, 2, 9916, -1180, 9924, -1226, 2, 9932, -1272,
    9938, -1314, 2, 9944, -1356, 9948, -1392, 2, 9952, -1428, 9952, -1450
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
