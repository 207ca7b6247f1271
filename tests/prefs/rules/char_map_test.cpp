// The character map's cells and the bevelled frame steps.
#include <gtest/gtest.h>

#include "prefs/rules/char_map.h"
#include "prefs/rules/raw_log.h"

namespace quilm {
namespace {

TEST(CharMap, CellsTextsAndInserts) {
  EXPECT_EQ(CharCellPlace(0).x, 24);
  EXPECT_EQ(CharCellPlace(0).y, 40);
  EXPECT_EQ(CharCellPlace(1).x, 43);
  EXPECT_EQ(CharCellPlace(32).y, 58);
  EXPECT_EQ(CharCellPlace(255).x + kCharCellW - 1, 632);
  EXPECT_EQ(CharCellPlace(255).y + kCharCellH - 1, 184);
  EXPECT_EQ(CharCellText(38), "&&");
  EXPECT_EQ(CharCellInsert(38), "&");
  EXPECT_EQ(CharCellText(65), "A");
  EXPECT_EQ(CharCellInsert(0xE9), "\xE9");
  // Cell 0 shows and types nothing: a byte 00 would mean "send unchanged".
  EXPECT_EQ(CharCellText(0), "");
  EXPECT_EQ(CharCellInsert(0), "");
  EXPECT_EQ(CharCellLabel(200), "Char# 200");
}

TEST(CharMap, TheGridFrame) {
  const FrameBox f = CharGridFrame();
  EXPECT_EQ(f.x, 23);
  EXPECT_EQ(f.y, 39);
  EXPECT_EQ(f.w, 611);
  EXPECT_EQ(f.h, 146);
}

TEST(Bevel3D, StepsOfTheFrame) {
  using S = BevelStep;
  // No outline (g = 1), fill 15, thickness 1: the grid's sunken frame.
  auto steps = Bevel3D(23, 39, 611, 146, 8, 15, 15, false, false, 1);
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].kind, S::FilledBox);
  EXPECT_EQ(steps[0].x2, 634);
  EXPECT_EQ(steps[0].color, 15);
  const int top[] = {23, 39, 634, 39};
  EXPECT_EQ((std::vector<int>{steps[1].x1, steps[1].y1, steps[1].x2, steps[1].y2}),
            std::vector<int>(top, top + 4));
  EXPECT_EQ(steps[1].color, 8);
  EXPECT_EQ(steps[2].y1, 39 + 146);  // the bottom edge
  EXPECT_EQ(steps[2].color, 15);
  EXPECT_EQ(steps[3].x1, 23);        // the left edge
  EXPECT_EQ(steps[4].x1, 23 + 611);  // the right edge
  // Fill -1 leaves the inside alone; thickness 0 draws only the outlines asked for.
  steps = Bevel3D(0, 0, 10, 10, 15, 8, -1, true, true, 0);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].kind, S::Outline);
  EXPECT_EQ(steps[1].kind, S::Outline);
  EXPECT_TRUE(Bevel3D(0, 0, 10, 10, 15, 8, -1, false, false, 0).empty());
  // With the outline the edges lie inside it; two pixels thick, four lines each.
  steps = Bevel3D(0, 0, 372, 414, 15, 8, -1, true, false, 2);
  ASSERT_EQ(steps.size(), 9u);
  EXPECT_EQ(steps[1].y1, 1);
  EXPECT_EQ(steps[5].y1, 2);
  EXPECT_EQ(VgaColor(12), 0x0000FF);
  EXPECT_EQ(VgaColor(8), 0x808080);
  EXPECT_EQ(VgaColor(1), 0x800000);
}

TEST(RawLog, TrimmingEndsUnderTheLimitAndKeepsWholeLines) {
  std::string text(kRawLogLimit, 'a');
  TrimRawLog(text);
  EXPECT_EQ(text.size(), kRawLogLimit);  // exactly the limit stays whole
  text += "b";
  TrimRawLog(text);
  EXPECT_EQ(text, std::string(4999, 'a') + "b");  // no line end: the last 5000 characters
}

TEST(RawLog, CutsAfterTheFirstLineEndFromCharacter5000) {
  std::string text = std::string(6000, 'a') + "\r\n" + std::string(5000, 'b');
  TrimRawLog(text);
  EXPECT_EQ(text, std::string(5000, 'b'));
  // A line end at character 5000 itself counts.
  text = std::string(4999, 'a') + "\r\n" + std::string(6000, 'c');
  TrimRawLog(text);
  EXPECT_EQ(text, std::string(6000, 'c'));
  // A line end before 5000 does not: the next one after it does.
  text = std::string(100, 'a') + "\r\n" + std::string(7000, 'd') + "\r\n" + std::string(4000, 'e');
  TrimRawLog(text);
  EXPECT_EQ(text, std::string(4000, 'e'));
  // A flood in one chunk: cut again and again, always at a line, and within the limit.
  text.clear();
  for (int i = 0; i < 20000; ++i) text += "YCHT*line " + std::to_string(i) + "\r\n";
  TrimRawLog(text);
  EXPECT_LE(text.size(), kRawLogLimit);
  EXPECT_EQ(text.rfind("YCHT*", 0), 0u);
  EXPECT_NE(text.find("line 19999\r\n"), std::string::npos);
}

}  // namespace
}  // namespace quilm
