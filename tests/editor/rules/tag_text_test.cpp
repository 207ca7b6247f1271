/*
 * Tests the tag-text rules, using RichModel as the box. ReCode turns each character's format back
 * into tags. SmartTrim tidies macro text, CharCt counts a substring, and the colour box text
 * converts to and from a colour.
 */
#include "editor/rules/tag_text.h"

#include <gtest/gtest.h>

#include "tests/editor/rules/rich_model.h"

namespace quilm {
namespace {

using test::RichModel;

constexpr long kDarkRed = 0xC0;

TEST(ReCode, TagsFromTheFormatCharacterByCharacter) {
  RichModel box;
  box.Add("He", true, kDarkRed);
  box.Add("llo", false, kDarkRed);
  box.Add("\r\n");
  box.Add("Yo", true, kDarkRed);
  // The caret is moved off the end so the test can check that ReCode puts it back and leaves the
  // box visible.
  box.caret = 3;
  // Bold closes with </B> after "He" while the colour runs on, and the line after the break
  // restates both of its tags.
  EXPECT_EQ(ReCode(box), "<B><Red>He</B>llo\r\n<B><Red>Yo");
  EXPECT_EQ(box.caret, 3) << "the caret goes back";
  EXPECT_TRUE(box.visible);

  struct Case {
    const char* what;
    RichModel box;
    const char* tags;
  };
  RichModel both, colours, empty, breaks, plainLt;
  both.Add("a");
  both.Add("bc", true, 0, true);
  both.Add("d", false, 0, false, true);
  colours.Add("a", false, 0x05AB12);  // red 12, green AB, blue 05
  colours.Add("b", false, 0x800000);  // blue 80
  colours.Add("c", false, 0xFF0000);  // pure blue
  colours.Add("d", false, 0x0000FF);  // pure red
  colours.Add("e", false, 0x808080);
  breaks.Add("\r\n\r\n", true, kDarkRed);
  plainLt.Add("<b>");
  // With no plain colour passed, untagged text at colour 0 gets an explicit <Black> tag.
  const Case cases[] = {
      {"bold and italic start and end together", both, "<Black>a<B><I>bc</B></I><U>d"},
      {"other colours as digits, the table's by name", colours,
       "<#12AB05>a<#000080>b<Cyan>c<Orange>d<LBlack>e"},
      {"an empty box", empty, ""},
      {"line breaks alone", breaks, "\r\n\r\n"},
      {"a typed < stays as it is", plainLt, "<Black><b>"},
  };
  for (Case c : cases) EXPECT_EQ(ReCode(c.box), c.tags) << c.what;
}

TEST(SmartTrim, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"  <B>  a  \r\n\r\n<B>    b", "<B>a\r\n<B>  b"},
      {"  a\r\n    b", "a\r\nb"},
      {"<Red>\r\nhello", "hello"},
      {"  <I>  x  ", "<I>x"},
      {"<B>   Hi\r\n<B>     there", "<B>Hi\r\n<B>  there"},
      {"<B> <I>  x\r\n<B>   y", "<B><I>  x\r\n<B>  y"},
      {"", ""},
      {"   \r\n\r\n<b><i>\r\n", ""},
      {"a\rb\nc", "a\r\nb\r\nc"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SmartTrim(in), out) << in;
  // More lines than a macro may have are trimmed all the same.
  std::string many, want;
  for (int i = 0; i < 30; ++i) {
    many += "   x\r\n";
    // The expected lines are joined by CRLF with none after the last, so the trailing break is
    // dropped.
    want += (i ? "\r\n" : "") + std::string("x");
  }
  EXPECT_EQ(SmartTrim(many), want);
}

TEST(CharCt, Table) {
  EXPECT_EQ(CharCt("a\r\nb\r\n", "\r\n"), 2);
  EXPECT_EQ(CharCt("\r\na", "\r\n"), 1);
  // Matches do not overlap, so "aaaa" holds "aa" twice, and case counts, so "AbA" holds no "a".
  EXPECT_EQ(CharCt("aaaa", "aa"), 2);
  EXPECT_EQ(CharCt("AbA", "a"), 0);
  EXPECT_EQ(CharCt("a", "\r\n"), 0);
}

TEST(ColorBox, NamesFirstThenSixHexDigits) {
  EXPECT_EQ(ColorBoxText(0xC0L), "Red");
  // The box text puts the low byte first: 0x123456 shows as 563412.
  EXPECT_EQ(ColorBoxText(0x123456L), "563412");
  EXPECT_EQ(ColorBoxText(std::nullopt), "Black");
  EXPECT_EQ(EditorColorTag(14), "LYellow");
  // Hex is read the same way ("FF8000" gives 0x0080FF), names match in any case, and wrong lengths
  // or non-hex digits give no colour.
  const std::pair<const char*, std::optional<long>> cases[] = {
      {"Orange", 0x0000FF},      {"yellow", 0x00C0C0},     {"Light Aqua", 0xFFFF00},
      {"FF8000", 0x0080FF},      {"ff0000", 0x0000FF},     {"FF800", std::nullopt},
      {"FF80001", std::nullopt}, {"GG0000", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [text, colour] : cases) EXPECT_EQ(ColorFromBoxText(text), colour) << text;
  // Every table entry shows as its name and reads back.
  for (const EditorColor& c : kEditorColors) EXPECT_EQ(ColorFromBoxText(ColorBoxText(c.color)), c.color);
}

}  // namespace
}  // namespace quilm
