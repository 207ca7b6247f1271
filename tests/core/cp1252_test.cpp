/*
 * Checks conversion between Windows-1252 bytes and Unicode or UTF-8. Characters outside the code
 * page become '?', and a damaged UTF-8 sequence costs only its own bytes.
 */
#include "core/cp1252.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

// Every byte must survive both the single-character path and the UTF-8 string path.
TEST(Cp1252, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = Cp1252ToUnicode(static_cast<unsigned char>(b));
    EXPECT_EQ(UnicodeToCp1252(cp), b) << "byte " << b;
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one)), one) << "byte " << b;
  }
}

TEST(Cp1252, KnownCodePoints) {
  struct Case {
    unsigned char byte;
    char32_t cp;
  };
  // The five unassigned bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the code points with their
  // own values.
  const Case cases[] = {
      {0x41, U'A'}, {0x80, U'\u20AC'}, {0x8A, U'\u0160'}, {0x92, U'\u2019'}, {0x9F, U'\u0178'},
      {0x81, 0x81}, {0x8D, 0x8D},      {0x8F, 0x8F},      {0x90, 0x90},      {0x9D, 0x9D},
      {0xA0, 0xA0}, {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'}, {0x00, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp1252ToUnicode(c.byte), c.cp) << int(c.byte);
}

TEST(Cp1252, OutsideTheCodePageBecomesQuestionMark) {
  // 0x80 and 0x9F become '?' because bytes 0x80 and 0x9F map to other characters.
  for (char32_t cp :
       {char32_t(0x0100), char32_t(0x0080), char32_t(0x009F), char32_t(0x4E2D), char32_t(0x1F600)}) {
    EXPECT_EQ(UnicodeToCp1252(cp), '?') << std::hex << uint32_t(cp);
  }
  EXPECT_EQ(Utf8ToCp1252("a\xE4\xB8\xAD"
                         "b\xF0\x9F\x98\x80"),
            "a?b?");
  // Named for the user, at least four digits each.
  EXPECT_EQ(CodePointNames({0x263A, 0x1F600, 0x100}), "U+263A, U+1F600, U+0100");
}

TEST(Cp1252, MalformedUtf8DoesNotEatFollowingText) {
  // The lone lead byte becomes one '?', and the "A" after it is not taken as its continuation.
  EXPECT_EQ(Utf8ToCp1252("\xC3"), "?");
  EXPECT_EQ(Utf8ToCp1252("\xC3"
                         "A"),
            "?A");
  EXPECT_EQ(Utf8ToCp1252("\xFF\xFE"
                         "ok"),
            "??ok");
  // The three UTF-8 bytes of the euro sign give the single byte 0x80.
  EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC"), "\x80");
}

}  // namespace
}  // namespace quilm
