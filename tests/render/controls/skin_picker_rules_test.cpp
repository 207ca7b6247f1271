// The skin's tiling arithmetic and the picker's modes and results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/controls/picker_rules.h"
#include "render/controls/skin_tiles.h"

namespace quilm {
namespace {

// Each case tiles a w x h picture over a dw x dh destination. For 64 x 64 over 300 x 200 that
// gives 5 columns (ceil 300/64) and 4 rows (ceil 200/64). A picture under ten pixels in either
// direction, or an empty destination, gives no tiles.
TEST(SkinTiles, CoverTheDestination) {
  struct Case {
    const char* name;
    int w, h, dw, dh;
    int columns, rows;
  };
  const std::vector<Case> cases = {
      {"cut off at the edges", 64, 64, 300, 200, 5, 4},
      {"exact multiple", 50, 40, 100, 80, 2, 2},
      {"bigger than the window", 500, 500, 300, 200, 1, 1},
      {"ten pixels is enough", 10, 10, 25, 5, 3, 1},
      {"too narrow", 9, 100, 300, 200, 0, 0},
      {"too low", 100, 9, 300, 200, 0, 0},
      {"empty window", 64, 64, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tiles = SkinTiles(c.w, c.h, c.dw, c.dh);
    // The count must be exactly columns times rows; with no tiles there are no positions to check.
    ASSERT_EQ(tiles.size(), static_cast<size_t>(c.columns * c.rows));
    if (tiles.empty()) continue;
    EXPECT_EQ(tiles.front().x, 0);
    EXPECT_EQ(tiles.front().y, 0);
    // The last tile sits one picture step before the far edge: (5-1)*64 = 256 and (4-1)*64 = 192
    // in the first case.
    EXPECT_EQ(tiles.back().x, (c.columns - 1) * c.w);
    EXPECT_EQ(tiles.back().y, (c.rows - 1) * c.h);
    // The second tile shows the order: it stays on row 0 when there are several columns, drops to
    // y = h in a single column, and 1 % 1 picks the only tile when there is one.
    EXPECT_EQ(tiles[1 % tiles.size()].y, c.columns > 1 ? 0 : (c.rows > 1 ? c.h : 0));
  }
  // Pixels are rounded to the nearest whole one: 4508/15 = 300.53 gives 301, and 4506/15 = 300.4
  // gives 300.
  EXPECT_EQ(TwipsToWholePixels(4500, 15), 300);
  EXPECT_EQ(TwipsToWholePixels(4508, 15), 301);
  EXPECT_EQ(TwipsToWholePixels(4506, 15), 300);
}

TEST(PickerRules, ModesAndResults) {
  EXPECT_EQ(PickerModeOf("A"), PickerMode::kAll);
  EXPECT_EQ(PickerModeOf("F"), PickerMode::kFiles);
  // Only an exact uppercase "A" or "F" picks a mode; anything else, lowercase and empty included,
  // means folders.
  for (const char* other : {"", "a", "f", "AF", "X"}) EXPECT_EQ(PickerModeOf(other), PickerMode::kFolders);

  const PickerLayout all = PickerLayoutFor(PickerMode::kAll);
  const PickerLayout files = PickerLayoutFor(PickerMode::kFiles);
  const PickerLayout folders = PickerLayoutFor(PickerMode::kFolders);
  EXPECT_TRUE(all.files && all.folders && all.okFollowsName);
  EXPECT_EQ(all.widthTwips, 5835);
  EXPECT_TRUE(files.files && !files.folders && files.okFollowsName);
  EXPECT_EQ(files.widthTwips, 3855);
  EXPECT_TRUE(!folders.files && folders.folders && !folders.okFollowsName);
  EXPECT_EQ(folders.widthTwips, 3810);

  struct Case {
    PickerMode mode;
    const char* folder;
    const char* name;
    const char* expected;
  };
  // The folder and name are joined with one slash, and an absolute name replaces the folder.
  // Backslashes become slashes, and folders mode ignores the name and ends with a slash.
  const std::vector<Case> cases = {
      {PickerMode::kAll, "/home/u/logs", "chat.rtf", "/home/u/logs/chat.rtf"},
      {PickerMode::kFiles, "/home/u/logs/", "chat.rtf", "/home/u/logs/chat.rtf"},
      {PickerMode::kAll, "/", "x.txt", "/x.txt"},
      {PickerMode::kAll, "/home/u", "", "/home/u/"},
      {PickerMode::kAll, "/home/u", "/tmp/other.txt", "/tmp/other.txt"},
      {PickerMode::kFiles, "/home/u", "sub\\x.wav", "sub/x.wav"},
      {PickerMode::kFolders, "/home/u", "ignored.txt", "/home/u/"},
      {PickerMode::kFolders, "/", "", "/"},
      {PickerMode::kFolders, "C:\\old", "", "C:/old/"},
  };
  for (const auto& c : cases) EXPECT_EQ(PickerResult(c.mode, c.folder, c.name), c.expected) << c.name;

  // Only all mode moves the folder list right, to 196 from the 8 and 180 given; the other modes
  // keep it at 8.
  EXPECT_EQ(PickerFolderLeft(PickerMode::kAll, 8, 180), 196);
  EXPECT_EQ(PickerFolderLeft(PickerMode::kFiles, 8, 180), 8);
  EXPECT_EQ(PickerFolderLeft(PickerMode::kFolders, 8, 180), 8);
}

}  // namespace
}  // namespace quilm
