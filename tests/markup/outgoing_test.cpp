/*
 * Tests the outgoing markup that turns typed text into the wire's colour and style codes:
 * BlendTxt's fades and alternations, FmtOut driven by a FormatBar, TxtFX's reversing and caps,
 * QBBlend's box colours, and ScrewIt's look-alike letters. Codes pulls each colour code's six hex
 * digits out of a result so fades can be compared step by step. Draws scripts the random source so
 * random choices come out the same on every run. The MarkupTest fixture resets shared state before
 * each test and restores the real random source and clock afterwards.
 */
#include "markup/outgoing.h"

#include <memory>
#include <vector>

#include "markup/tags.h"
#include "markup_fixture.h"

namespace quilm::test {
namespace {

// The explicit length 3 keeps the NUL bytes, which the C-string constructor would stop at; each
// colour is three raw bytes: red, green, blue.
const std::string kRed("\xFF\x00\x00", 3);
const std::string kGreen("\x00\xFF\x00", 3);
const std::string kBlue("\x00\x00\xFF", 3);
const std::string kGrey("\x80\x80\x80", 3);

// The colour codes of a text in order, as their hex digits.
std::vector<std::string> Codes(const std::string& text) {
  std::vector<std::string> out;
  // Searching again from at + 1 moves past the code just found, so each code is counted once.
  for (std::size_t at = text.find("\x1B[#"); at != std::string::npos; at = text.find("\x1B[#", at + 1))
    out.push_back(text.substr(at + 3, 6));
  return out;
}

// Random draws from a fixed list, repeating its last value.
void Draws(std::vector<double> values) {
  // The lambda is not mutable, so its position lives behind a shared pointer; every call made
  // through the installed random source then advances the same counter.
  auto next = std::make_shared<std::size_t>(0);
  SetRandomForTests([values, next] {
    // The index is clamped, so once the list runs out every later draw returns its last value.
    const double v = values[std::min(*next, values.size() - 1)];
    ++*next;
    return v;
  });
}

using Blend = MarkupTest;

TEST_F(Blend, WorkedFades) {
  // Red falls and blue rises by about 255 / 13 ≈ 19.6 per character (FF, then EB = 235), so the
  // thirteenth character stops one step short of pure blue.
  EXPECT_EQ(Codes(BlendTxt("abcdefghijklm", kRed + kBlue, 0, true)),
            (std::vector<std::string>{"FF0000", "EB0013", "D70027", "C4003A", "B0004E", "9C0062", "890075",
                                      "750089", "62009C", "4E00B0", "3A00C4", "2700D7", "1300EB"}));
  // With three colours the middle one lands exactly on character 6, and the last character reaches
  // the final colour.
  const auto three = Codes(BlendTxt("abcdefghijklm", kRed + kGrey + kBlue, 0, true));
  ASSERT_EQ(three.size(), 13u);
  EXPECT_EQ(three.front(), "FF0000");
  EXPECT_EQ(three[6], "808080");
  EXPECT_EQ(three.back(), "0000FF");
}

TEST_F(Blend, AlternationsAndSteppingOver) {
  struct Case {
    std::string text, colours;
    int step;
    std::string want;
  };
  // The step is the number of visible characters per colour. Escape codes, font codes and an exact
  // sound tag pass through uncoloured, and a colour list shorter than three bytes adds no code at
  // all.
  const Case cases[] = {
      {"abcdef", kRed + kGreen + kBlue, 2, E("#FF0000") + "ab" + E("#00FF00") + "cd" + E("#0000FF") + "ef"},
      {"abc", kRed + kRed + kGreen, 1, E("#FF0000") + "ab" + E("#00FF00") + "c"},  // one code for the pair
      // More colours than visible characters: a new colour every character.
      {"ab", kRed + kGreen + kBlue, 0, E("#FF0000") + "a" + E("#00FF00") + "b"},
      {"a" + E("1") + "bc", kRed + kGreen, 1,
       E("#FF0000") + "a" + E("1") + E("#00FF00") + "b" + E("#FF0000") + "c"},
      {E("^Times:12") + "ab", kRed + kGreen, 1, E("^Times:12") + E("#FF0000") + "a" + E("#00FF00") + "b"},
      {"<sound=ding>(d)", kRed + kGreen, 1,
       "<sound=ding>" + E("#FF0000") + "(" + E("#00FF00") + "d" + E("#FF0000") + ")"},
      {"<SOUND=ding>", kRed + kGreen, 1,  // the sound-tag word is matched exactly
       E("#FF0000") + "<" + E("#00FF00") + "S" + E("#FF0000") + "O" + E("#00FF00") + "U" + E("#FF0000") +
           "N" + E("#00FF00") + "D" + E("#FF0000") + "=" + E("#00FF00") + "d" + E("#FF0000") + "i" +
           E("#00FF00") + "n" + E("#FF0000") + "g" + E("#00FF00") + ">"},
      {"ab" + E("1"), kRed + kGreen, 2, E("#FF0000") + "ab" + E("1") + E("#00FF00")},
      {"abc", kGreen, 0, E("#00FF00") + "abc"},
      {"abc", "\x01\x02", 0, "abc"},
      {"", kRed + kGreen, 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BlendTxt(c.text, c.colours, c.step, true), c.want) << c.text;
}

TEST_F(Blend, LimitedFadeFitsTheLine) {
  const std::string line(100, 'x');
  const std::string out = BlendTxt(line, kRed + kBlue, 0, false);
  EXPECT_EQ(StripCodes(out), line);
  // Each code is 10 characters and covers three x's, so the second code starts at 10 + 3 = 13.
  EXPECT_LE(out.size(), 512u);
  // 1000 characters of code do not fit beside 100 of text: three characters share a colour.
  EXPECT_EQ(out.find("\x1B[#", 1), 13u);

  // A line longer than 512 characters comes back with no codes at all.
  EXPECT_EQ(BlendTxt(std::string(513, 'x'), kRed + kBlue, 0, false), std::string(513, 'x'));
  // Unlimited, each of the 60 characters gets its own 10-character code: 60 × 11 = 660.
  EXPECT_EQ(BlendTxt(std::string(60, 'x'), kRed + kBlue, 0, true).size(), 660u);

  // Forty colours over sixty characters leave no whole step per pair of colours.
  std::string many;
  // Each colour's red byte counts up from 0, so codes 000000 and 010000 show that consecutive
  // listed colours are used as they are.
  for (int i = 0; i < 40; ++i) many += std::string{static_cast<char>(i), 0, 0};
  const std::string crowded = BlendTxt(std::string(60, 'x'), many, 0, false);
  EXPECT_EQ(StripCodes(crowded), std::string(60, 'x'));
  EXPECT_EQ(Codes(crowded).front(), "000000");
  EXPECT_EQ(Codes(crowded)[1], "010000");
}

using Style = MarkupTest;

TEST_F(Style, FormatBarBasics) {
  FormatBar bar;
  bar.Bold = bar.Italic = bar.Underline = true;
  // All three style codes come before the text, in this fixed order.
  EXPECT_EQ(FmtOut("hi", bar), E("4") + E("2") + E("1") + "hi");

  bar.FntIndex = 2;
  bar.FntText = "Comic Sans";
  bar.FSzIndex = 3;
  bar.FSzText = "12";
  // The font tag comes first, ahead of the style codes.
  EXPECT_EQ(FmtOut("hi", bar), "<font face=\"Comic Sans\" size=\"12\">" + E("4") + E("2") + E("1") + "hi");
  bar.FSzEnabled = false;
  bar.Bold = bar.Italic = bar.Underline = false;
  EXPECT_EQ(FmtOut("hi", bar), "<font face=\"Comic Sans\">hi");
  bar.FntIndex = 0;
  EXPECT_EQ(FmtOut("hi", bar), "hi");

  bar.Bold = true;
  bar.CLC[4] = true;
  bar.BackW = true;
  bar.NCL = true;  // "No Fmt" wins over everything
  EXPECT_EQ(FmtOut("<b>hi", bar), "<b>hi");
}

TEST_F(Style, BackwardsKeepsTheLeadingColon) {
  FormatBar bar;
  bar.BackW = true;
  // Only the text after the leading colon is reversed.
  EXPECT_EQ(TxtFX(":hello", bar), ":olleh");
  EXPECT_EQ(TxtFX("<b>x", bar), "x>b<");
  bar.AC = true;
  // "spac tla" reversed is "alt caps"; the space takes its turn in the alternation, so the C after
  // it is upper case.
  EXPECT_EQ(TxtFX("spac tla", bar), "AlT CaPs");
}

TEST_F(Style, QBBlend) {
  struct Case {
    std::vector<int> boxes;
    std::string lcd;
    std::string text, want;
  };
  // Box 1 gives code 31, box 4 gives 38 and box 7 gives a grey code. LCD counts visible characters
  // per colour, spaces not counted, and 0 or less acts as 1.
  const Case cases[] = {
      {{4, 1}, "1", "ab c", E("31") + "a" + E("38") + "b " + E("38") + "c"},
      {{1, 4}, "3", "abcdefg", E("31") + "abc" + E("38") + "def" + E("31") + "g"},
      {{1, 4}, "0", "ab", E("31") + "a" + E("38") + "b"},
      {{1, 4}, "-2", "ab", E("31") + "a" + E("38") + "b"},
      {{7}, "1", "abc", E("#C0C0C0") + "abc"},
      {{}, "1", "abc", "abc"},
      {{1, 4}, "1", "", ""},
  };
  for (const auto& c : cases) {
    FormatBar bar;
    for (int i : c.boxes) bar.CLC[static_cast<std::size_t>(i)] = true;
    bar.LCD = c.lcd;
    EXPECT_EQ(QBBlend(c.text, bar), c.want) << c.text << "/" << c.lcd;
    // While Blnd is set, QBBlend leaves the text as it is.
    bar.Blnd = true;
    EXPECT_EQ(QBBlend(c.text, bar), c.text);
  }
}

TEST_F(Style, QBBlendRandomSkipsRepeats) {
  FormatBar bar;
  bar.CLC[1] = bar.CLC[4] = true;
  bar.Rand = true;
  // One draw per character: 0.9 picks box 4 and 0.1 picks box 1, and a draw that repeats the
  // current box adds no new code.
  Draws({0.9, 0.9, 0.1, 0.9});
  EXPECT_EQ(QBBlend("abcd", bar), E("38") + "ab" + E("31") + "c" + E("38") + "d");
}

TEST_F(Style, BlenderColours) {
  FormatBar bar;
  bar.Blnd = true;
  bar.CLC[4] = true;  // ignored while blending
  auto& s = TheSettings();
  // A single blend colour becomes one plain code in lowercase hex, whatever OptC holds.
  s.BlendColors = std::string("\xFF\x80\x00", 3);
  EXPECT_EQ(FmtOut("hi", bar), E("#ff8000") + "hi");
  s.OptC = 0x100;
  EXPECT_EQ(FmtOut("hi", bar), E("#ff8000") + "hi");

  s.BlendColors = kRed + kBlue;
  EXPECT_EQ(FmtOut("hi", bar), "<fade #ff0000,#0000ff>hi</fade>");
  s.OptC = 0x110;
  EXPECT_EQ(FmtOut("hi", bar), "<alt #ff0000,#0000ff>hi</alt>");
  s.BlendColors.clear();
  EXPECT_EQ(FmtOut("hi", bar), "<alt>hi</alt>");

  s.OptC = 0;
  s.BlendColors = kRed + kBlue;
  s.AltStep = 2;
  bar.BlendAlternate = true;
  EXPECT_EQ(FmtOut("abcd", bar), E("#FF0000") + "ab" + E("#0000FF") + "cd");
  s.AltStep = 0;  // below one counts as one
  EXPECT_EQ(FmtOut("ab", bar), E("#FF0000") + "a" + E("#0000FF") + "b");
  bar.BlendAlternate = false;
  // Over three characters the fade moves by 255 / 3 = 85 per step: FF, AA, 55.
  EXPECT_EQ(Codes(FmtOut("abc", bar)), (std::vector<std::string>{"FF0000", "AA0055", "5500AA"}));
}

TEST_F(Style, ScrewItKeepsCaseAndLength) {
  struct Case {
    double draw;
    std::string text, want;
  };
  const Case cases[] = {
      {0.0, "aA b#", "aA b#"}, {0.99, "aA", "@@"},          {0.25, "eE", "\xE8\xC8"},  // è, È
      {0.5, "s", "\xA7"},      {0.0, "\"", "\x93"},  // a straight quote may become a curly one
      {0.5, "\x93", "\xA8"},   {0.99, "1\xDF", "\xB9\xDF"},
  };
  for (const auto& c : cases) {
    // Every draw returns the same value: 0.0 leaves letters as they are, and 0.99 turns both a and
    // A into @.
    SetRandomForTests([d = c.draw] { return d; });
    EXPECT_EQ(ScrewIt(c.text), c.want) << c.text;
  }
  // With the real random source the output varies, so only the length is checked.
  SetRandomForTests({});
  const std::string line = "The quick brown fox, 123!";
  EXPECT_EQ(ScrewIt(line).size(), line.size());
}

}  // namespace
}  // namespace quilm::test
