#include "editor/rules/blend.h"

#include <gtest/gtest.h>

#include "tests/editor/rules/rich_model.h"

namespace quilm {
namespace {

using test::RichModel;

constexpr QueueColor kRed{255, 0, 0}, kBlue{0, 0, 255};

long Rgb(int r, int g, int b) {
  return QueueColor{r, g, b}.Value();
}

TEST(BlendQueue, ItemsAndPacking) {
  EXPECT_EQ(QueueItem({5, 128, 255}), "-005-128-255-");
  EXPECT_EQ(QueueItemColor("-255-128-000-"), (QueueColor{255, 128, 0}));
  EXPECT_EQ(PackQueue({"-005-128-255-"}), std::string("\x05\x80\xFF", 3));
  EXPECT_EQ(UnpackColors(std::string("\xFF\0\0\0\0\xFF\x01", 7)), (std::vector<QueueColor>{kRed, kBlue}));
  const std::pair<const char*, int> channels[] = {{"300", 255}, {"-5", 0},  {"abc", 0},
                                                  {"2.5", 2},   {"3.5", 4}, {"128", 128}};
  for (const auto& [text, v] : channels) EXPECT_EQ(ChannelValue(text), v) << text;
  const std::pair<const char*, int> steps[] = {{"0", 1}, {"", 1},      {"letters", 1},
                                               {"3", 3}, {"999", 255}, {"-2", 1}};
  for (const auto& [text, v] : steps) EXPECT_EQ(AltStepValue(text), v) << text;
}

TEST(BlendQueue, SchemeTable) {
  SchemeTable table{};
  int count = 1;
  EXPECT_EQ(NewSchemeName(count), "Scheme #1");
  for (const char* name : {"one", "two", "three", "four"}) ASSERT_TRUE(AddScheme(table, count, name));
  EXPECT_EQ(count, 5);
  EXPECT_EQ(UnpackColors(table[1].Colors), (std::vector<QueueColor>{kRed, kBlue}));
  RemoveScheme(table, count, 2);  // the third of five
  EXPECT_EQ(count, 4);
  EXPECT_EQ(table[2].Name, "three");
  EXPECT_EQ(table[3].Name, "four");
  RemoveScheme(table, count, 0);  // "(Default)" stays
  EXPECT_EQ(count, 4);
  while (count < kMaxSchemes) ASSERT_TRUE(AddScheme(table, count, "x"));
  EXPECT_FALSE(AddScheme(table, count, "the 101st"));
  EXPECT_EQ(count, kMaxSchemes);
}

TEST(BlendItX, PartSizes) {
  struct Case {
    int n, m, limit;
    std::optional<int> size;
  } cases[] = {
      {8, 0, 512, 1},       {10, 440, 512, 3},           {100, 300, 512, 12},
      {40, 0, 512, 1},      {450, 0, 512, 113},          {490, 0, 512, 490},
      {300, 190, 512, 300}, {491, 0, 512, std::nullopt}, {100, 400, 512, std::nullopt},
      {497, 0, 519, 497},   {498, 0, 519, std::nullopt}, {0, 600, 512, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(PartSize(c.n, c.m, c.limit), c.size) << c.n << " + " << c.m;
}

TEST(BlendItX, Segments) {
  using S = BlendSegment;
  EXPECT_EQ(BlendSegments(10, 4), (std::vector<S>{{0, 3, 0, 1}, {3, 3, 1, 2}, {6, 4, 2, 3}}));
  EXPECT_EQ(BlendSegments(2, 4), (std::vector<S>{{0, 1, 0, 1}, {1, 1, 1, 2}}));
  EXPECT_EQ(BlendSegments(5, 1), (std::vector<S>{{0, 5, 0, 0}}));
  EXPECT_EQ(BlendSegments(490, 10).size(), 9u);
  EXPECT_TRUE(BlendSegments(0, 3).empty());
}

TEST(BlendItX, ColourSteps) {
  // Red to blue over eight letters, one a part.
  const int reds[] = {255, 219, 182, 146, 109, 73, 36, 0};
  const auto parts = ColorParts("abcdefgh", kRed, kBlue, 1);
  ASSERT_EQ(parts.size(), 8u);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(parts[static_cast<std::size_t>(i)].color, Rgb(reds[i], 0, reds[7 - i])) << i;

  // Ten characters in parts of three: the last part reaches blue.
  const auto tens = ColorParts("abcdefghij", kRed, kBlue, 3);
  const std::vector<ColorPart> want = {{"abc", Rgb(255, 0, 0), true},
                                       {"def", Rgb(170, 0, 85), true},
                                       {"ghi", Rgb(85, 0, 170), true},
                                       {"j", Rgb(0, 0, 255), true}};
  EXPECT_EQ(tens, want);

  // A space keeps the colour before it; a CR is written as CR LF; one character does not move.
  const auto spaced = ColorParts("a b", kRed, QueueColor{0, 0, 254}, 1);
  EXPECT_EQ(spaced[1], (ColorPart{" ", Rgb(128, 0, 127), false}));
  EXPECT_EQ(spaced[2].color, Rgb(0, 0, 254));
  EXPECT_TRUE(spaced[2].setColor);
  EXPECT_EQ(ColorParts("x\r:y", kRed, kRed, 1)[1], (ColorPart{"\r\n", Rgb(255, 0, 0), false}));
  EXPECT_EQ(ColorParts("x", kRed, kBlue, 1), (std::vector<ColorPart>{{"x", Rgb(255, 0, 0), true}}));
  EXPECT_TRUE(ColorParts("", kRed, kBlue, 1).empty());
  EXPECT_EQ(ColorParts("ab", kRed, kBlue, 0).size(), 2u) << "a part size of 0 is 1";
}

TEST(BlendItX, IntoTheBox) {
  RichModel box;
  box.Add("[]");
  BlendItX(box, 1, "abcdefghij", {kRed, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}, 1);
  EXPECT_EQ(box.Text(), "[abcdefghij]");
  EXPECT_TRUE(box.visible);
  EXPECT_EQ(box.hides, 1);
  // Segments of 3, 3 and 4 letters start exactly at the queue's colours.
  EXPECT_EQ(box.cells[1].color, Rgb(255, 0, 0));
  EXPECT_EQ(box.cells[4].color, Rgb(0, 255, 0));
  EXPECT_EQ(box.cells[7].color, Rgb(0, 0, 255));
  EXPECT_EQ(box.cells[10].color, Rgb(255, 255, 255));

  // One colour: one colour setting for the whole text.
  RichModel one;
  BlendItX(one, 0, "hello there", {kBlue}, 1);
  EXPECT_EQ(one.colorSets, 1);
  for (const auto& c : one.cells) EXPECT_EQ(c.color, kBlue.Value());

  // A line break arrives as CR and goes in as CR LF.
  RichModel lines;
  BlendItX(lines, 0, "ab\r:cd", {kRed, kBlue}, 1);
  EXPECT_EQ(lines.Text(), "ab\r\n:cd");

  // Nothing to insert, or no colour: the box is as it was and visible.
  RichModel none;
  none.Add("keep");
  BlendItX(none, 2, "", {kRed, kBlue}, 1);
  BlendItX(none, 2, "xyz", {}, 1);
  EXPECT_EQ(none.Text(), "keep");
  EXPECT_TRUE(none.visible);

  // A 490-character selection from a 10-colour queue: one colour a segment, nine settings.
  RichModel macro;
  std::vector<QueueColor> ten;
  for (int i = 0; i < 10; ++i) ten.push_back({i * 25, 0, 255 - i * 25});
  const std::string text(490, 'x');
  const auto size = PartSize(490, 0, 512);
  ASSERT_TRUE(size);
  BlendItX(macro, 0, text, ten, *size);
  EXPECT_EQ(macro.Text(), text);
  EXPECT_EQ(macro.colorSets, 9);
  EXPECT_EQ(macro.cells[489].color, ten[8].Value());
}

}  // namespace
}  // namespace quilm
