#include "editor/rules/data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/strings.h"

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
    const auto records = ReadMacros(text).entries;
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].lines, (std::vector<std::string>{"Hi all", "second line ] not a name"}));
    EXPECT_EQ(records[1].name, "  ") << "a blank name still passes over its body";
  }
  EXPECT_TRUE(MacroNames("hello]no header\n%ENDMACRO%\n").empty());
}

TEST(DataFiles, EmotionNamesWithEveryKindOfLineEnd) {
  const std::string emotions = "%START%\nwave]waves|waves at %N\n  ]x|y\n smile]s|t\nnoself]|t\nnoat]s|\n";
  for (const char* end : {"\r\n", "\r", "\n"})
    EXPECT_EQ(EmotionNames(WithLineEnds(emotions, end)), (std::vector<std::string>{"wave", " smile"}));
}

TEST(DataFiles, EmotionLines) {
  struct Case {
    const char* line;
    bool entry;
    EmoEntry e;
  } cases[] = {
      {"wave]waves|waves at %N", true, {"wave", "waves", "waves at %N"}},
      // A "|" before the "]" belongs to the name; the self text ends at the first "|" after it.
      {"a|b]self|at|more]x", true, {"a|b", "self", "at|more]x"}},
      {"one]  |  ", true, {"one", "  ", "  "}},
      {"one] |x", true, {"one", " ", "x"}},
      {"   ]s|t", false, {}},
      {"x]|t", false, {}},
      {"x]s|", false, {}},
      {"x|s]t", false, {}},
      {"no bracket|t", false, {}},
  };
  for (const Case& c : cases) {
    const EmotionFile f = ReadEmotions(std::string("%START%\r\n") + c.line + "\r\n");
    ASSERT_EQ(f.entries.size(), c.entry ? 1u : 0u) << c.line;
    if (c.entry) {
      EXPECT_EQ(f.entries[0], c.e) << c.line;
    }
  }
}

TEST(DataFiles, HeadersAndMarkers) {
  // The header runs to the first exact "%START%"; lines before it stay, even ones like entries.
  const EmotionFile e = ReadEmotions(
      "free text\r\nfake]x|y\r\n%start%\r\n%START% \r\n%START%\r\nwave]w|a\r\n"
      "%START%\r\nnod]n|a");
  EXPECT_TRUE(e.started);
  EXPECT_EQ(e.head, "free text\r\nfake]x|y\r\n%start%\r\n%START% \r\n%START%\r\n");
  ASSERT_EQ(e.entries.size(), 2u) << "a second %START% is skipped, a last line without an end read";
  EXPECT_EQ(WriteEmotions(e.head, e.entries), e.head + "wave]w|a\r\nnod]n|a\r\n");

  // A second "%START%" inside a macro is no content line, and a file ending inside a record
  // ends it.
  const MacroFile m = ReadMacros("%START%\r\nhi]one\r\n%START%\r\ntwo\r\n%ENDMACRO%\r\nend]last");
  ASSERT_EQ(m.entries.size(), 2u);
  EXPECT_EQ(m.entries[0].lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(m.entries[1].lines, (std::vector<std::string>{"last"}));

  // Without a "%START%" everything is header and nothing is read; the writer adds the line.
  for (const char* text : {"", "wave]w|a\r\n", "%START%x\r\n  "}) {
    const EmotionFile none = ReadEmotions(text);
    EXPECT_FALSE(none.started) << text;
    EXPECT_TRUE(none.entries.empty());
    const std::string written = WriteEmotions(none.head, {{"new", "s", "a"}});
    EXPECT_TRUE(ReadEmotions(written).started) << written;
    EXPECT_EQ(ReadEmotions(written).entries, (std::vector<EmoEntry>{{"new", "s", "a"}})) << written;
  }
}

TEST(DataFiles, WritersAsTheFormatSays) {
  // A missing file leaves the header "%START%"; New then adds one record.
  EXPECT_EQ(WriteEmotions("%START%\r\n", {{"ZZZ_Emotion", ":is using %S[his/her] new emotion.",
                                           ":is using %S[his/her] new emotion on %N."}}),
            "%START%\r\nZZZ_Emotion]:is using %S[his/her] new emotion.|:is using %S[his/her] new emotion on "
            "%N.\r\n");
  EXPECT_EQ(WriteMacros("%START%\r\n", {{"ZZZ Macro", {"is testing a new macro!", "Get Quilm now!"}}}),
            "%START%\r\nZZZ Macro]is testing a new macro!\r\nGet Quilm now!\r\n%ENDMACRO%\r\n");
  // Names are trimmed; a text's trailing line breaks and the spaces of its last line go.
  EXPECT_EQ(WriteEmotions("h \r\n%START%\r\n", {{"  wave ", "s", "a "}}), "h \r\n%START%\r\nwave]s|a \r\n");
  EXPECT_EQ(WriteMacros("%START%\r\n", {{" hi ", {"line  ", "last  "}}}),
            "%START%\r\nhi]line  \r\nlast\r\n%ENDMACRO%\r\n");
  EXPECT_EQ(WriteMacros("%START%\r\n", {}), "%START%\r\n");
  // ... but not when that would make the last line a marker line.
  EXPECT_EQ(WriteMacros("%START%\r\n", {{"m", {"a", "%start% "}}, {"n", {"b", "%START%  "}}}),
            "%START%\r\nm]a\r\n%start%\r\n%ENDMACRO%\r\nn]b\r\n%START%  \r\n%ENDMACRO%\r\n");
  EXPECT_EQ(WriteMacros("", {}), "%START%\r\n");
  EXPECT_EQ(MacroLinesOf("a\r\nb\rc\n"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(DataFiles, EntriesThatWouldNotReadBack) {
  struct Case {
    EmoEntry e;
    bool ok;
  } emotions[] = {
      {{"wave", "s", "a"}, true}, {{"a b", " ", "x|y]z"}, true}, {{"  ", "s", "a"}, false},
      {{"a]b", "s", "a"}, false}, {{"a", "s|t", "a"}, false},    {{"a", "", "a"}, false},
      {{"a", "s", ""}, false},    {{"a", "s", "x\r\ny"}, false},
  };
  for (const Case& c : emotions) {
    EXPECT_EQ(EmotionProblem(c.e).empty(), c.ok) << c.e.name << "|" << c.e.self << "|" << c.e.at;
    if (c.ok) {
      EXPECT_EQ(ReadEmotions(WriteEmotions("%START%\r\n", {c.e})).entries, std::vector<EmoEntry>{c.e});
    }
  }
  const std::pair<const char*, bool> texts[] = {
      {"hi\r\nthere\r\n", true},   {"%ENDMACRO%x\r\n", true}, {"a\r\n%endmacro%\r\nb", false},
      {"a\r\n%START%\r\n", false}, {"%start%\r\n", true},     {"", true},
  };
  for (const auto& [text, ok] : texts) EXPECT_EQ(MacroProblem("m", text).empty(), ok) << text;
  EXPECT_FALSE(MacroProblem(" ", "x").empty());
  EXPECT_FALSE(MacroProblem("a]b", "x").empty());
}

TEST(DataFiles, NamesInUse) {
  EXPECT_TRUE(SameName("wink", "WINK"));
  EXPECT_TRUE(SameName(" wink ", "Wink"));
  EXPECT_FALSE(SameName("wink", "winks"));
  const std::vector<std::string> names = {"ZZZ Macro", "zzz macro 2", "ZZZ Macro 4"};
  const auto taken = [&names](std::string_view name) {
    return std::any_of(names.begin(), names.end(),
                       [name](const std::string& n) { return SameName(n, name); });
  };
  EXPECT_EQ(FreeName("ZZZ Macro", " ", taken), "ZZZ Macro 3");
  EXPECT_EQ(FreeName("ZZZ_Emotion", "_", taken), "ZZZ_Emotion");
}

TEST(DataFiles, TheLookupTakesTheFirstNameInAnyCase) {
  const std::string file = "%START%\r\nWave]first|first at\r\nwave]second|second at\r\n";
  EXPECT_EQ(EmotionText(file, "WAVE", false), "first");
  EXPECT_EQ(EmotionText(file, "wave", true), "first at");
  EXPECT_EQ(EmotionText(file, "nod", false), "");
}

// A file of more records than are read keeps the rest from the first record past the limit on,
// as it stands, and the writers put it back: a save loses no record.
TEST(DataFiles, RecordsPastTheLimitAreWrittenBack) {
  std::string emotions = "%START%\r\n", macros = "%START%\r\n";
  for (std::size_t i = 0; i < kMaxDataRecords; ++i) {
    emotions += "e]s|a\r\n";
    macros += "m]x\r\n%ENDMACRO%\r\n";
  }
  const std::string emotionRest = "last]s|a\nno record\r\nend]s|a";
  const std::string macroRest = "last]x\r\n%ENDMACRO%\nlost]y";
  const EmotionFile e = ReadEmotions(emotions + "not a record\r\n" + emotionRest);
  EXPECT_EQ(e.entries.size(), kMaxDataRecords);
  EXPECT_EQ(e.rest, emotionRest);
  EXPECT_EQ(WriteEmotions(e.head, e.entries, e.rest), emotions + emotionRest);
  const MacroFile m = ReadMacros(macros + "%ENDMACRO%\r\n" + macroRest);
  EXPECT_EQ(m.entries.size(), kMaxDataRecords);
  EXPECT_EQ(m.rest, macroRest);
  EXPECT_EQ(WriteMacros(m.head, m.entries, m.rest), macros + macroRest);
  EXPECT_EQ(ReadMacros(macros).rest, "") << "no record past the limit: no rest";

  // A smaller limit given to the readers cuts the same way, and the lists of names stop there.
  const EmotionFile few = ReadEmotions(emotions + emotionRest, 3);
  EXPECT_EQ(few.entries.size(), 3u);
  EXPECT_EQ(few.rest, emotions.substr(std::string("%START%\r\n").size() + 3 * 7) + emotionRest);
  EXPECT_EQ(WriteEmotions(few.head, few.entries, few.rest), emotions + emotionRest);
  const MacroFile fewMacros = ReadMacros(macros, 2);
  EXPECT_EQ(fewMacros.entries.size(), 2u);
  EXPECT_EQ(WriteMacros(fewMacros.head, fewMacros.entries, fewMacros.rest), macros);
  EXPECT_EQ(EmotionNames(emotions, 5).size(), 5u);
  EXPECT_EQ(MacroNames(macros, 4).size(), 4u);
}

// Random files made of the lines that matter: whatever the readers accept is written back and
// read again as the same records (names trimmed, a macro's last line without its end spaces),
// and a written file is written again byte for byte.
TEST(DataFiles, RoundTripProperty) {
  const char* pieces[] = {"%START%", "%start%", "%ENDMACRO%", "%EndMacro%", "]",  "|",  " ",   "  ",
                          "a",       "Wave",    "x]y",        "s|t",        "\t", "%N", "<b>", "é"};
  const char* ends[] = {"\r\n", "\n", "\r", ""};
  std::mt19937 random(12345);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 3000; ++round) {
    std::string file;
    const int lines = pick(12);
    for (int i = 0; i < lines; ++i) {
      const int parts = pick(5);
      for (int j = 0; j < parts; ++j) file += pieces[pick(std::size(pieces))];
      file += ends[i + 1 == lines ? pick(4) : pick(3)];
    }
    const EmotionFile e1 = ReadEmotions(file);
    const std::string ew = WriteEmotions(e1.head, e1.entries);
    const EmotionFile e2 = ReadEmotions(ew);
    ASSERT_TRUE(e2.started) << file;
    ASSERT_EQ(e2.entries.size(), e1.entries.size()) << file;
    for (std::size_t i = 0; i < e1.entries.size(); ++i) {
      EmoEntry want = e1.entries[i];
      want.name = Trim(want.name);
      EXPECT_EQ(e2.entries[i], want) << file;
    }
    EXPECT_EQ(WriteEmotions(e2.head, e2.entries), ew) << file;

    const MacroFile m1 = ReadMacros(file);
    const std::string mw = WriteMacros(m1.head, m1.entries);
    const MacroFile m2 = ReadMacros(mw);
    ASSERT_EQ(m2.entries.size(), m1.entries.size()) << file;
    for (std::size_t i = 0; i < m1.entries.size(); ++i) {
      MacEntry want = m1.entries[i];
      want.name = Trim(want.name);
      const std::string last = want.lines.empty() ? std::string() : RTrim(want.lines.back());
      if (!want.lines.empty() && last != "%START%" && UCase(last) != "%ENDMACRO%") want.lines.back() = last;
      EXPECT_EQ(m2.entries[i], want) << file;
    }
    EXPECT_EQ(WriteMacros(m2.head, m2.entries), mw) << file;
  }
}

}  // namespace
}  // namespace quilm
