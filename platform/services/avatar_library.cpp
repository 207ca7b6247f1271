/*
 * Builds a table of small pictures drawn with QPainter, once and on first need, and answers the
 * library's index-based queries from it. TheLibrary fills a vector with 48 face avatars (12 tints
 * by 4 faces, the last swapped for a sleepy face) followed by the status tiles, plus a separate
 * array of 8 buddy lamps. Each entry holds a caption and a drawing function, not pixels. Every
 * public call goes through Find, and only the calls that need pixels (dimensions, drawing, the
 * image) make a Picture draw itself, once.
 */
#include "platform/services/avatar_library.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "core/strings.h"

namespace quilm {
namespace {

// Avatars are wider than tall: the face circle spans x 2.5 to 17.5, and the sleepy face's mark
// sits at the top right of the extra width.
constexpr int kAvatarWidth = 20;
constexpr int kAvatarHeight = 16;
constexpr int kIconSize = 16;

// A picture is drawn the first time it is shown, not when the program starts: most of the
// library is never shown in a session, and the captions alone answer the count and the lookups.
struct Picture {
  Picture() = default;
  Picture(std::string c, std::function<QImage()> d) : caption(std::move(c)), draw(std::move(d)) {}
  std::string caption;
  std::function<QImage()> draw;
  // Draws on the first call and keeps the result, with the fields mutable so the const static
  // library can still cache. A Picture with no draw function yields a null QImage, and drawn is
  // set either way, so draw runs at most once.
  const QImage& Image() const {
    if (!drawn) {
      image = draw ? draw() : QImage();
      drawn = true;
    }
    return image;
  }
  mutable QImage image;  // drawn by Image()
  mutable bool drawn = false;
};

struct Tint {
  const char* name;
  const char* code;  // two letters, never "m"
  QRgb fill;
};

// The face colours; avatar i is colour i / 4 with face i % 4.
constexpr std::array<Tint, 12> kTints{{
    {"Yellow", "ye", qRgb(255, 221, 0)},
    {"Orange", "or", qRgb(255, 140, 0)},
    {"Red", "re", qRgb(220, 40, 40)},
    {"Pink", "pi", qRgb(255, 130, 190)},
    {"Purple", "pu", qRgb(150, 70, 200)},
    {"Navy", "na", qRgb(30, 50, 140)},
    {"Blue", "bl", qRgb(40, 110, 230)},
    {"Sky", "sk", qRgb(120, 200, 255)},
    {"Teal", "te", qRgb(0, 150, 140)},
    {"Green", "gr", qRgb(40, 170, 60)},
    {"Lime", "li", qRgb(170, 230, 60)},
    {"Grey", "gy", qRgb(160, 160, 160)},
}};

// kSleepy has no entry in the four-long name and code tables, so the tint loop in TheLibrary never
// produces it; it is drawn only for the picture set by hand there.
enum Face { kSmile, kWink, kGrin, kCool, kSleepy };
constexpr std::array<const char*, 4> kFaceNames{"Smile", "Wink", "Grin", "Cool"};
constexpr std::array<const char*, 4> kFaceCodes{"s", "w", "g", "c"};

QImage Blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Every face shares the filled circle and dark ink, and the switch adds eyes and mouth. Arc angles
// are in sixteenths of a degree, counter-clockwise from three o'clock, so a start of 200*16 with a
// span of 140*16 sweeps the lower part of the rectangle: a smile.
QImage DrawFace(QRgb fill, Face face) {
  QImage image = Blank(kAvatarWidth, kAvatarHeight);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(30, 30, 30);
  p.setPen(QPen(ink, 1));
  p.setBrush(QColor(fill));
  p.drawEllipse(QRectF(2.5, 0.5, 15, 15));
  p.setBrush(ink);
  switch (face) {
    case kSmile:
      p.drawEllipse(QPointF(7.5, 6), 1, 1.3);
      p.drawEllipse(QPointF(12.5, 6), 1, 1.3);
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(6, 6, 8, 6), 200 * 16, 140 * 16);
      break;
    case kWink:
      p.drawEllipse(QPointF(7.5, 6), 1, 1.3);
      p.drawLine(QPointF(11, 6), QPointF(14, 6));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(6, 6, 8, 6), 200 * 16, 140 * 16);
      break;
    case kGrin:
      p.drawEllipse(QPointF(7.5, 5.5), 1, 1.3);
      p.drawEllipse(QPointF(12.5, 5.5), 1, 1.3);
      p.setBrush(Qt::white);
      p.drawChord(QRectF(5.5, 5.5, 9, 7), 180 * 16, 180 * 16);
      break;
    case kCool:
      p.drawRoundedRect(QRectF(5, 4.5, 4.5, 3), 1, 1);
      p.drawRoundedRect(QRectF(10.5, 4.5, 4.5, 3), 1, 1);
      p.drawLine(QPointF(9.5, 5.5), QPointF(10.5, 5.5));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(7, 8, 6, 4), 200 * 16, 140 * 16);
      break;
    // Closed eyes as lines, a small open mouth, and a blue three-stroke zigzag in the top-right
    // corner.
    case kSleepy:
      p.drawLine(QPointF(6, 6.5), QPointF(9, 6.5));
      p.drawLine(QPointF(11, 6.5), QPointF(14, 6.5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(10, 11), 1.5, 1);
      p.setPen(QPen(QColor(0, 0, 160), 1));
      p.drawPolyline(QPolygonF({QPointF(15, 0.5), QPointF(18.5, 0.5), QPointF(15, 4), QPointF(18.5, 4)}));
      break;
  }
  return image;
}

// A status icon: a rounded tile of its own colour with a small sign drawn in white.
using Sign = void (*)(QPainter&);

// The pen is set to white and the brush cleared before sign runs, so signs draw as white outlines
// unless they set their own brush, which only SignDot does.
QImage DrawTile(QRgb fill, Sign sign) {
  QImage image = Blank(kIconSize, kIconSize);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(fill));
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  sign(p);
  return image;
}

void SignDot(QPainter& p) {
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(8, 8), 3, 3);
}
void SignClock(QPainter& p) {
  p.drawEllipse(QPointF(8, 8), 5, 5);
  p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
  p.drawLine(QPointF(8, 8), QPointF(11, 8));
}
void SignCross(QPainter& p) {
  p.drawLine(QPointF(4, 4), QPointF(12, 12));
  p.drawLine(QPointF(12, 4), QPointF(4, 12));
}
// Four lines through the centre at 0, 45, 90 and 135 degrees, each reaching 5.5 pixels either
// side, make an eight-pointed star.
void SignStar(QPainter& p) {
  for (int i = 0; i < 4; ++i) {
    p.drawLine(QLineF::fromPolar(5.5, i * 45).translated(8, 8).p2(),
               QLineF::fromPolar(5.5, i * 45 + 180).translated(8, 8).p2());
  }
}
void SignArrow(QPainter& p) {
  p.drawLine(QPointF(4, 8), QPointF(12, 8));
  p.drawLine(QPointF(9, 5), QPointF(12, 8));
  p.drawLine(QPointF(9, 11), QPointF(12, 8));
}
void SignBar(QPainter& p) {
  p.drawLine(QPointF(4, 8), QPointF(12, 8));
}
void SignDesk(QPainter& p) {
  p.drawLine(QPointF(3, 7), QPointF(13, 7));
  p.drawLine(QPointF(4.5, 7), QPointF(4.5, 12));
  p.drawLine(QPointF(11.5, 7), QPointF(11.5, 12));
}
void SignCup(QPainter& p) {
  p.drawRect(QRectF(4, 5, 6, 7));
  p.drawArc(QRectF(8.5, 6.5, 4, 4), -90 * 16, 180 * 16);
}
void SignHouse(QPainter& p) {
  p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(8, 3.5), QPointF(13, 8)}));
  p.drawRect(QRectF(5, 8, 6, 4.5));
}
void SignPhone(QPainter& p) {
  p.drawArc(QRectF(3.5, 4, 9, 9), 20 * 16, 140 * 16);
  p.drawLine(QPointF(4, 7.5), QPointF(4, 10));
  p.drawLine(QPointF(12, 7.5), QPointF(12, 10));
}
void SignSun(QPainter& p) {
  p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
  for (int i = 0; i < 8; ++i)
    p.drawLine(QLineF::fromPolar(4.5, i * 45).translated(8, 8).p2(),
               QLineF::fromPolar(6, i * 45).translated(8, 8).p2());
}
void SignTilde(QPainter& p) {
  p.drawArc(QRectF(3, 6, 5, 4), 0, 180 * 16);
  p.drawArc(QRectF(8, 6, 5, 4), 180 * 16, 180 * 16);
}
void SignAt(QPainter& p) {
  p.drawEllipse(QPointF(8, 8), 2, 2);
  p.drawArc(QRectF(3, 3, 10, 10), -30 * 16, 300 * 16);
}
void SignDiamond(QPainter& p) {
  p.drawPolygon(QPolygonF({QPointF(8, 3.5), QPointF(12.5, 8), QPointF(8, 12.5), QPointF(3.5, 8)}));
}
void SignSquare(QPainter& p) {
  p.drawRect(QRectF(5, 5, 6, 6));
}
void SignSpeaker(QPainter& p) {
  p.drawPolygon(QPolygonF({QPointF(3.5, 6.5), QPointF(6, 6.5), QPointF(9, 4), QPointF(9, 12), QPointF(6, 9.5),
                           QPointF(3.5, 9.5)}));
  p.drawArc(QRectF(8, 5, 5, 6), -60 * 16, 120 * 16);
}

struct StatusIcon {
  const char* caption;
  QRgb fill;
  Sign sign;
};

// In library order: picture count - 16 first, count - 1 (a plain user) last.
const std::array<StatusIcon, kAvatarStatusCount>& StatusIcons() {
  // Built once on first call. The order fixes each tile's index, counted back from the end of the
  // picture list as the trailing comments show.
  static const std::array<StatusIcon, kAvatarStatusCount> icons{{
      {"Speaker,ssp", qRgb(90, 90, 90), SignSpeaker},        // count - 16
      {"Client Plain,sc1", qRgb(0, 128, 128), SignSquare},   // count - 15
      {"Client Other,sc2", qRgb(0, 100, 180), SignDiamond},  // count - 14
      {"Client Tilde,sc3", qRgb(120, 0, 160), SignTilde},    // count - 13
      {"Client At,sc4", qRgb(160, 80, 0), SignAt},           // count - 12
      {"Followed,sfo", qRgb(0, 150, 0), SignArrow},          // count - 11
      {"Highlighted,shi", qRgb(230, 170, 0), SignStar},      // count - 10
      {"Ignored,sig", qRgb(200, 0, 0), SignCross},           // count - 9
      {"Be Right Back,sbr", qRgb(240, 130, 0), SignClock},   // count - 8, away offset 0
      {"Not at my Desk,snd", qRgb(220, 120, 40), SignDesk},  // count - 7, offset 1
      {"Busy,sbu", qRgb(200, 60, 60), SignBar},              // count - 6, offset 2
      {"Out to Lunch,slu", qRgb(180, 110, 60), SignCup},     // count - 5, offset 3
      {"Not at Home,snh", qRgb(200, 140, 80), SignHouse},    // count - 4, offset 4
      {"On the Phone,sph", qRgb(230, 100, 100), SignPhone},  // count - 3, offset 5
      {"On Vacation,sva", qRgb(250, 190, 0), SignSun},       // count - 2, offset 6
      {"Available,sav", qRgb(40, 170, 60), SignDot},         // count - 1
  }};
  return icons;
}

// Buddy status: three small lamps for pager (1), chat (2) and games (4); all dark when off line.
QImage DrawBuddy(int bits) {
  QImage image = Blank(kIconSize, kIconSize);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  // Any nonzero bits gives the pale face; 0 gives the grey one.
  p.setBrush(bits ? QColor(250, 250, 230) : QColor(200, 200, 200));
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  const std::array<QRgb, 3> lit{qRgb(40, 110, 230), qRgb(40, 170, 60), qRgb(150, 70, 200)};
  // Bit i lights lamp i, placed left to right at x 2.5, 6.5 and 10.5. For bits 5 (pager and
  // games), lamps 0 and 2 are lit and the middle one stays grey.
  for (int i = 0; i < 3; ++i) {
    p.setBrush((bits >> i) & 1 ? QColor(lit[i]) : QColor(120, 120, 120));
    p.drawEllipse(QRectF(2.5 + 4 * i, 6, 3, 4));
  }
  return image;
}

// QMACount counts and QMAGetIndexByName searches only pictures. The buddies sit apart, so they add
// to neither and are reached only by index through Find.
struct Library {
  std::vector<Picture> pictures;  // the counted pictures
  std::array<Picture, 8> buddies;
};

// The lambda runs once, on the first query of any kind. It stores captions and closures that copy
// their colour and face, so building the library paints nothing.
const Library& TheLibrary() {
  static const Library library = [] {
    Library lib;
    for (size_t tint = 0; tint < kTints.size(); ++tint) {
      for (size_t face = 0; face < kFaceNames.size(); ++face) {
        const Tint& t = kTints[tint];
        lib.pictures.push_back(
            {std::string(t.name) + " " + kFaceNames[face] + "," + t.code + kFaceCodes[face],
             [fill = t.fill, face] { return DrawFace(fill, static_cast<Face>(face)); }});
      }
    }
    // The buddy list shows off-line buddies with the picture named "zzz".
    lib.pictures.back() = {"Sleepy,zzz", [] { return DrawFace(qRgb(200, 200, 255), kSleepy); }};
    // The status tiles follow the 48 avatars, so the last tile always lands at count - 1, as
    // StatusIcons expects.
    for (const StatusIcon& icon : StatusIcons())
      lib.pictures.push_back(
          {icon.caption, [fill = icon.fill, sign = icon.sign] { return DrawTile(fill, sign); }});
    for (int bits = 0; bits < 8; ++bits) {
      static constexpr std::array<const char*, 8> kNames{
          "Buddy Offline,b0", "Buddy Pager,b1",       "Buddy Chat,b2",       "Buddy Pager Chat,b3",
          "Buddy Games,b4",   "Buddy Pager Games,b5", "Buddy Chat Games,b6", "Buddy All,b7"};
      lib.buddies[bits] = {kNames[bits], [bits] { return DrawBuddy(bits); }};
    }
    return lib;
  }();
  return library;
}

// Negative indices, and those between the picture count and kBuddyIconBase, fall through to null,
// which every public call turns into its failure value.
const Picture* Find(int index) {
  const Library& lib = TheLibrary();
  if (index >= 0 && index < static_cast<int>(lib.pictures.size())) return &lib.pictures[index];
  if (index >= kBuddyIconBase && index < kBuddyIconBase + 8) return &lib.buddies[index - kBuddyIconBase];
  return nullptr;
}

// Returns the text after the last comma, or the whole caption when there is none; for Yellow
// Smile,yes that is yes.
std::string CodeOf(const std::string& caption) {
  const size_t comma = caption.rfind(',');
  return comma == std::string::npos ? caption : caption.substr(comma + 1);
}

}  // namespace

int QMACount() {
  return static_cast<int>(TheLibrary().pictures.size());
}

// Copies n = min(caption length, size) bytes to the front of buffer, growing it with spaces only
// when it is shorter than n, so bytes past n keep what they held. For Yellow Smile,yes (16 bytes)
// with size 10, buffer begins Yellow Smi and 10 is returned. A negative size gives -1.
int QMAGetCap(int index, std::string& buffer, int size) {
  const Picture* picture = Find(index);
  if (!picture || size < 0) return -1;
  const int n = std::min(static_cast<int>(picture->caption.size()), size);
  if (static_cast<int>(buffer.size()) < n) buffer.resize(n, ' ');
  std::copy_n(picture->caption.begin(), n, buffer.begin());
  return n;
}

std::string AvatarCaption(int index) {
  const Picture* picture = Find(index);
  return picture ? picture->caption : std::string();
}

// Asking for dimensions draws the picture if it has not been drawn yet. Avatars report 20 by 16;
// tiles and lamps report 16 by 16.
bool QMAGetDim(int index, int& width, int& height) {
  const Picture* picture = Find(index);
  width = picture ? picture->Image().width() : 0;
  height = picture ? picture->Image().height() : 0;
  return picture != nullptr;
}

// An inactive painter is refused before Image is called, so a failed call neither paints nor draws
// the picture.
bool QMAGet(int index, QPainter& painter, int x, int y) {
  const Picture* picture = Find(index);
  if (!picture || !painter.isActive()) return false;
  painter.drawImage(x, y, picture->Image());
  return true;
}

const QImage* AvatarImage(int index) {
  const Picture* picture = Find(index);
  return picture ? &picture->Image() : nullptr;
}

// Makes two passes: every code is tried before any name, so a key that is one picture's code wins
// even over an earlier picture whose name matches. A name is the caption before its last comma.
// Buddy icons are never searched.
int QMAGetIndexByName(std::string_view name, int length) {
  if (length <= 0) return -1;
  const std::string key = Left(name, length);
  const Library& lib = TheLibrary();
  for (size_t i = 0; i < lib.pictures.size(); ++i)
    if (EqualsCI(CodeOf(lib.pictures[i].caption), key)) return static_cast<int>(i);
  for (size_t i = 0; i < lib.pictures.size(); ++i) {
    const std::string& caption = lib.pictures[i].caption;
    if (EqualsCI(caption.substr(0, caption.rfind(',')), key)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace quilm
