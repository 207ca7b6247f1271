// The avatar picker's grid: which avatar a point picks, the scroll range and the opening
// position, the cells drawn, and the custom avatar's name and file.
#include <gtest/gtest.h>

#include "prefs/rules/avatar_grid.h"

namespace quilm {
namespace {

TEST(AvatarGrid, APointPicksTheAvatarUnderIt) {
  struct Case {
    float x, y;
    int scroll, offered, index;
  };
  const Case cases[] = {
      {0, 0, 0, 100, 0},
      {27.9f, 20.9f, 0, 100, 0},
      {28, 0, 0, 100, 1},
      {0, 21, 0, 100, 11},
      {300, 0, 0, 100, 10},
      {100, 50, 0, 100, 3 + 22},
      {0, 0, 42, 100, 22},
      {0, 10, 42, 100, 22},
      {0, 21, 42, 100, 33},
      {308, 0, 0, 100, -1},  // right of the eleventh column
      {28, 0, 0, 1, -1},     // a library of 17 pictures offers index 0 only
      {0, 0, 0, 1, 0},
      {0, 21, 0, 1, -1},
      {-1, 0, 0, 100, -1},
      {28 * 5, 21 * 9, 0, 100, -1},  // past the last avatar of the last row (index 104)
      {28 * 0, 21 * 9, 0, 100, 99},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AvatarAt(c.x, c.y, c.scroll, c.offered), c.index) << c.x << "," << c.y << " at " << c.scroll;
}

TEST(AvatarGrid, ScrollRangeAndOpeningPosition) {
  EXPECT_EQ(AvatarsOffered(17), 1);
  EXPECT_EQ(AvatarsOffered(3), 0);
  // Rows x 21 - 181 + 3, never below 0 when everything fits.
  EXPECT_EQ(AvatarScrollMax(0), 0);
  EXPECT_EQ(AvatarScrollMax(11 * 8), 0);
  EXPECT_EQ(AvatarScrollMax(11 * 9 + 1), 10 * 21 - 181 + 3);
  EXPECT_EQ(AvatarScrollMax(200), 19 * 21 - 181 + 3);
  // The chosen row comes fourth from the top; rows 0 to 2 show the grid from the top.
  for (int idx : {0, 10, 21, 32}) EXPECT_EQ(AvatarOpeningScroll(idx), 0) << idx;
  EXPECT_EQ(AvatarOpeningScroll(33), 0);
  EXPECT_EQ(AvatarOpeningScroll(44), 21);
  EXPECT_EQ(AvatarOpeningScroll(150), (150 / 11 - 3) * 21);
}

TEST(AvatarGrid, CellsDrawnFromTheScrollPosition) {
  const auto top = VisibleAvatarCells(0, 100);
  ASSERT_FALSE(top.empty());
  EXPECT_EQ(top[0].index, 0);
  EXPECT_EQ(top[0].x, 3);
  EXPECT_EQ(top[0].y, 3);
  EXPECT_EQ(top[10].x, 3 + 28 * 10);
  EXPECT_EQ(top[11].x, 3);
  EXPECT_EQ(top[11].y, 24);
  // Rows while y < 181: 9 rows of 11.
  EXPECT_EQ(top.size(), 99u);
  const auto scrolled = VisibleAvatarCells(30, 100);
  EXPECT_EQ(scrolled[0].index, 11);
  EXPECT_EQ(scrolled[0].y, 21 - 30 + 3);
  EXPECT_EQ(scrolled.back().index, 99);
  EXPECT_TRUE(VisibleAvatarCells(0, 0).empty());
  int px = 0, py = 0;
  AvatarPictureCorner(3, 3, 15, 11, px, py);
  EXPECT_EQ(px, 3 + 2);  // Int(5 / 2)
  EXPECT_EQ(py, 3 + 2);
  AvatarPictureCorner(3, 3, 25, 16, px, py);
  EXPECT_EQ(px, 3 - 3);  // Int(-2.5) is the floor
}

TEST(AvatarGrid, CustomAvatarNamesAreBareNamesInTheFolder) {
  struct Case {
    const char* picked;
    const char* name;
  };
  const Case cases[] = {
      {"/app/Avatars/cat.bmp", "cat"},
      {"/app/Avatars/cat.BMP", "cat"},
      {"/app/Avatars/cat.Bmp", "cat"},
      {"/app/Avatars/dog.jpg", "dog.jpg"},
      {"C:\\x\\Avatars\\owl.gif", "owl.gif"},
      {"", ""},
      {"/app/Avatars/", ""},
      {"/app/Avatars/.bmp", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CustomAvatarName(c.picked), c.name) << c.picked;
  EXPECT_EQ(CustomAvatarFileName("cat"), "cat.bmp");
  EXPECT_EQ(CustomAvatarFileName("dog.jpg"), "dog.jpg");
  EXPECT_EQ(CustomAvatarFileName("ab"), "ab.bmp");
  EXPECT_EQ(CustomAvatarFileName("../secret"), "");
  EXPECT_EQ(CustomAvatarFileName("x/y"), "");
}

TEST(AvatarGrid, TheShownNameLeavesTheCodeOut) {
  EXPECT_EQ(AvatarShownName("Yellow Smile,yes"), "Yellow Smile");
  EXPECT_EQ(AvatarShownName("Odd, name,x1"), "Odd, name");
  EXPECT_EQ(AvatarShownName("Plain"), "Plain");
  EXPECT_EQ(AvatarShownName(""), "");
}

}  // namespace
}  // namespace quilm
