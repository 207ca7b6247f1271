// The stand-alone editor's markup procedures as tables: replacing without regard to case,
// stripping codes (a code runs to the first "m"), tags to codes with its own hex-tag and
// line-start rules, and the program folder with the colour-name tags.
#include "editorapp/rules/markup_procedures.h"

#include <gtest/gtest.h>

namespace quilm::emblor {
namespace {

const std::string E = "\x1b";

std::vector<ColorTag> Tags() {
  EmblorGbl gbl;
  IntColors(gbl, "/opt/quilm");
  return gbl.ColorTags;
}

TEST(EmblorMarkup, ReplaceText) {
  struct Case {
    std::string text, find, with, want;
  } cases[] = {
      {"aXbx", "x", "yx", "ayxbyx"},  // capitals match; the inserted x is not searched again
      {"abc", "", "z", "abc"},
      {"", "a", "b", ""},
      {"<B>hi<b>", "<b>", "*", "*hi*"},
      {"aaa", "aa", "b", "ba"},
      {"\xC9t\xE9", "\xE9", "e", "ete"},  // Windows-1252 letters fold too
      {"a\r\nb\r\n", "\r\n", "\r\n:", "a\r\n:b\r\n:"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceText(c.text, c.find, c.with), c.want) << c.text;
}

TEST(EmblorMarkup, StripCodes) {
  struct Case {
    std::string text, want;
  } cases[] = {
      {E + "[1mBold" + E + "[x1m", "Bold"},
      {"a" + E + "[b", "ab"},  // no m behind: only ESC "[" goes
      {E + "[30mhi mom", "hi mom"},
      {E + "[hi mom", "om"},       // the code runs up to the first m
      {E + "[M" + E + "[1m", ""},  // a capital M ends nothing
      {"no codes", "no codes"},
      {E + E + "[1m[x", E + "[x"},  // what the removal brings together is not a code
      {E + "[" + E + "[" + E + "[", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripCodes(c.text), c.want) << c.text;
}

TEST(EmblorMarkup, TagsToCodes) {
  struct Case {
    std::string text, want;
  } cases[] = {
      {"<B>Hi</b>", E + "[1mHi" + E + "[x1m"},
      {"<i>a</I><u>b</U>", E + "[2ma" + E + "[x2m" + E + "[4mb" + E + "[x4m"},
      {"<Red>", E + "[38m"},
      {"<WHITE>x<lBlack>", E + "[#FFFFFFmx" + E + "[33m"},
      {"<#FF8000>x</#FF8000>", E + "[#FF8000mx" + E + "[30m"},  // every closing hex tag is black
      {"<#FF8000", "<#FF8000"},                                 // unclosed: left as it is
      // The unclosed closing tag is the one chosen: the tag in front of it stays too.
      {"<#00FF00>a</#00FF00", "<#00FF00>a</#00FF00"},
      {"<#zz>y", E + "[#zzmy"},  // digits are neither tested nor altered
      {"a\r\nb", "a\r\n:b"},
      {std::string(1, '\0') + "a\r\nb", "a\r\nb"},
      {"<font face=x><fade red,blue>", "<font face=x><fade red,blue>"},
      {"<#<#FF>", E + "[#<#FFm"},
  };
  const std::vector<ColorTag> tags = Tags();
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(TagsToCodes(text, tags), c.want) << c.text;
  }
}

TEST(EmblorMarkup, TagsToCodesTakesTheLeadingZeroFromTheCallersText) {
  std::string text = std::string(1, '\0') + "a\r\nb";
  TagsToCodes(text, Tags());
  EXPECT_EQ(text, "a\r\nb");
  std::string plain = "a\r\nb";
  TagsToCodes(plain, Tags());
  EXPECT_EQ(plain, "a\r\nb");
}

// The conversion keeps its table of tags between calls: a caller's changed tags take effect at
// once, and tags outside the usual "<name>" shape still replace one after the other, in order.
TEST(EmblorMarkup, TagsToCodesFollowsChangedTags) {
  struct Case {
    std::vector<ColorTag> tags;
    std::string text, want;
  } cases[] = {
      {{{"<red>", E + "[38m"}}, "<RED>a<blue>", E + "[38ma<blue>"},
      {{{"<blue>", E + "[31m"}}, "<RED>a<blue>", "<RED>a" + E + "[31m"},
      {{{"<red>", E + "[38m"}, {"<blue>", E + "[31m"}},
       "<red><blue><b>",
       E + "[38m" + E + "[31m" + E + "[1m"},
      // "ab" is found in what the first tag left; a "<b>" that a colour tag brings in stays, as
      // the style tags went first.
      {{{"<x>", "a"}, {"ab", "<b>"}}, "<x>b", "<b>"},
      {{{"<x>", "a"}, {"ab", "<b>"}}, "<X>B<x>", "<b>a"},
      // A closing tag's code that is itself an opening hex tag is converted in turn, after the
      // tag in front of it.
      {{{"<red>", "<#0123456789"}}, "<#q></#a>>", E + "[#qm" + E + "[#0123456789m"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(TagsToCodes(text, c.tags), c.want) << c.text;
  }
}

TEST(EmblorMarkup, HexTagsUpToTheLongestTextThatCounts) {
  std::string text, want;
  for (int i = 0; i < 3000; ++i) {
    text += "<#a>b</#a>";
    want += E + "[#amb" + E + "[30m";
  }
  EXPECT_EQ(TagsToCodes(text, Tags()), want);
  // Past 32767 characters the hex tags stay; the rest is still converted.
  std::string longer = "<b><#FF0000>" + std::string(32767, 'x');
  EXPECT_EQ(TagsToCodes(longer, Tags()), E + "[1m<#FF0000>" + std::string(32767, 'x'));
}

TEST(EmblorMarkup, IntColorsSetsTheFolderAndTheSixteenTags) {
  EmblorGbl gbl;
  gbl.ColorTags.push_back({"<old>", "x"});
  IntColors(gbl, "/opt/quilm");
  EXPECT_EQ(gbl.AppDir, "/opt/quilm/");
  IntColors(gbl, "/opt/quilm/");
  EXPECT_EQ(gbl.AppDir, "/opt/quilm/");
  ASSERT_EQ(gbl.ColorTags.size(), 16u);
  EXPECT_EQ(gbl.ColorTags[0].tag, "<black>");
  EXPECT_EQ(gbl.ColorTags[7].code, E + "[#C0C0C0m");
  EXPECT_EQ(gbl.ColorTags[12].tag, "<orange>");
  EXPECT_EQ(gbl.ColorTags[12].code, E + "[37m");
  EXPECT_EQ(gbl.ColorTags[15].tag, "<white>");
}

}  // namespace
}  // namespace quilm::emblor
