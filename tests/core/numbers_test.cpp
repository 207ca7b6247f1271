/*
 * Tests the numeric helpers from core/numbers.h. Val reads the leading number of a text and gives
 * 0 when there is none, and FiniteVal tells an overflow apart from that 0. CLng and CInt round
 * halves to the even neighbour and clamp to their ranges. Hex and ParseHex convert to and from
 * hexadecimal text, and NumText writes a number without a leading blank.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string_view>

namespace quilm {
namespace {

TEST(Numbers, ValReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double want;
  };
  // Blanks inside the digits are skipped, so "1 2 3" reads as 123. Reading stops at a second point
  // or at a comma. "&HFFFF" is expected to read as -1, not 65535. An overflowing "1e999" reads as
  // 0.
  const Case cases[] = {
      {"12abc", 12},  {"abc", 0},     {"", 0},       {"  42", 42}, {"-7 x", -7},
      {"1 2 3", 123}, {"3.5.1", 3.5}, {"1e3", 1000}, {"1e", 1},    {"&H1F", 31},
      {"&HFFFF", -1}, {"&O17", 15},   {"&Hzz", 0},   {"\t\n5", 5}, {"+8", 8},
      {"-", 0},       {".5", 0.5},    {"1e999", 0},  {"12,5", 12}, {"99999999999", 99999999999.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(Val(c.text), c.want) << '"' << c.text << '"';
    // FiniteVal reads the same number wherever one fits.
    if (std::string_view(c.text) != "1e999") {
      EXPECT_EQ(FiniteVal(c.text), c.want) << '"' << c.text << '"';
    }
  }
  // A number that does not fit is told apart from 0.
  for (const char* none : {"1e999", "-1e999", " 1 e 999", "&H100000000", "&O77777777777"})
    EXPECT_EQ(FiniteVal(none), std::nullopt) << '"' << none << '"';
}

// Halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4, and -2.5 becomes -2. Values
// past the int range are clamped to its limits.
TEST(Numbers, RoundsHalfToEvenAndClamps) {
  struct Case {
    double v;
    int want;
  };
  const Case cases[] = {{0.5, 0},
                        {1.5, 2},
                        {2.5, 2},
                        {3.5, 4},
                        {-0.5, 0},
                        {-1.5, -2},
                        {-2.5, -2},
                        {2.4999, 2},
                        {2.5001, 3},
                        {1e12, std::numeric_limits<int>::max()},
                        {-1e12, std::numeric_limits<int>::min()}};
  for (const auto& c : cases) EXPECT_EQ(CLng(c.v), c.want) << c.v;
  EXPECT_EQ(CLng(std::numeric_limits<double>::quiet_NaN()), 0);
  // CInt clamps to -32768..32767 and rounds 6.5 down to the even 6.
  EXPECT_EQ(CInt(40000), 32767);
  EXPECT_EQ(CInt(-40000), -32768);
  EXPECT_EQ(CInt(6.5), 6);
}

TEST(Numbers, Hex) {
  EXPECT_EQ(Hex(0), "0");
  EXPECT_EQ(Hex(255), "FF");
  // A negative value is shown as its eight-digit 32-bit pattern.
  EXPECT_EQ(Hex(-1), "FFFFFFFF");
  EXPECT_EQ(Hex(0x123456), "123456");
  EXPECT_EQ(ParseHex("ff"), 255u);
  EXPECT_EQ(ParseHex("FFFFFFFF"), 0xFFFFFFFFu);
  // Nine digits no longer fit in 32 bits, so the parse fails, as it does on empty text and on a
  // non-hex digit.
  EXPECT_EQ(ParseHex("100000000"), std::nullopt);
  EXPECT_EQ(ParseHex(""), std::nullopt);
  EXPECT_EQ(ParseHex("1g"), std::nullopt);
}

TEST(Numbers, NumTextHasNoLeadingBlank) {
  EXPECT_EQ(NumText(5.0), "5");
  EXPECT_EQ(NumText(-5.0), "-5");
  EXPECT_EQ(NumText(0.0), "0");
  EXPECT_EQ(NumText(1.5), "1.5");
  EXPECT_EQ(NumText(-0.25), "-0.25");
  // Large values switch to exponent form with an upper-case E.
  EXPECT_EQ(NumText(1e20), "1E+20");
  EXPECT_EQ(NumText(0.1), "0.1");
  EXPECT_EQ(NumText(-2147483648LL), "-2147483648");
  EXPECT_EQ(NumText(7), "7");
}

}  // namespace
}  // namespace quilm
