// The preferences file and the user's data files the main window reads cost what their contents
// cost: each text is copied once into its field, a written file is built in one buffer, and the
// macro runner and the thoughts read no more than they use. Allocations are counted, never timed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mainwin/rules/data_files.h"
#include "mainwin/rules/prefs_file.h"
#include "mainwin/rules/transcript_panel.h"
#include "tests/support/counting_new.h"

namespace quilm::test {
namespace {

TEST(PrefsFileCost, LongTextsAreCopiedOnceEachWay) {
  PrefsRecord record;
  record.ignoreList = std::string(30000, 'i');  // stored inverted
  record.hiliteList = std::string(20000, 'h');  // likewise
  for (int i = 0; i < 200; ++i)
    record.buddyNames.push_back(std::string(200, static_cast<char>('a' + i % 26)));
  std::string written;
  const Allocations write = AllocationsOf([&] { written = WritePrefs(record); });
  EXPECT_LE(write.count, 4u) << "one buffer for the file, and the names of its block";
  EXPECT_LE(write.bytes, written.size() + 4096);

  PrefsRecord read;
  const Allocations reading = AllocationsOf([&] { ASSERT_EQ(ReadPrefs(written, read), 67); });
  EXPECT_EQ(read.ignoreList, record.ignoreList);
  EXPECT_EQ(read.hiliteList, record.hiliteList);
  EXPECT_EQ(read.buddyNames, record.buddyNames);
  // Every text once, and the lists sized once from their counts.
  EXPECT_LE(reading.bytes, written.size() + 16384);
}

TEST(PrefsFileCost, TheMacroRunnerAndTheThoughtsReadOnlyWhatTheyUse) {
  std::string macros = "%START%\r\n";
  std::string thoughts;
  for (int i = 0; i < 2000; ++i) {
    const std::string n = std::to_string(i);
    macros += "m" + n + "]a line long enough to live on the heap " + n + "\r\n%ENDMACRO%\r\n";
    thoughts += "a thought long enough to live on the heap " + n + "\r\n";
  }
  std::optional<std::string> text;
  EXPECT_LE(AllocationsOf([&] { text = MacroText(macros, "m1999"); }).count, 6u);
  EXPECT_EQ(text, "a line long enough to live on the heap 1999");
  int count = 0;
  EXPECT_EQ(AllocationsOf([&] { count = CountThoughts(thoughts); }).count, 0u);
  EXPECT_EQ(count, 2000);
}

}  // namespace
}  // namespace quilm::test
