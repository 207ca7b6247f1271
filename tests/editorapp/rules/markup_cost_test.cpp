// A long macro's preview and conversion must cost what its length costs: a run list grown step
// by step, or a text copied once more to mark its line starts, allocates again and again over
// thousands of lines. Allocations are counted, never timed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editorapp/rules/markup_procedures.h"
#include "editorapp/rules/preview_runs.h"
#include "tests/support/counting_new.h"

namespace quilm::emblor {
namespace {

constexpr int kLines = 4000;

TEST(EmblorMarkupCost, APreviewAllocatesItsRunListOnce) {
  // Runs this short keep their text inside the run, so the list is all that is allocated.
  std::string line = "\x1b[31mx\x1b[1my<#00FF00>z\r\n";
  std::string text;
  for (int i = 0; i < kLines; ++i) text += line;
  std::vector<PreviewRun> runs;
  const auto made = test::AllocationsOf([&] { runs = PreviewRuns(text); });
  EXPECT_EQ(runs.size(), 3u * kLines);
  EXPECT_EQ(made.count, 1u);
}

TEST(EmblorMarkupCost, MarkingLineStartsGrowsTheTextOnce) {
  const std::vector<ColorTag> tags = [] {
    EmblorGbl gbl;
    IntColors(gbl, "/");
    return gbl.ColorTags;
  }();
  std::string text;
  for (int i = 0; i < kLines; ++i) text += "a line of text\r\n";
  std::string warm = "x";
  (void)TagsToCodes(warm, tags);  // makes the tag table, which is kept
  std::string codes;
  const auto made = test::AllocationsOf([&] { codes = TagsToCodes(text, tags); });
  EXPECT_EQ(codes.size(), text.size() + kLines);
  // The copy that is converted, and its one growth by a byte a line.
  EXPECT_LE(made.count, 2u);
}

TEST(EmblorMarkupCost, StrippingCodesAllocatesTheResultOnce) {
  // Thousands of codes, plain text between them and escape bytes that start no code: the result
  // is made once at the text's size, never grown piece by piece.
  std::string text;
  for (int i = 0; i < kLines; ++i) text += "\x1b[31mred \x1b[1mbold\x1b plain \x1bx line\r\n";
  std::string stripped;
  const auto made = test::AllocationsOf([&] { stripped = StripCodes(text); });
  EXPECT_EQ(stripped.size(), text.size() - kLines * std::string("\x1b[31m\x1b[1m").size());
  EXPECT_EQ(made.count, 1u);
}

}  // namespace
}  // namespace quilm::emblor
