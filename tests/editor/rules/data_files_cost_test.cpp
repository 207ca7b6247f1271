// Reading and writing the emotion and macro files costs what their records cost: a line is
// looked at where it lies, never copied on its way to a record, and a written file is built in
// one buffer. Allocations are counted, never timed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/rules/data_files.h"
#include "tests/support/counting_new.h"

namespace quilm::test {
namespace {

constexpr int kRecords = 2000;
// A vector grows by doubling, so building a list of kRecords takes a few dozen allocations.
constexpr std::size_t kGrowth = 40;

TEST(DataFilesCost, RecordsAreBuiltWithoutCopyingTheirLines) {
  // An emotion's texts are short enough to fit in their strings, its whole line is not; each
  // macro costs its list of lines and its one line, which is too long to fit in its string.
  std::string emotions = "%START%\r\n";
  std::string macros = "%START%\r\n";
  for (int i = 0; i < kRecords; ++i) {
    const std::string n = std::to_string(i);
    emotions += "e" + n + "]self text " + n + "|at text " + n + " %N\r\n";
    macros += "m" + n + "]a line long enough to live on the heap " + n + "\r\n%ENDMACRO%\r\n";
  }
  const EmotionFile emotionFile = ReadEmotions(emotions);
  const MacroFile macroFile = ReadMacros(macros);
  ASSERT_EQ(emotionFile.entries.size(), std::size_t{kRecords});
  ASSERT_EQ(macroFile.entries.size(), std::size_t{kRecords});

  const struct {
    const char* what;
    std::function<void()> work;
    std::size_t most;
  } cases[] = {
      {"ReadEmotions", [&] { ReadEmotions(emotions); }, kGrowth},
      {"EmotionNames", [&] { EmotionNames(emotions); }, kGrowth},
      {"EmotionText", [&] { EmotionText(emotions, "E1999", true); }, 2},
      {"ReadMacros", [&] { ReadMacros(macros); }, 2 * kRecords + kGrowth},
      {"MacroNames", [&] { MacroNames(macros); }, kGrowth},
      {"FindMacro", [&] { FindMacro(macros, "m1999"); }, 4},
      {"WriteEmotions", [&] { WriteEmotions(emotionFile.head, emotionFile.entries); }, 1},
      {"WriteMacros", [&] { WriteMacros(macroFile.head, macroFile.entries); }, 1},
  };
  for (const auto& c : cases) EXPECT_LE(AllocationsOf(c.work).count, c.most) << c.what;
  EXPECT_EQ(FindMacro(macros, "m1999")->lines,
            std::vector<std::string>{"a line long enough to live on the heap 1999"});
  EXPECT_EQ(EmotionText(emotions, "E1999", true), "at text 1999 %N");
}

TEST(DataFilesCost, EveryListOfAMacroFileIsAllocatedAtItsSize) {
  // One macro of many lines and many macros of one line: each list, the macros' and every
  // macro's lines, is allocated once at its size, so only the long lines cost more.
  std::string oneLong = "%START%\r\nm]";
  std::string manyShort = "%START%\r\n";
  for (int i = 0; i < kRecords; ++i) {
    oneLong += "a line long enough to live on the heap " + std::to_string(i) + "\r\n";
    manyShort += "m" + std::to_string(i) + "]x\r\n%ENDMACRO%\r\n";
  }
  oneLong += "%ENDMACRO%\r\n";
  ASSERT_EQ(ReadMacros(oneLong).entries.at(0).lines.size(), std::size_t{kRecords});
  ASSERT_EQ(ReadMacros(manyShort).entries.size(), std::size_t{kRecords});
  EXPECT_LE(AllocationsOf([&] { ReadMacros(oneLong); }).count, kRecords + 4u);
  // Grown step by step, the list of macros would take about twice its size in all.
  EXPECT_LE(AllocationsOf([&] { ReadMacros(manyShort); }).bytes,
            kRecords * (sizeof(MacEntry) + sizeof(std::string) + 3 * sizeof(std::size_t)));
}

}  // namespace
}  // namespace quilm::test
