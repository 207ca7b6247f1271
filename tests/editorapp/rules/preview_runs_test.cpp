// The preview's run scanner as a table: what each code, hex code, hex tag and line break does
// to the runs that follow, and the text that is plain although it looks like a code.
#include "editorapp/rules/preview_runs.h"

#include <gtest/gtest.h>

namespace quilm::emblor {

// Shows a run in a failure message.
void PrintTo(const PreviewRun& r, std::ostream* os) {
  *os << '"' << r.text << "\" " << (r.bold ? "B" : "") << (r.italic ? "I" : "") << (r.underline ? "U" : "")
      << " #" << std::hex << r.color;
}

namespace {

const std::string E = "\x1b";
constexpr long kPink = 0xC000C0;  // every line's start colour

PreviewRun R(std::string text, long color = kPink, bool b = false, bool i = false, bool u = false) {
  return {std::move(text), b, i, u, color};
}

TEST(EmblorPreview, Runs) {
  struct Case {
    std::string text;
    std::vector<PreviewRun> want;
  } cases[] = {
      {"", {}},
      {std::string(1, '\0'), {}},
      {"Hello", {R("Hello")}},
      {E + "[38mRed\r\nNext", {R("Red\r\n", 0x0000C0), R("Next")}},
      {E + "[1mA" + E + "[0mB", {R("A", kPink, true), R("B")}},
      {E + "[#FF8000mx", {R("x", 0x0080FF)}},
      {E + "[41mx", {R("x", 0xFF0000)}},
      {E + "[2m" + E + "[99mx", {R("x", kPink, false, true)}},  // an unknown code changes nothing
      {E + "[abc", {R(E + "[abc")}},
      {"a<#b", {R("a<#b")}},
      {"a<b", {R("a<b")}},
      // Style codes keep the colour, also the first of a line.
      {E + "[1mx", {R("x", kPink, true)}},
      {E + "[37ma\r\n" + E + "[4mb", {R("a\r\n", 0x0000FF), R("b", kPink, false, false, true)}},
      {E + "[1m" + E + "[x1m" + E + "[2m" + E + "[x2m" + E + "[4m" + E + "[x4mx", {R("x")}},
      // Hex tags read red, green, blue like hex codes, and unsigned.
      {"<#FF0000>x", {R("x", 0x0000FF)}},
      {"<#8000>x", {R("x", 0x000080)}},
      {E + "[#8000mx", {R("x", 0x000080)}},
      {E + "[#mx", {R("x", 0)}},              // no digits: black
      {E + "[#0G00FFmx", {R("x", 0xFF000)}},  // reading stops at the first non-digit
      {E + "[m1mx", {R("x")}},                // the m right behind "[" ends no code
      {"<#>a>x", {R("x", 0)}},                // neither does a ">" right behind "<#"
      {"a\rb\nc", {R("a\rb\nc")}},
      // Whichever starts first is read first, even with another inside it.
      {E + "[<#FF>mx", {R("x")}},
      {"<#1" + E + "[2m>x", {R("x", 2)}},
      {"<#12\r\n>x", {R("x", 0)}},                             // the break inside the tag is no break
      {"a" + E + "[1\r\nb", {R("a" + E + "[1\r\n"), R("b")}},  // a code without its m is text
      {"a\r\n\r\nb", {R("a\r\n"), R("\r\n"), R("b")}},
      {E + "[30m" + E + "[31m" + E + "[32m" + E + "[33m" + E + "[34m" + E + "[35m" + E + "[36mx" + E +
           "[39my" + E + "[40m" + E + "[42m" + E + "[43m" + E + "[44mz" + E + "[45mw",
       {R("x", 0xC000C0), R("y", 0x00C0C0), R("z", 0x00FFFF), R("w", 0xFFFFFF)}},
  };
  for (Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(PreviewRuns(text), c.want) << c.text;
  }
}

TEST(EmblorPreview, TakesTheLeadingZeroFromTheCallersText) {
  std::string text = std::string(1, '\0') + "ab";
  EXPECT_EQ(PreviewRuns(text), std::vector<PreviewRun>{R("ab")});
  EXPECT_EQ(text, "ab");
}

TEST(EmblorPreview, CutsALineOverTheLimit) {
  const std::string full(kMaxPreviewLine, 'a');
  const struct {
    std::string text;
    bool overlong;
  } cases[] = {
      {full, false},                           // at the limit
      {full + "\r\n" + full + "\r\n", false},  // the line break is not counted
      {full + "b", true},                      // one over
      {"x\r\n" + full + "\r", true},           // a lone CR is text
      {full + "\n", true},                     // and so is a lone LF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasOverlongLine(c.text), c.overlong) << c.text.size();
    std::string text = c.text;
    std::string shown;
    for (const PreviewRun& run : PreviewRuns(text)) shown += run.text;
    EXPECT_EQ(shown, c.overlong ? c.text.substr(0, c.text.size() - 1) : c.text) << c.text.size();
  }
}

TEST(EmblorPreview, CutsALineJoinedByATagOrCodeThatHoldsALineBreak) {
  // Each source line is under the limit, but the tag or code swallows the line break between
  // them: the shown line is the two together, and it is cut at the limit as any other.
  const std::string a(20000, 'a'), b(20000, 'b');
  const std::size_t rest = kMaxPreviewLine - a.size();
  const struct {
    std::string text;
    std::vector<PreviewRun> want;
    bool cut;
  } cases[] = {
      {a + "<#\r\n>" + b + "\r\nnext", {R(a), R(b.substr(0, rest) + "\r\n", 0), R("next")}, true},
      {a + E + "[1\r\nm" + b, {R(a), R(b.substr(0, rest))}, true},
      // A joined line within the limit is left whole.
      {"x<#\r\n>y", {R("x"), R("y", 0)}, false},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    bool cut = !c.cut;
    EXPECT_EQ(PreviewRuns(text, &cut), c.want) << c.text.size();
    EXPECT_EQ(cut, c.cut) << c.text.size();
  }
  // A smaller limit given cuts lines, and lines joined by a tag, at that length instead.
  std::string text = "abcdefgh\r\nxyz<#\r\n>uvw";
  bool cut = false;
  EXPECT_EQ(PreviewRuns(text, &cut, 5), (std::vector<PreviewRun>{R("abcde\r\n"), R("xyz"), R("uv", 0)}));
  EXPECT_TRUE(cut);
  EXPECT_TRUE(HasOverlongLine("abcd", 3));
  EXPECT_FALSE(HasOverlongLine("abc\r\nabc", 3));
}

TEST(EmblorPreview, HexDigitsColor) {
  struct Case {
    std::string digits;
    long want;
  } cases[] = {
      {"FF8000", 0x0080FF}, {"0000ff", 0xFF0000}, {"F", 0xFF}, {"", 0}, {"1234567", 0x673412}, {"zz", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HexDigitsColor(c.digits), c.want) << c.digits;
}

}  // namespace
}  // namespace quilm::emblor
