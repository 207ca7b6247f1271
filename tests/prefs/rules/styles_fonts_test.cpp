/*
 * Tests the display-style codec: SCC packs three colour bytes and a fourth byte built from three
 * flags, colour fields are clamped, and a 24-bit colour is split into parts. Also tests font
 * words, size text parsing and case-insensitive font lookup.
 */
#include <gtest/gtest.h>

#include "prefs/rules/display_styles.h"
#include "prefs/rules/font_words.h"

namespace quilm {
namespace {

TEST(DispStyleCodec, SccBuildsFourBytes) {
  // In the fourth byte, a nonzero fourth, fifth or sixth argument sets 1, 2 or 4 respectively, so
  // (-1,-1,-1) gives 7 and (0,0,9) gives 4.
  EXPECT_EQ(SCC(192, 0, 0, 1, 0, 0), std::string("\xC0\x00\x00\x01", 4));
  EXPECT_EQ(SCC(0, 0, 255, -1, -1, -1), std::string("\x00\x00\xFF\x07", 4));
  EXPECT_EQ(SCC(1, 2, 3, 0, 5, 0), std::string("\x01\x02\x03\x02", 4));
  EXPECT_EQ(SCC(0, 0, 0, 0, 0, 9), std::string("\x00\x00\x00\x04", 4));
}

TEST(DispStyleCodec, ColourFieldsAndParts) {
  struct {
    const char* text;
    int want;
  } cases[] = {{"300", 255}, {"-5", 0}, {"12", 12}, {"", 0}, {"7.5", 8}, {"abc", 0}};
  for (const auto& c : cases) EXPECT_EQ(ColourFieldValue(c.text), c.want) << c.text;
  // The lowest byte comes first: 0x123456 gives 0x56, 0x34, 0x12.
  EXPECT_EQ(SplitColour(0x123456), (ColourParts{0x56, 0x34, 0x12}));
  EXPECT_EQ(StyleCategories()[0], "System (Default)");
  EXPECT_EQ(StyleCategories()[14], "EA Speech");
}

TEST(FontWords, WordsSizesAndSearch) {
  // The prefix, name, "@" and size are joined, and an "@" inside the name is kept.
  EXPECT_EQ(FontWord("FD", "Arial", 10), "FDArial@10");
  EXPECT_EQ(FontWord("FB", "At@Home", 0), "FBAt@Home@0");
  struct {
    const char* text;
    const char* field;
    std::optional<int> pair;
  } sizes[] = {{"12pt", "12", 12},
               {"", "0", 0},
               {"12.5", "12.5", 12},
               {"13.5", "13.5", 14},
               {"99999", "99999", std::nullopt},
               {" 9", "9", 9}};
  // PairSize rounds halves to even (12.5 gives 12, 13.5 gives 14) and gives no value for 99999.
  for (const auto& s : sizes) {
    EXPECT_EQ(SizeFieldText(s.text), s.field) << s.text;
    EXPECT_EQ(PairSize(s.text), s.pair) << s.text;
  }
  const std::vector<std::string> fonts{"Arial", "Courier", "arial black"};
  // Matching ignores case but needs the whole name, so "ARIAL" finds index 0 and not "arial
  // black".
  EXPECT_EQ(FindFont(fonts, "ARIAL"), 0);
  EXPECT_EQ(FindFont(fonts, "Arial Black"), 2);
  EXPECT_EQ(FindFont(fonts, "Times"), -1);
}

}  // namespace
}  // namespace quilm
