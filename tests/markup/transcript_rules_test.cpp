// The box-free rules of the transcripts: pause tags, raw colour tags, time stamps and the word
// under the mouse.
#include "markup/transcript_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quilm {
namespace {

// Only tags that read as zero or below, padded or not, count as not paused. An empty tag, a tag
// that is not a number, a fraction or text after digits counts as paused.
TEST(TranscriptRules, PauseTag) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"0", false},   {"1", true},   {"2", true},   {"", true},     {"x", true},   {"-1", false},
      {" 0 ", false}, {"0.5", true}, {"1e2", true}, {"2abc", true}, {"00", false}, {".", true}};
  for (const auto& [tag, paused] : cases) EXPECT_EQ(IsPausedTag(tag), paused) << "\"" << tag << "\"";
}

// Hex digits are read up to the first character that is not hex. Four digits with the top bit set
// come back negative, so "8000" gives -0x8000, while "0FFFF" stays positive. Nine digits give no
// value.
TEST(TranscriptRules, RawTagColor) {
  const std::vector<std::pair<std::string, std::optional<long>>> cases = {
      {"0000FF", 0xFF},  {"FF", 0xFF},     {"ff0000", 0xFF0000},       {"7FFF", 0x7FFF},
      {"8000", -0x8000}, {"FFFF", -1},     {"0FFFF", 0xFFFF},          {"12G4", 0x12},
      {"zz", 0},         {"FFFFFFFF", -1}, {"123456789", std::nullopt}};
  for (const auto& [digits, want] : cases) EXPECT_EQ(RawTagColor(digits), want) << digits;
  // The low byte is written first, so 0x0000FF becomes "FF0000".
  EXPECT_EQ(ColorCodeDigits(0x0000FF), "FF0000");
  EXPECT_EQ(ColorCodeDigits(0x0A0B0C), "0C0B0A");
}

TEST(TranscriptRules, Timestamp) {
  DateTimeParts t;
  t.year = 2024;
  t.month = 3;
  t.day = 7;
  t.weekday = 4;
  t.hour = 14;
  t.minute = 5;
  t.second = 9;
  // "mm" after an hour means minutes, while "mm" elsewhere and "mmm" mean the month. "AM/PM" and
  // "a/p" switch the hour to a 12-hour clock. Quoted text and a character after a backslash are
  // copied as they stand.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"hh:mm  ", "14:05  "},
      {"h:nn:ss", "14:05:09"},
      {"hh:mm:ss AM/PM", "02:05:09 PM"},
      {"h:mm a/p", "2:05 p"},
      {"[hh:mm] ", "[14:05] "},
      {"mm/dd/yy", "03/07/24"},
      {"d mmm yyyy", "7 Mar 2024"},
      {"dddd, mmmm d", "Thursday, March 7"},
      {"\"at\" hh\\h", "at 14h"},
      {"HH:MM", "14:05"},
      {"", ""},
  };
  for (const auto& [pattern, want] : cases) EXPECT_EQ(FormatTimestamp(pattern, t), want) << pattern;
  t.hour = 0;
  EXPECT_EQ(FormatTimestamp("h AM/PM", t), "12 AM");
}

TEST(TranscriptRules, WordAtPosition) {
  const std::string run(1500, 'w');
  struct Case {
    std::string text;
    long p;
    std::string word;
    long end;
  };
  // The position counts from 1, and end is one past the word. For "abc def" at 5, "def" covers 5
  // to 7, so end is 8. In the long run, the word starts at 200, which is 1000 characters before
  // position 1200.
  const std::vector<Case> cases = {
      {"abc def", 5, "def", 8},  // any letter of the second word
      {"abc def", 7, "def", 8},
      {"abc def", 4, "abc", 4},  // the space between them
      {"abc def", 1, "abc", 4},
      {"say \"Nick\" hi", 7, "Nick", 11},  // quotes removed
      {"Nick, hello", 2, "Nick", 5},       // a comma ends a name
      {"abc def\r\nghi", 8, "def", 8},     // a line end
      {"abc\r\n:cont more", 7, "cont", 11},
      {"x  y", 3, "", 3},
      {"tail", 9, "tail", 5},  // beyond the text: the last word
      {run, 1200, run.substr(199), 1501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20) + " at " + std::to_string(c.p));
    std::string word = "unset";
    long end = -1;
    ASSERT_TRUE(WordAtPosition(c.text, c.p, word, end));
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(end, c.end);
  }
  std::string word = "unset";
  long end = -1;
  // Position 0 fails and leaves both outputs untouched.
  EXPECT_FALSE(WordAtPosition("abc", 0, word, end));
  EXPECT_EQ(word, "unset");
  EXPECT_EQ(end, -1);
}

}  // namespace
}  // namespace quilm
