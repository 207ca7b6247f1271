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

TEST(EmblorMarkupCost, AnOverlongLineIsPreviewedOnlyUpToTheLimit) {
  // A line of a few megabytes, coloured every character: the runs handed to the rich box are
  // those of its first kMaxPreviewLine characters, whatever its length. The next line is whole.
  const std::string piece = "\x1b[31mx";
  std::string text;
  while (text.size() < 4'000'000) text += piece;
  text += "\r\nnext";
  const std::size_t given = text.size();
  std::vector<PreviewRun> runs;
  const auto made = test::AllocationsOf([&] { runs = PreviewRuns(text); });
  EXPECT_EQ(text.size(), given) << "the caller's text stays whole";
  std::size_t shown = 0;
  for (const PreviewRun& run : runs) shown += run.text.size();
  EXPECT_LE(runs.size(), kMaxPreviewLine / piece.size() + 2);  // the cut line's runs and "next"
  EXPECT_LE(shown, kMaxPreviewLine + std::string("\r\nnext").size());
  EXPECT_EQ(runs.back().text, "next");
  // The cut copy and the run list.
  EXPECT_LE(made.count, 2u);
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
