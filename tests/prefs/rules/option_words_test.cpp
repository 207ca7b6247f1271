/*
 * Checks the rules behind the options dialog's four option words: pressing OK with nothing
 * touched, the split between bits carried from opening and bits read live at OK, the KB and number
 * fields, the font size range, the field checks with their messages, and the room host presets.
 * OpenedBoxes and OkUntouched stand in for a user who opens the dialog and presses OK at once.
 * They take each box's state from BoxCheckedFor, then pass CarriedAtOpening of the same words to
 * WordsOnOk.
 */
#include "prefs/rules/option_words.h"

#include <gtest/gtest.h>

#include <set>

namespace quilm {
namespace {

// The boxes as the dialog shows them for `words`: both gender bits select "Female" only.
std::set<std::string_view> OpenedBoxes(const OptionWords& words) {
  std::set<std::string_view> on;
  for (const OptionBox& box : OptionBoxes())
    if (BoxCheckedFor(box, words)) on.insert(box.control);
  // Both gender bits (0x1800) would check both boxes, but the dialog shows only one; dropping MF0
  // is why the expected word below clears 0x0800 when both are set.
  if (on.count("MF1")) on.erase("MF0");
  return on;
}

OptionWords OkUntouched(const OptionWords& words) {
  const std::set<std::string_view> on = OpenedBoxes(words);
  // The predicate answers with the boxes exactly as they opened, and the live words are the
  // opening words, so nothing has changed between opening and OK.
  return WordsOnOk(CarriedAtOpening(words), words, [&](std::string_view c) { return on.count(c) > 0; });
}

TEST(OptionWords, OkWithoutTouchingKeepsEveryBitButThoseClearedOnPurpose) {
  std::vector<OptionWords> table = {
      {0x2014, 0x1081, 0x0624, 0x0002}, {0, 0, 0, 0},
      {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {0x4010, 0x0030, 0x2110, 0x01A8},  // only carried and live bits
      {0x1800, 0x4000, 0x0001, 0x0200},  // both genders, inverted boxes, an unused OptD bit
      {0x0800, 0x8000, 0x8400, 0x8000}, {0x5555, 0xAAAA, 0x5555, 0xAAAA},
      {0xAAAA, 0x5555, 0xAAAA, 0x5555}};
  // Adds each single bit set in all four words, so every bit position is also tried alone.
  for (int bit = 0; bit < 16; ++bit) {
    const long m = 1L << bit;
    table.push_back({m, m, m, m});
  }
  for (const OptionWords& w : table) {
    long a = w.a & 0x7FFF;
    if ((a & 0x1800) == 0x1800) a &= ~0x0800L;  // "Female" wins
    // Expected result: a and b lose 0x8000, c loses 0x8400, and d keeps only its low nine bits;
    // for the defaults, 0x0624 & ~0x8400 gives 0x0224.
    const OptionWords want{a, w.b & 0x7FFF, w.c & ~0x8400L, w.d & 0x01FF};
    const OptionWords got = OkUntouched(w);
    EXPECT_EQ(got, want) << std::hex << w.a << " " << w.b << " " << w.c << " " << w.d << " gave " << got.a
                         << " " << got.b << " " << got.c << " " << got.d;
  }
  // The defaults lose only the bit nothing reads.
  EXPECT_EQ(OkUntouched({0x2014, 0x1081, 0x0624, 0x0002}), (OptionWords{0x2014, 0x1081, 0x0224, 0x0002}));
}

TEST(OptionWords, LiveBitsKeepChangesMadeWhileOpenCarriedOnesDoNot) {
  const OptionWords opened{0x0010, 0x0030, 0x0110, 0};
  const CarriedBits carried = CarriedAtOpening(opened);
  // Meanwhile: the proxy on, the sound and blender bits off, typing notice, link and recent bits on.
  const OptionWords live{0x4000, 0, 0x2000, 0x01A8};
  const OptionWords got =
      WordsOnOk(carried, live, [](std::string_view c) { return c == "RemP" || c == "FWW"; });
  // 0x0010, 0x0030 and 0x0110 come from the opening words although the live words cleared them;
  // 0x4000, 0x2000 and 0x01A8 come from the live words.
  EXPECT_EQ(got, (OptionWords{0x4010, 0x0030, 0x2110, 0x01A8}));
  // A proxy switched off meanwhile stays off; the inverted boxes unchecked set their bits.
  const OptionWords off =
      WordsOnOk(CarriedAtOpening({0x4000, 0, 0, 0}), {}, [](std::string_view) { return false; });
  // Opened with 0x4000 in a, but with live words of zero it comes back 0; b gains 0x4000 and c
  // gains 0x0001 because no box is checked.
  EXPECT_EQ(off, (OptionWords{0, 0x4000, 0x0001, 0}));
}

TEST(OptionWords, ValueFieldsShowAndReadBack) {
  EXPECT_EQ(KBText(65536), "64");
  // Bytes are divided by 1024 (64000 / 1024 = 62.5), and BytesFromKB multiplies back; spaces and
  // trailing text are ignored, and 9999999 × 1024 is capped at 2147483647.
  EXPECT_EQ(KBText(64000), "62.5");
  EXPECT_EQ(KBText(20480), "20");
  EXPECT_EQ(BytesFromKB("62.5"), 64000);
  EXPECT_EQ(BytesFromKB("0.0004"), 0);
  EXPECT_EQ(BytesFromKB("  16 KB"), 16384);
  EXPECT_EQ(BytesFromKB("9999999"), 2147483647);  // beyond 32 bits: the largest size
  // Halves round to the even number: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(WholeField("2.5"), 2);
  EXPECT_EQ(WholeField("3.5x"), 4);
  EXPECT_EQ(WholeField("abc"), 0);
  EXPECT_EQ(FieldText(10), "10");
  EXPECT_EQ(FieldText(7.25), "7.25");
  EXPECT_EQ(ByteValue(300), 255);
  EXPECT_EQ(ByteValue(-3), 0);
  EXPECT_EQ(WordValue(40000), 32767);
}

TEST(OptionWords, FontRange) {
  struct Case {
    int min, max, wantMin, wantMax;
  } cases[] = {{9, 14, 9, 14},       {4, 2, 6, 7},        {5, 300, 6, 255}, {20, 10, 20, 21},
               {255, 255, 255, 255}, {300, 10, 255, 255}, {6, 6, 6, 6}};
  // The minimum is held to 6–255. A maximum below the minimum becomes minimum + 1, capped at 255
  // (20,10 gives 20,21; 300,10 gives 255,255), while an equal maximum stays.
  for (const Case& c : cases) {
    int min = c.min, max = c.max;
    FontRange(min, max);
    EXPECT_EQ(min, c.wantMin) << c.min << "," << c.max;
    EXPECT_EQ(max, c.wantMax) << c.min << "," << c.max;
  }
}

TEST(OptionWords, FieldChecks) {
  using V = FieldVerdict;
  struct Case {
    const char* name;
    V got;
    std::vector<std::string> messages;
    std::optional<std::string> text;
    bool focusBack;
  } cases[] = {
      {"AIGV 5", CheckFloodLines("5"), {}, {}, false},
      {"AIGV 1", CheckFloodLines("1"), {"Auto-ignore count must be between 2 and 255."}, {}, true},
      {"AIGV 256", CheckFloodLines("256"), {"Auto-ignore count must be between 2 and 255."}, {}, true},
      {"AIGV 255", CheckFloodLines("255"), {}, {}, false},
      {"AIGLC 1", CheckRepeatLines("1"), {"Anything lower than 2 is not permitted!"}, {}, true},
      {"AIGLC 900", CheckRepeatLines("900"), {}, {}, false},
      {"PSV 0", CheckPingMins("0"), {"The server can be pinged every 1 to 255 minutes."}, "15", false},
      {"PSV 300", CheckPingMins("300"), {"The server can be pinged every 1 to 255 minutes."}, "15", false},
      {"PSV 255", CheckPingMins("255"), {}, {}, false},
      {"TRSZ 9", CheckTrnSize("9.9"), {"Transcript buffers cannot be below 10k"}, "10", true},
      {"TRSZ 10", CheckTrnSize("10"), {}, {}, false},
      {"TRCO 1 / 64", CheckTrnCut("1", "64"), {"Cutoff cannot be below 2k"}, "2", true},
      {"TRCO 80 / 64", CheckTrnCut("80", "64"), {"Cutoff cannot be larger then the buffer"}, {}, true},
      {"TRCO 1 / 1",
       CheckTrnCut("1", "1"),
       {"Cutoff cannot be below 2k", "Cutoff cannot be larger then the buffer"},
       "2",
       true},
      {"TRCO 64 / 64", CheckTrnCut("64", "64"), {}, {}, false},
  };
  // Each check returns its messages in order, an optional replacement text and whether focus goes
  // back. An out-of-range ping resets the text to 15 without taking focus back.
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.messages, c.messages) << c.name;
    EXPECT_EQ(c.got.text, c.text) << c.name;
    EXPECT_EQ(c.got.focusBack, c.focusBack) << c.name;
  }
}

TEST(OptionWords, RoomHostPresetsAreTenInOrder) {
  // The first two hosts come back as given; the third is numbered after its first label, from
  // chat1 at index 2 to chat8 at index 9.
  const auto presets = RoomHostPresets("rooms.example", "web.example", "chat.example.net");
  ASSERT_EQ(presets.size(), 10u);
  EXPECT_EQ(presets[0], "rooms.example");
  EXPECT_EQ(presets[1], "web.example");
  EXPECT_EQ(presets[2], "chat1.example.net");
  EXPECT_EQ(presets[9], "chat8.example.net");
}

}  // namespace
}  // namespace quilm
