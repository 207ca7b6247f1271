// The names received files are saved under, and how other people's names and file names show.
#include "core/file_names.h"
#include "core/visible_text.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

TEST(FileNames, SavedNamesAreNeitherHiddenNorOddAtTheEnd) {
  const struct {
    const char* offered;
    const char* saved;
  } rows[] = {
      {"notes.txt", "notes.txt"},
      {".bashrc", "_bashrc"},
      {"x.desktop ", "x.desktop_"},
      {"x.sh.", "x.sh_"},
      {"a. \xA0", "a___"},
      {"a b.c d", "a b.c d"},  // only the end: blanks inside stay
      {"r\x81\x8D\x8F\x90\x9D\xE9.txt", "r_____\xE9.txt"},
  };
  for (const auto& row : rows) EXPECT_EQ(SavedFileName(row.offered), row.saved) << row.offered;
}

// Every byte that shows as nothing, or as a blank that passes for another, is marked; every
// other byte shows as itself.
TEST(VisibleText, MarksExactlyWhatCannotBeSeen) {
  std::string all, marked;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
    const bool unseen = b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 ||
                        b == 0x9D || b == 0xA0 || b == 0xAD;
    marked += unseen ? '?' : static_cast<char>(b);
  }
  EXPECT_EQ(VisibleText(all), marked);
}

TEST(FileNames, NumberedNamesKeepTheirEnding) {
  EXPECT_EQ(NumberedFileName("notes.txt", 2), "notes (2).txt");
  EXPECT_EQ(NumberedFileName("archive.tar.gz", 3), "archive.tar (3).gz");
  EXPECT_EQ(NumberedFileName("README", 2), "README (2)");
  EXPECT_EQ(NumberedFileName("_bashrc", 10), "_bashrc (10)");
  EXPECT_EQ(NumberedFileName(".x", 2), ".x (2)");
}

}  // namespace
}  // namespace quilm
