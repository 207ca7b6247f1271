/*
 * Checks how style numbers become escape codes for colour, bold, italic, underline and the font
 * reset, and how a style's packed bytes, numbered colour codes and hexadecimal colours are read
 * back into red, green and blue. StyleCode reads the style's current setting on each call, so the
 * tests change TheSettings() through the fixture and put it back before checking again. IntColors
 * refills the default styles and the colour tag table.
 */
#include "markup/styles.h"

#include "markup_fixture.h"

namespace quilm::test {
namespace {

using Styles = MarkupTest;

TEST_F(Styles, StyleCodeWritesColourFlagsAndExtras) {
  struct Case {
    int n;
    std::string want;
  };
  // The first three bytes of a style are red, green and blue; the fourth holds flags, with 1 for
  // bold, 2 for italic and 4 for underline. Numbers outside 0 to 19 give an empty string.
  const Case cases[] = {
      // Style 0 is empty until set: black, plain, back to the chat font.
      {0, E("#000000") + E("x1") + E("x2") + E("x4") + E("x^")},
      {1, E("#C00000") + E("1") + E("x2") + E("x4") + E("s0")},
      {9, E("#0000C0") + E("1") + E("x2") + E("4") + E("s0")},
      {10, E("#0000FF") + E("x1") + E("x2") + E("4")},
      {13, E("#C000C0") + E("1") + E("x2") + E("x4") + E("s0")},
      {19, E("#000000") + E("x1") + E("x2") + E("x4")},
      {20, ""},
      {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StyleCode(c.n), c.want) << c.n;
  // Asked again after its setting changed, a style writes the new setting's codes.
  const std::string before = TheSettings().DispStyles[1];
  // The flag byte 6 is 2 plus 4, so italic and underline are switched on and bold is switched off.
  TheSettings().DispStyles[1] = std::string("\x01\x02\x03\x06", 4);
  EXPECT_EQ(StyleCode(1), E("#010203") + E("x1") + E("2") + E("4") + E("s0"));
  TheSettings().DispStyles[1] = before;
  EXPECT_EQ(StyleCode(1), cases[1].want);
}

TEST_F(Styles, IntColorsKeepsStyleZeroAndRestoresTheOthers) {
  auto& styles = TheSettings().DispStyles;
  // Style 0 is given italic alone (flag 2), and style 4 is given white with every flag set. Tag 3
  // is then cleared, so the checks show what IntColors writes back.
  styles[0] = std::string("\x10\x20\x30\x02", 4);
  styles[4] = std::string("\xFF\xFF\xFF\x07", 4);
  TheSettings().ColorTags[3] = {};
  IntColors();
  EXPECT_EQ(StyleCode(0), E("#102030") + E("x1") + E("2") + E("x4") + E("x^"));
  // Style 4 is back to its default colour with no flags, while style 0 keeps the value written
  // above.
  EXPECT_EQ(StyleCode(4), E("#C000C0") + E("x1") + E("x2") + E("x4"));
  EXPECT_EQ(TheSettings().ColorTags[3].Tag, "<aqua>");
  EXPECT_EQ(TheSettings().ColorTags[3].Code, E("32"));
}

TEST_F(Styles, ColourTagTable) {
  const auto& tags = TheSettings().ColorTags;
  const std::pair<int, const char*> cases[] = {{0, "30"},      {4, "38"},  {7, "#C0C0C0"},
                                               {9, "#0000FF"}, {12, "37"}, {15, "#FFFFFF"}};
  for (const auto& [i, code] : cases) EXPECT_EQ(tags[static_cast<std::size_t>(i)].Code, E(code)) << i;
  EXPECT_EQ(tags[0].Tag, "<black>");
  EXPECT_EQ(tags[15].Tag, "<white>");
}

TEST_F(Styles, GetStyleUnpacksWhatIsThere) {
  struct Case {
    std::string style;
    // A flag that is set reads as -1 and a clear flag reads as 0. Flag 5 is 1 plus 4, so bold and
    // underline come out as -1.
    int r, g, b, bold, italic, underline;
  };
  // The caller's values start at 7 so that untouched components show.
  const Case cases[] = {
      {std::string("\xC0\x01\x02\x05", 4), 192, 1, 2, -1, 0, -1},
      {std::string("\x00\x00\x00\x02", 4), 0, 0, 0, 0, -1, 0},
      {std::string("\x0A\x0B\x0C", 3), 10, 11, 12, 0, 0, 0},
      {std::string("\x0A", 1), 10, 7, 7, 0, 0, 0},
      {"", 7, 7, 7, 0, 0, 0},
      {std::string("\x01\x02\x03\xF8", 4), 1, 2, 3, 0, 0, 0},  // other flag bits mean nothing
  };
  for (const auto& c : cases) {
    int r = 7, g = 7, b = 7, bold = 7, italic = 7, underline = 7;
    GetStyle(c.style, r, g, b, bold, italic, underline);
    EXPECT_EQ((std::array{r, g, b, bold, italic, underline}),
              (std::array{c.r, c.g, c.b, c.bold, c.italic, c.underline}))
        << c.style.size();
  }
}

TEST(Colours, FixedAndHexadecimal) {
  Rgb c;
  EXPECT_TRUE(FixedColor("30", c));
  EXPECT_EQ(c, (Rgb{0, 0, 0}));
  EXPECT_TRUE(FixedColor("38", c));
  EXPECT_EQ(c, (Rgb{192, 0, 0}));
  EXPECT_TRUE(FixedColor("45", c));
  EXPECT_EQ(c, (Rgb{255, 255, 255}));
  // 30 and 45 are accepted, while 29 and 46 just outside them are refused, as are codes of the
  // wrong length and codes that are not numbers.
  for (const char* code : {"29", "46", "3", "300", "x1", ""}) EXPECT_FALSE(FixedColor(code, c)) << code;

  EXPECT_EQ(HexColor("ff00"), (Rgb{0, 255, 0}));
  EXPECT_EQ(HexColor("C0C0C0"), (Rgb{192, 192, 192}));
  EXPECT_EQ(HexColor("AABBCCDDEE"), (Rgb{0xAA, 0xBB, 0xEE}));  // the middle extra digits are ignored
  EXPECT_EQ(HexColor(""), (Rgb{0, 0, 0}));
  EXPECT_EQ(HexColor("1g2zff"), (Rgb{1, 2, 255}));  // each pair as far as it is hexadecimal

  const struct {
    const char* code;
    std::optional<Rgb> colour;
  } codes[] = {{"38", Rgb{192, 0, 0}}, {"#0000ff", Rgb{0, 0, 255}}, {"#", Rgb{0, 0, 0}},
               {"46", std::nullopt},   {"1", std::nullopt},         {"", std::nullopt},
               {"x#ff", std::nullopt}};
  // A numbered code or "#" with hex digits gives a colour, and a bare "#" gives black. An unknown
  // number or any other first character gives no value.
  for (const auto& c : codes) EXPECT_EQ(CodeColor(c.code), c.colour) << c.code;
}

}  // namespace
}  // namespace quilm::test
