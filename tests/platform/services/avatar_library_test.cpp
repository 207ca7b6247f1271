/*
 * Tests the avatar picture library through its plain functions: the pictures at indexes 0 to
 * QMACount() - 1, plus a block of eight buddy icons starting at kBuddyIconBase, each have a
 * caption, a size and an image. A caption is a name and a code joined by a comma, and the code is
 * the part after the last comma. Status icons fill the end of the main range and are found by
 * counting back from QMACount(). Any index outside both ranges gives no caption, no size and no
 * drawing.
 */
#include "platform/services/avatar_library.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>
#include <string>

namespace quilm {
namespace {

// Takes everything after the last comma, so "x,zzz" gives "zzz"; with no comma, rfind gives npos
// and npos + 1 wraps to 0, so the whole caption comes back.
std::string CodeOf(const std::string& caption) {
  return caption.substr(caption.rfind(',') + 1);
}

TEST(AvatarLibrary, EveryPictureHasAShortCaptionAUniqueCodeAndASize) {
  const int count = QMACount();
  // The ordinary pictures and the kAvatarStatusCount status icons share one range, so the count
  // must leave more than 20 ordinary pictures in front of the status icons.
  ASSERT_GT(count, kAvatarStatusCount + 20) << "a few dozen avatars before the status icons";
  std::set<std::string> codes;
  auto check = [&](int i) {
    const std::string caption = AvatarCaption(i);
    ASSERT_FALSE(caption.empty()) << i;
    EXPECT_LE(caption.size(), 25u) << caption;
    const std::string code = CodeOf(caption);
    EXPECT_FALSE(code.empty()) << caption;
    // The code travels as ESC "[#" code "m": it must not hold the "m" that ends it.
    EXPECT_EQ(code.find('m'), std::string::npos) << caption;
    // Code bytes must lie in 0x21..0x7E: printable ASCII with no space and no control byte.
    for (unsigned char c : code) EXPECT_TRUE(c > 0x20 && c < 0x7F) << caption;
    // The same set collects codes from both ranges, so a buddy icon's code must also differ from
    // every avatar's code.
    EXPECT_TRUE(codes.insert(code).second) << "duplicate code " << code;
    int w = 0, h = 0;
    ASSERT_TRUE(QMAGetDim(i, w, h)) << i;
    EXPECT_TRUE(w > 0 && w <= 20 && h > 0 && h <= 16) << i << ": " << w << "x" << h;
  };
  for (int i = 0; i < count; ++i) check(i);
  // The buddy icons lie outside 0..count-1, so they get their own pass through the same checks.
  for (int i = kBuddyIconBase; i < kBuddyIconBase + 8; ++i) check(i);

  int w = 7, h = 7;
  // These four indexes sit just outside each end of the two valid ranges.
  for (int missing : {-1, count, kBuddyIconBase - 1, kBuddyIconBase + 8}) {
    EXPECT_FALSE(QMAGetDim(missing, w, h)) << missing;
    EXPECT_EQ(AvatarCaption(missing), "") << missing;
    std::string buffer(25, ' ');
    // For a missing picture the caption copier gives -1 instead of a byte count.
    EXPECT_EQ(QMAGetCap(missing, buffer, 25), -1);
  }
}

TEST(AvatarLibrary, CaptionBufferIsFilledLikeTheCallersExpect) {
  const std::string caption = AvatarCaption(0);
  std::string buffer(25, ' ');
  // QMAGetCap copies at most the given number of bytes and returns how many it wrote, with no
  // terminator; for a caption of n bytes in a 25-space buffer, the first n bytes become the
  // caption and the other 25 - n stay spaces.
  const int n = QMAGetCap(0, buffer, 25);
  ASSERT_EQ(n, static_cast<int>(caption.size()));
  EXPECT_EQ(buffer.substr(0, n), caption);
  EXPECT_EQ(buffer.substr(n), std::string(25 - n, ' ')) << "bytes past the caption stay as they were";
  std::string small(3, '.');
  // With a limit of 3 the caption is cut to its first 3 bytes, and the return value is the limit
  // rather than the caption's length.
  EXPECT_EQ(QMAGetCap(0, small, 3), 3);
  EXPECT_EQ(small, caption.substr(0, 3));
}

TEST(AvatarLibrary, StatusIconsSitAtTheEndInTheirOrder) {
  const int count = QMACount();
  struct Case {
    int back;
    const char* code;
  };
  const Case cases[] = {
      {kAvatarDefault, "sav"},      {kAvatarAwayBase, "sbr"},     {kAvatarAwayBase - 1, "snd"},
      {kAvatarAwayBase - 2, "sbu"}, {kAvatarAwayBase - 3, "slu"}, {kAvatarAwayBase - 4, "snh"},
      {kAvatarAwayBase - 5, "sph"}, {kAvatarAwayBase - 6, "sva"}, {kAvatarIgnored, "sig"},
      {kAvatarHighlighted, "shi"},  {kAvatarFollowed, "sfo"},     {kAvatarSigAt, "sc4"},
      {kAvatarSigTilde, "sc3"},     {kAvatarSigOther, "sc2"},     {kAvatarSigPlain, "sc1"},
      {kAvatarStatusCount, "ssp"},
  };
  // Each back value is a distance from the end, so kAvatarStatusCount lands on the first status
  // icon and kAvatarDefault on a later one; the away icons run from kAvatarAwayBase down to
  // kAvatarAwayBase - 6.
  for (const Case& c : cases) EXPECT_EQ(CodeOf(AvatarCaption(count - c.back)), c.code) << c.back;
  // Everything before the status icons is an avatar face (20 x 16).
  int w = 0, h = 0;
  // This is the last picture before the status block.
  ASSERT_TRUE(QMAGetDim(count - kAvatarStatusCount - 1, w, h));
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 16);
}

TEST(AvatarLibrary, LookupByCodeOrName) {
  const int count = QMACount();
  const int zzz = QMAGetIndexByName("zzz", 3);
  ASSERT_GE(zzz, 0);
  EXPECT_LT(zzz, count - kAvatarStatusCount) << "\"zzz\" is an ordinary picture";
  EXPECT_EQ(CodeOf(AvatarCaption(zzz)), "zzz");

  const std::string first = AvatarCaption(5);
  const std::string code = CodeOf(first);
  EXPECT_EQ(QMAGetIndexByName(code, static_cast<int>(code.size())), 5);
  // The lookup compares only the first length bytes, so the extra text is never read.
  EXPECT_EQ(QMAGetIndexByName(code + "trailing", static_cast<int>(code.size())), 5)
      << "only length bytes count";
  const std::string name = first.substr(0, first.rfind(','));
  // The name, taken as the caption up to its last comma, finds the same picture as its code.
  EXPECT_EQ(QMAGetIndexByName(name, static_cast<int>(name.size())), 5);
  EXPECT_EQ(QMAGetIndexByName("no such picture", 15), -1);
  EXPECT_EQ(QMAGetIndexByName("zzz", 0), -1);
  EXPECT_EQ(QMAGetIndexByName("zz", 5), -1);  // a length past the text takes what there is
}

TEST(AvatarLibrary, DrawsAtThePositionAsked) {
  QImage canvas(60, 40, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    EXPECT_TRUE(QMAGet(0, painter, 30, 20));
    EXPECT_TRUE(QMAGet(kBuddyIconBase + 7, painter, 0, 0));
    // An index one past the end draws nothing and returns false.
    EXPECT_FALSE(QMAGet(QMACount(), painter, 0, 20));
  }
  auto touched = [&](int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (canvas.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
  };
  // The face drawn at (30, 20) covers 20 x 16 pixels, up to x 49 and y 35 on the 60 x 40 canvas.
  EXPECT_TRUE(touched(30, 20, 20, 16));
  EXPECT_TRUE(touched(0, 0, 16, 16));
  EXPECT_FALSE(touched(0, 20, 30, 20)) << "nothing drawn for a missing picture";
  // The strip from x 50 to 59 lies right of the face, so any pixel there would mean drawing
  // outside the picture's size.
  EXPECT_FALSE(touched(50, 0, 10, 40));
  // Pictures differ from one another (the buddy states are told apart by their icons).
  EXPECT_NE(*AvatarImage(kBuddyIconBase), *AvatarImage(kBuddyIconBase + 1));
  EXPECT_NE(*AvatarImage(0), *AvatarImage(1));
}

}  // namespace
}  // namespace quilm
