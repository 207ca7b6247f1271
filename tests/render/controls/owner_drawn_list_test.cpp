// The owner-drawn list as a control on a real window under the offscreen platform: what it
// draws, its scroll bars and the events it raises.
#include "render/controls/owner_drawn_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "platform/colors.h"
#include "platform/form.h"
#include "platform/services/avatar_library.h"
#include "tests/render/controls/test_files.h"

namespace quilm {
namespace {

// A 24-bit bitmap of one colour (0x00BBGGRR).
void WriteBitmap(const std::string& path, int w, int h, long color) {
  test::WriteBitmap(path, w, h, [color](int, int) { return color; });
}

class GListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    appDir_ = test::FreshFolder("owner_drawn_list");
    std::filesystem::create_directories(appDir_ / "Avatars");
    TheSession().AppDir = appDir_.string() + "/";
    form_.setScaleMode(vbPixels);
    form_.Move(0, 0, 400, 400);
    list_.Move(0, 0, 150, 200);
    list_.setBackColor(vbWhite);
    list_.setXIndent(24);
  }
  void TearDown() override {
    std::filesystem::remove_all(appDir_);
    ResetSharedState();
  }

  long At(int x, int y) const {
    return ResolveColor(list_.Bx.Point(static_cast<float>(x), static_cast<float>(y)));
  }
  // Whether any pixel of the box differs from `back`.
  bool Painted(int x1, int y1, int x2, int y2, long back) const {
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x)
        if (At(x, y) != back) return true;
    return false;
  }
  std::string Avatar(const char* name, long color, int w = 16, int h = 12) {
    const std::string path = TheSession().AppDir + "Avatars/" + name;
    WriteBitmap(path, w, h, color);
    return path;
  }

  std::filesystem::path appDir_;
  Form form_;
  GList list_{form_};
};

TEST_F(GListTest, DrawsRowsWithSelectionAndOwnBackColours) {
  for (const char* name : {"amy", "bob", "cat"}) list_.AddItem(name);
  list_.setItemBColor(2, vbGreen);
  list_.setListIndex(1);
  list_.Redraw();
  const int rh = list_.RowHeight();
  ASSERT_GT(rh, 5);
  const long highlight = ResolveColor(vbHighlight);
  EXPECT_EQ(At(1, rh + 1), highlight);
  EXPECT_EQ(At(140, rh + rh / 2), highlight);
  EXPECT_EQ(At(140, 2 * rh + 1), vbGreen);
  EXPECT_EQ(At(140, 1), vbWhite);
  EXPECT_TRUE(Painted(24, 0, 60, rh, vbWhite)) << "the first row's text";
  EXPECT_FALSE(Painted(0, 3 * rh + 1, 150, 3 * rh + 10, vbWhite)) << "nothing under the last row";
  EXPECT_FALSE(Painted(0, 0, 24, rh, vbWhite)) << "no picture: DefIcon is -1";
}

TEST_F(GListTest, DrawOffHoldsThePictureUntilRedraw) {
  list_.AddItem("amy");
  list_.setDraw(false);
  list_.setItemBColor(0, vbRed);
  list_.AddItem("bob");
  EXPECT_EQ(At(140, 1), vbWhite);
  EXPECT_EQ(list_.ListCount(), 2);
  list_.setDraw(true);
  list_.Redraw();
  EXPECT_EQ(At(140, 1), vbRed);
}

TEST_F(GListTest, ScrollBarsFollowTheItems) {
  EXPECT_FALSE(list_.VS.Visible());
  EXPECT_FALSE(list_.HS.Visible());
  const int rh = list_.RowHeight();
  for (int i = 0; i < 40; ++i) list_.AddItem("user" + std::to_string(100 + i));
  EXPECT_TRUE(list_.VS.Visible());
  EXPECT_FALSE(list_.HS.Visible());
  EXPECT_EQ(list_.VS.Max(), 40 * rh - 200);
  EXPECT_EQ(list_.VS.LargeChange(), 200 - rh);

  list_.AddItem(std::string(60, 'W'));
  EXPECT_TRUE(list_.HS.Visible());
  EXPECT_EQ(list_.VS.Max(), 41 * rh - 200 + GList::kBarThickness);
  EXPECT_EQ(list_.HS.Max(), list_.WidestText() + 24 - 150 + GList::kBarThickness);

  // Moving the bar redraws from that row: row 10 (green) at the top.
  list_.setItemBColor(10, vbGreen);
  list_.VS.setValue(10 * rh);
  EXPECT_EQ(list_.Model().VValue(), 10 * rh);
  EXPECT_EQ(At(100, 1), vbGreen);
  EXPECT_EQ(list_.VS.Tag(), "0");

  list_.Clear();
  EXPECT_FALSE(list_.VS.Visible());
  EXPECT_FALSE(list_.HS.Visible());
  EXPECT_EQ(list_.VS.Max(), 0);
}

// Measuring the row height loads a face of the list font: a list that is still empty when its
// font changes, is resized and redrawn (the room list at start-up) measures nothing; the first
// row measures once, in the font then set.
TEST_F(GListTest, AnEmptyListMeasuresNoRowHeight) {
  GList list(form_);
  list.setFontName("Arial");
  list.setFontSize(9.75);
  list.Move(0, 0, 150, 120);
  list.setBackColor(vbWhite);
  list.Redraw();
  const int large = list.VS.LargeChange();
  EXPECT_EQ(list.RowHeightsMeasuredForTests(), 0);
  list.AddItem("alice");
  EXPECT_EQ(list.RowHeightsMeasuredForTests(), 1);
  const int rh = list.RowHeight();
  EXPECT_EQ(list.VS.LargeChange(), 120 - rh) << "was " << large;
  list.AddItem("bob");
  list.Redraw();
  EXPECT_EQ(list.RowHeightsMeasuredForTests(), 1);
  // A new font is measured again, when next needed.
  list.setFontSize(14);
  EXPECT_EQ(list.RowHeightsMeasuredForTests(), 2);
  EXPECT_GT(list.RowHeight(), rh);
}

TEST_F(GListTest, MouseEventsCarryTheRow) {
  for (const char* name : {"amy", "bob", "cat"}) list_.AddItem(name);
  const float rh = static_cast<float>(list_.RowHeight());
  std::vector<std::string> seen;
  list_.onClick = [&] { seen.push_back("click"); };
  list_.onDblClick = [&] { seen.push_back("dbl"); };
  list_.onIconClick = [&](int i) { seen.push_back("icon " + std::to_string(i)); };
  list_.onTextClick = [&](int i) { seen.push_back("text " + std::to_string(i)); };
  list_.onMouseDown = [&](int i, int button, int, float, float) {
    seen.push_back("down " + std::to_string(i) + " b" + std::to_string(button));
  };
  list_.onMouseMove = [&](int i, int, int, float, float) { seen.push_back("move " + std::to_string(i)); };
  list_.onMouseUp = [&](int i, int, int, float, float) { seen.push_back("up " + std::to_string(i)); };

  // A click before any move is only a click.
  list_.Bx.onClick();
  EXPECT_EQ(seen, std::vector<std::string>{"click"});
  seen.clear();

  // Press on the icon column of row 1: selected, then Click and IconClick.
  list_.Bx.onMouseMove(0, 0, 5, rh + 2);
  list_.Bx.onMouseDown(1, 0, 5, rh + 2);
  list_.Bx.onMouseUp(1, 0, 5, rh + 2);
  list_.Bx.onClick();
  EXPECT_EQ(seen, (std::vector<std::string>{"move 1", "down 1 b1", "up 1", "click", "icon 1"}));
  EXPECT_EQ(list_.ListIndex(), 1);
  EXPECT_EQ(At(140, static_cast<int>(rh) + 2), ResolveColor(vbHighlight));
  seen.clear();

  // On the text of row 2 with the right button.
  list_.Bx.onMouseMove(0, 0, 60, 2 * rh + 2);
  list_.Bx.onMouseDown(2, 0, 60, 2 * rh + 2);
  list_.Bx.onClick();
  EXPECT_EQ(seen, (std::vector<std::string>{"move 2", "down 2 b2", "click", "text 2"}));
  seen.clear();

  // Below the last item: the selection stays and is what the events report.
  list_.Bx.onMouseMove(0, 0, 5, 150);
  list_.Bx.onMouseDown(1, 0, 5, 150);
  list_.Bx.onClick();
  list_.Bx.onDblClick();
  EXPECT_EQ(seen, (std::vector<std::string>{"move 2", "down 2 b1", "click", "dbl"}));
  EXPECT_EQ(list_.ListIndex(), 2);
}

TEST_F(GListTest, CustomPicturesComeOnlyFromTheAvatarsFolder) {
  for (const char* name : {"amy", "bob", "cat", "dan"}) list_.AddItem(name);
  const int rh = list_.RowHeight();
  const IconSpot spot = PlaceIcon(24, 0, 0, rh, 16, 12);
  auto iconAt = [&](int row) { return At(spot.left + 8, row * rh + spot.top + 6); };

  list_.setCustomItemIcon(1, Avatar("red.bmp", vbRed));
  EXPECT_EQ(iconAt(1), vbRed);
  EXPECT_EQ(iconAt(0), vbWhite) << "a row left at DefIcon -1 never borrows another row's picture";
  EXPECT_EQ(iconAt(2), vbWhite);

  // The same element is reused for the row; a backslash from older settings is a folder mark.
  list_.setCustomItemIcon(1, TheSession().AppDir + "Avatars\\" + "blue.bmp");
  EXPECT_EQ(iconAt(1), vbWhite) << "missing file: an empty picture";
  Avatar("blue.bmp", vbBlue);
  list_.setCustomItemIcon(1, TheSession().AppDir + "Avatars\\" + "blue.bmp");
  EXPECT_EQ(iconAt(1), vbBlue);
  EXPECT_EQ(list_.ItemIcon(1), -1);

  // Pictures elsewhere are never loaded, even when they exist.
  WriteBitmap(appDir_.string() + "/outside.bmp", 16, 12, vbGreen);
  for (const std::string& path :
       {appDir_.string() + "/outside.bmp", TheSession().AppDir + "Avatars/../outside.bmp"}) {
    SCOPED_TRACE(path);
    list_.setCustomItemIcon(2, path);
    EXPECT_EQ(list_.ItemIcon(2), -2);
    EXPECT_EQ(iconAt(2), vbWhite);
  }

  // Removing a row takes its picture away with it.
  list_.RemoveItem(1);
  EXPECT_EQ(iconAt(1), vbWhite);
  EXPECT_EQ(list_.ItemIcon(1), -2);
  EXPECT_EQ(list_.Model().Elements(), std::vector<int>{2});
}

TEST_F(GListTest, ClearingACustomPictureWaitsForTheNextRedraw) {
  ASSERT_GT(QMACount(), 0);
  const std::int16_t library = 0;
  int pw = 0, ph = 0;
  ASSERT_TRUE(QMAGetDim(library, pw, ph));
  list_.setDefIcon(library);
  list_.AddItem("amy");
  const int rh = list_.RowHeight();
  const IconSpot spot = PlaceIcon(24, 0, 0, rh, 16, 12);
  list_.setCustomItemIcon(0, Avatar("red.bmp", vbRed));
  EXPECT_EQ(At(spot.left + 8, spot.top + 6), vbRed);

  list_.setCustomItemIcon(0, "");
  EXPECT_EQ(list_.ItemIcon(0), library);
  EXPECT_EQ(At(spot.left + 8, spot.top + 6), vbRed) << "no redraw yet";
  list_.Redraw();
  EXPECT_NE(At(spot.left + 8, spot.top + 6), vbRed);
  const IconSpot lib = PlaceIcon(24, 0, 0, rh, pw, ph);
  EXPECT_TRUE(Painted(lib.left, lib.top, lib.left + pw, lib.top + ph, vbWhite)) << "the library picture";
}

TEST_F(GListTest, FontAndIndentChangesRemeasure) {
  list_.AddItem("a fairly long user name");
  const int before = list_.WidestText();
  ASSERT_GT(before, 0);
  list_.setFontSize(22);
  EXPECT_GT(list_.WidestText(), before);
  EXPECT_EQ(list_.FontSize(), 22);
  const int widest = list_.WidestText();
  list_.setXIndent(100);
  EXPECT_EQ(list_.WidestText(), widest);
  EXPECT_TRUE(list_.HS.Visible());
  EXPECT_EQ(list_.HS.Max(), widest + 100 - 150);
  list_.setFontName("Courier New");
  EXPECT_EQ(list_.FontName(), "Courier New");
}

}  // namespace
}  // namespace quilm
