#include "mainwin/rules/data_files.h"

#include <gtest/gtest.h>

#include "mainwin/rules/transcript_panel.h"
#include "protocol/typed_input.h"

namespace quilm {
namespace {

// The same files with each kind of line end: the readers see the same lines.
std::string WithLineEnds(std::string text, const std::string& end) {
  std::string out;
  for (char c : text) out += c == '\n' ? end : std::string(1, c);
  return out;
}

TEST(DataFiles, MacroNamesWithEveryKindOfLineEnd) {
  const std::string macros =
      "header line ] ignored\n%START%\nno name here\nhello]Hi all\nsecond line ] not a name\n"
      "%endMacro%\n  ]blank name\nbody\n%ENDMACRO%\nbye]See you\n%ENDMACRO%\n";
  for (const char* end : {"\r\n", "\r", "\n"}) {
    const std::string text = WithLineEnds(macros, end);
    EXPECT_EQ(MacroNames(text), (std::vector<std::string>{"hello", "bye"})) << "line end " << int(end[0]);
    const auto records = MacroRecords(text);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].lines, (std::vector<std::string>{"Hi all", "second line ] not a name"}));
    EXPECT_EQ(records[1].name, "  ") << "a blank name still passes over its body";
  }
  EXPECT_TRUE(MacroNames("hello]no header\n%ENDMACRO%\n").empty());
}

// A second header line is no macro text, wherever it stands; only the exact line is one.
TEST(DataFiles, AFurtherStartLineIsSkipped) {
  const std::string macros =
      "%START%\nhello]Hi all\n%START%\n%start%\nlast line\n%ENDMACRO%\n%START%\nbye]%START%\n%ENDMACRO%\n";
  const auto records = MacroRecords(macros);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].lines, (std::vector<std::string>{"Hi all", "%start%", "last line"}));
  EXPECT_EQ(records[1].lines, (std::vector<std::string>{"%START%"}));
  EXPECT_EQ(MacroText(macros, "hello"), "Hi all\r\n%start%\r\nlast line");
}

TEST(DataFiles, EmotionNamesWithEveryKindOfLineEnd) {
  const std::string emotions = "%START%\nwave]waves|waves at %N\n  ]x|y\n smile]s|t\nnoself]|t\nnoat]s|\n";
  for (const char* end : {"\r\n", "\r", "\n"}) {
    std::vector<std::string> names;
    for (const EmotionRecord& r : EmotionRecords(WithLineEnds(emotions, end))) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"wave", " smile"}));
  }
}

TEST(DataFiles, ThoughtsCountTheLinesThatEnd) {
  struct Case {
    const char* text;
    int count;
  } cases[] = {
      {"one\r\ntwo\r\n\r\nthree\r\n", 3},
      {"one\r\ntwo\r\nlast without an end", 2},
      {"one\ntwo\n", 2},
      {"one\rtwo\r", 2},
      {"", 0},
      {"\r\n\r\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CountThoughts(c.text), c.count) << c.text;
  std::string many;
  for (int i = 0; i < 40000; ++i) many += "x\n";
  EXPECT_EQ(CountThoughts(many), 32767);
}

}  // namespace
}  // namespace quilm
