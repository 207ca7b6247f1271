#include "editor/rules/formatted_view.h"

#include <gtest/gtest.h>

#include "editor/rules/tag_text.h"
#include "tests/editor/rules/rich_model.h"

namespace quilm {
namespace {

constexpr long kDarkRed = 0xC0;

FormattedRun R(const char* text, bool bold = false, bool italic = false, bool underline = false,
               std::optional<long> color = std::nullopt) {
  return {text, bold, italic, underline, color};
}

// The runs of display text: the format codes change the runs behind them, a link's codes go, and
// everything the chat would turn into a sound, a picture or a mask is text like any other.
TEST(FormattedRuns, ShowTheTextAsItIsWritten) {
  struct Case {
    const char* codes;
    std::vector<FormattedRun> runs;
  };
  const Case cases[] = {
      {"<sound=bell>Hi :) ;-) darn", {R("<sound=bell>Hi :) ;-) darn")}},
      {"a\x1B[1mb\x1B[x1mc", {R("a"), R("b", true), R("c")}},
      {"\x1B[2m\x1B[4mx\x1B[x2m\x1B[x4m", {R("x", false, true, true)}},
      {"\x1B[38mred\r\nplain", {R("red\r\n", false, false, false, kDarkRed), R("plain")}},
      {"\x1B[#0080FFm\x1B[1mo", {R("o", true, false, false, 0xFF8000L)}},
      {"\x1B[lmwww.x.org\x1B[xlm!", {R("www.x.org!")}},
      {"\x1B[m \x1B[1 \x1B", {R("\x1B[m \x1B[1 \x1B")}},
      {"a\rb\n\r\n", {R("a\rb\n\r\n")}},
      // Codes between CR and LF leave the line break where it is: the next line starts plain.
      {"\r\x1B[xm\n%", {R("\r\n"), R("%")}},
      {"\x1B[1ma\r\x1B[1m\x1B[lm\nb", {R("a\r\n", true), R("b")}},
      {"a\r\x1B[38m\nb", {R("a\r\n"), R("b")}},
      {"a\r\x1B[1mb\x1B[m\n", {R("a\r"), R("b\x1B[m\n", true)}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FormattedRuns(c.codes), c.runs) << c.codes;
}

// Drawn with black as the plain colour, untagged text reads back without a colour tag, and
// tagged text with its tags.
TEST(FormattedRuns, ReadBackIntoTheSameTags) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain :) <sound=bell>", "plain :) <sound=bell>"},
      {"a\x1B[1mb\r\nc\x1B[38md\x1B[30me", "a<B>b\r\nc<Red>d<Black>e"},
  };
  for (const auto& [codes, tags] : cases) {
    test::RichModel box;
    for (const FormattedRun& run : FormattedRuns(codes))
      box.Add(run.text, run.bold, run.color.value_or(0), run.italic, run.underline);
    EXPECT_EQ(ReCode(box, 0L), tags) << codes;
  }
  test::RichModel red;
  red.Add("x", false, kDarkRed);
  red.Add("\r\ny");
  EXPECT_EQ(ReCode(red, 0L), "<Red>x\r\ny");
}

}  // namespace
}  // namespace quilm
