#include "markup/tags.h"

#include "core/visible_text.h"
#include "markup_fixture.h"

namespace quilm::test {
namespace {

const std::string L = E("l");
const std::string XL = E("xl");

using Tags = MarkupTest;

TEST(StripCodes, RemovesCodesByTheirOwnEnds) {
  const std::string esc = "\x1B";
  struct Case {
    std::string text, want;
  };
  const Case cases[] = {
      {"a" + E("1") + "b" + E("#ff0000") + "c", "abc"},
      {"x" + esc + "[my", "xy"},                     // ESC [ m is one code of three characters
      {esc + "[^Times New Roman:12m" + "hi", "hi"},  // the m of "Roman" is before the ":"
      {esc + "[^mhi", "hi"},                         // no ":" at all: the first m ends it
      {esc + "[^Arial:12" + "hi", "^Arial:12hi"},    // no m after the ":": only ESC [ goes
      {esc + "[xMym" + "z", "z"},                    // "M" does not end a code
      {esc + "[1" + "abc", "1abc"},                  // no m anywhere: only ESC [ goes
      {esc + "x" + esc, esc + "x" + esc},            // a lone ESC stays
      {esc + esc + "[1m" + "[", esc + "["},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripCodes(c.text), c.want) << c.text;
}

TEST(FindURL, EarliestAddressAfterAPosition) {
  struct Case {
    const char* text;
    int after;
    int want;
  };
  const Case cases[] = {
      {"go www.x.com", 0, 4},
      {"http://a https://b", 0, 1},
      {"http://a https://b", 1, 10},
      {"HTTP://x WWW.y", 0, 0},
      {"awww.x", 0, 2},
      {"mailto:a ftp.b", 1, 10},
      {"ftp://x", 0, 1},
      {"abc", 0, 0},
      {"www.x", 5, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FindURL(c.text, c.after), c.want) << c.text << "@" << c.after;
}

TEST(AutoLink, WrapsAddressesOnce) {
  struct Case {
    std::string text, want;
    bool found;
  };
  const Case cases[] = {
      {"", "", false},
      {"no address here", "no address here", false},
      {"www.a.com is it", L + "www.a.com" + XL + " is it", true},
      {"see http://a.b/c?d=1 now", "see " + L + "http://a.b/c?d=1" + XL + " now", true},
      {"end mailto:x@y.z", "end " + L + "mailto:x@y.z" + XL, true},
      {"xwww.a.b y", "x" + L + "www.a.b" + XL + " y", true},
      {"www.a.com<b>", L + "www.a.com" + XL + "<b>", true},
      {"go\r\nwww.a.com\r\n", "go\r\n" + L + "www.a.com" + XL + "\r\n", true},
      {"w " + L + "www.a.com" + XL, "w " + L + "www.a.com" + XL, true},  // already a link
      {"www.a.com and www.a.com", L + "www.a.com" + XL + " and " + L + "www.a.com" + XL, true},
      // An address that begins a longer one wraps that beginning too.
      {"www.a and www.a.com", L + "www.a" + XL + " and " + L + "www.a" + XL + ".com", true},
      // The link text holds no codes.
      {"www.a" + E("1") + "b.com", L + "www.ab.com" + XL, true},
  };
  for (const auto& c : cases) {
    bool found = !c.found;
    EXPECT_EQ(AutoLink(c.text, found), c.want) << c.text;
    EXPECT_EQ(found, c.found) << c.text;
  }
}

TEST_F(Tags, ALineFullOfDifferentAddressesIsRewrittenABoundedNumberOfTimes) {
  // Wrapping an address rewrites the whole line to wrap its other occurrences too; a received
  // line packed with different addresses must not be rewritten once per address. Every
  // rewrite reads the clock for its time limit, so the readings count the rewrites.
  long readings = 0;
  SetClockForTests([&] {
    ++readings;
    return 1000.0;
  });
  std::string text, last;
  int addresses = 0;
  for (; text.size() < 60000; ++addresses) {
    last = "www.";
    for (int v = addresses, i = 0; i < 3; ++i, v /= 26) last += static_cast<char>('a' + v % 26);
    text += last + ' ';
  }
  bool found = false;
  const std::string out = AutoLink(text, found);
  EXPECT_TRUE(found);
  EXPECT_LE(readings, 64);
  // Every address is still wrapped exactly once, and nothing of the line is lost.
  EXPECT_EQ(StripCodes(out), text);
  std::size_t links = 0;
  for (std::size_t at = out.find(L); at != std::string::npos; at = out.find(L, at + 1)) ++links;
  EXPECT_EQ(links, static_cast<std::size_t>(addresses));
  EXPECT_EQ(out.substr(out.size() - last.size() - L.size() - XL.size() - 1), L + last + XL + " ");
}

TEST_F(Tags, BothModesConvertStyleAndColourTags) {
  struct Case {
    std::string text, want;
  };
  const Case cases[] = {
      {"<b>hi</b> <i>a</i><u>b</u>",
       E("1") + "hi" + E("x1") + " " + E("2") + "a" + E("x2") + E("4") + "b" + E("x4")},
      {"<B>x</B><RED>y</Red>", E("1") + "x" + E("x1") + E("38") + "y" + E("30")},
      {"<grey>a</grey><white>b", E("#C0C0C0") + "a" + E("30") + E("#FFFFFF") + "b"},
      {"<purple>a</purple><GRAY>b</gray>", E("36") + "a" + E("30") + E("#C0C0C0") + "b" + E("30")},
      {"<#ff0000>x</#ff0000>", E("#ff0000") + "x" + E("30")},
      {"</#abc> alone", E("30") + " alone"},
      {"<#ff/00>x", E("30") + "x"},
      {"<#abc no end", "<#abc no end"},
      {"<#<#>x>",
       E(std::string("#").append(E("#")).append("x"))},  // the first code is met again by the second pass
      // A "<#" inside a raw tag's code starts the next tag, which runs on to the following ">".
      {"<#a<#b>c>d", E("#a" + E("#b") + "c") + "d"},
      {"<#<#<#x>>>y", E("#" + E("#" + E("#x"))) + "y"},
      {"<#a<#b>/c>d", "\x1B[#a" + E("30") + "d"},
      {"<#1<#2<#3>", E("#1<#2<#3")},
      {"<#x <red>y</#>", E("#x <red") + "y" + E("30")},
      {"a<#b</#c>d>e", "a" + E("30") + "d>e"},
      {"<mauve>a</mauve>", "<mauve>a</mauve>"},
      {"a\r\nb", "a\r\n:b"},
      {std::string("\0a\r\nb", 5), "a\r\nb"},
      {"<b>see www.x.com", E("1") + "see " + L + "www.x.com" + XL},
  };
  for (int mode : {0, 1})
    for (const auto& c : cases) EXPECT_EQ(TagsToCodes(c.text, mode), c.want) << mode << ": " << c.text;
}

// Literal text survives the conversion as it stands: no code but the inert one comes of it, and
// without its codes it is the text with what cannot be seen marked.
TEST_F(Tags, LiteralTextIsNeverReadAsMarkup) {
  const std::string texts[] = {"<red>bob</red>",
                               "<b></b>bob",
                               "bo<i></i>b",
                               "<font face=\"x\" size=\"40\">b</font>",
                               "<fade #ff0000,#0000ff>bob</fade>",
                               "<alt #ff0000,#00ff00>b</alt>",
                               "<#ff0000>b</#>",
                               "www.bob.example",
                               "http://bob.example/",
                               "mailto:b@x",
                               "ftp.bob",
                               "b\x1B[31mob",
                               "b\xAD"
                               "o\xA0"
                               "b\r\n",
                               "plain"};
  for (const std::string& text : texts) {
    const std::string shown = TagsToCodes(LiteralText(text), 1);
    std::string inert = shown;
    for (std::size_t at = inert.find(kInertCode); at != std::string::npos; at = inert.find(kInertCode, at))
      inert.erase(at, kInertCode.size());
    EXPECT_EQ(inert, VisibleText(text)) << text;
    EXPECT_EQ(StripCodes(shown), VisibleText(text)) << text;
  }
  EXPECT_EQ(LiteralText("plain"), "plain");
}

TEST_F(Tags, SendingKeepsFontFadeAndAltTags) {
  const std::string text =
      "<font face=\"Arial\"><fade #ff0000,#0000ff>hi</fade></font><alt #1,#2>x</alt><b>y<#00ff00>z";
  EXPECT_EQ(TagsToCodes(text, 0),
            "<font face=\"Arial\"><fade #ff0000,#0000ff>hi</fade></font><alt #1,#2>x</alt>" + E("1") + "y" +
                E("#00ff00") + "z");
}

TEST_F(Tags, FontTags) {
  struct Case {
    long optA, optC;
    int min, max;
    std::string text, want;
  };
  const Case cases[] = {
      {0, 0, 9, 14, "<font face=\"Times New Roman\" size=\"12\">x", E("^Times New Roman:12") + "x"},
      {0, 0, 9, 14, "<FONT SIZE=\"12\" FACE=\"Arial\">x</FONT>", E("^Arial:12") + "x" + E("x^")},
      {0, 0, 9, 14, "<font face=\"Arial\">x", E("^Arial:") + "x"},
      {0, 0, 9, 14, "<font size=\"14\">x", E("^:14") + "x"},
      {0, 0x2 | 0x8, 9, 14, "<font face=\"Arial\" size=\"14\">x", E("^:") + "x"},
      {0, 0x20, 9, 20, "<font size=\"72\">", E("^:20")},
      {0, 0x20, 9, 20, "<font size=\"2\">", E("^:9")},
      {0, 0x20, 9, 20, "<font size=\"10.5\">", E("^:10")},
      {0, 0x20, 9, 20, "<font size=\"11.5\">", E("^:12")},
      {0, 0x20, 20, 9, "<font size=\"12\">", E("^:9")},  // a range upside down gives its top
      {0, 0, 9, 14, "<font size=\"big\">", E("^:0")},
      {0, 0x20, 9, 14, "<font size=\"big\">", E("^:9")},
      {0, 0, 9, 14, "<font size=\"-3\">", E("^:-3")},
      {0, 0, 9, 14, "<font size=\"99999999\">", E("^:32767")},
      {0, 0, 9, 14, "<font size=14>", E("^:")},  // no closing quote: no size
      {0, 0, 9, 14, "<font face=>", E("^:")},
      {0, 0, 9, 14, "<font size=\"9\">a<font face=\"B\">", E("^:9") + "a" + E("^B:")},
      {0x40, 0, 9, 14, "<font size=\"9\"><font face=\"x\">hi", "hi"},
      {0x20, 0, 9, 14, "<font size=\"9\">hi</font>", "hi"},
      {0, 0, 9, 14, "<font size=\"9\"", "<font size=\"9\""},
      {0, 0, 9, 14, "<fontsize=\"9\">", "<fontsize=\"9\">"},
  };
  for (const auto& c : cases) {
    auto& s = TheSettings();
    s.OptA = c.optA;
    s.OptC = c.optC;
    s.FontMin = c.min;
    s.FontMax = c.max;
    EXPECT_EQ(TagsToCodes(c.text, 1), c.want) << c.text;
  }
}

// "#RRGGBB" codes, each followed by one character.
std::string Coloured(std::initializer_list<std::pair<const char*, char>> steps) {
  std::string out;
  for (const auto& [hex, ch] : steps) out += E(std::string("#") + hex) + ch;
  return out;
}

TEST_F(Tags, FadeAndAlternateTags) {
  struct Case {
    std::string text, want;
  };
  const Case cases[] = {
      {"<fade #ff0000,#0000ff>abcdefghijklm</fade>!", Coloured({{"FF0000", 'a'},
                                                                {"EB0013", 'b'},
                                                                {"D70027", 'c'},
                                                                {"C4003A", 'd'},
                                                                {"B0004E", 'e'},
                                                                {"9C0062", 'f'},
                                                                {"890075", 'g'},
                                                                {"750089", 'h'},
                                                                {"62009C", 'i'},
                                                                {"4E00B0", 'j'},
                                                                {"3A00C4", 'k'},
                                                                {"2700D7", 'l'},
                                                                {"1300EB", 'm'}}) +
                                                          "!"},
      // Commas in the text are not colours.
      {"<FADE #ff0000,#0000ff>a,b</FADE>", Coloured({{"FF0000", 'a'}, {"AA0055", ','}, {"5500AA", 'b'}})},
      {"<alt #ff0000,#00ff00>abc", Coloured({{"FF0000", 'a'}, {"00FF00", 'b'}, {"FF0000", 'c'}})},
      {"<fade #ff0000,#0000ff></fade>rest", "rest"},
      {"<alt  #ff0000>x</alt>", E("#000000") + "x"},  // a blank before "#" reads as black
      {"<alt 0F0>x</alt>", E("#0000F0") + "x"},
      {"<alt #1234567>x</alt>", E("#123456") + "x"},
      {"<fade #ff0000,#0000ff no end", "<fade #ff0000,#0000ff no end"},
      // A code inside the run is stepped over, not split.
      {"<alt #ff0000,#00ff00>a" + E("1") + "b</alt>", E("#FF0000") + "a" + E("1") + E("#00FF00") + "b"},
      // Tags one after another, and a tag inside a one-colour run, which is converted after it.
      {"x<fade #ff0000,#0000ff>ab</fade>y<ALT #00ff00,#0000ff>cd</alt>z",
       "x" + Coloured({{"FF0000", 'a'}, {"7F007F", 'b'}}) + "y" +
           Coloured({{"00FF00", 'c'}, {"0000FF", 'd'}}) + "z"},
      {"<alt #ff0000>a<fade #00ff00>b</fade>c</alt>d", E("#FF0000") + "a" + E("#00FF00") + "bcd"},
      // Removing a closer can join a tag that a later step converts; an opener that was missing
      // when it was looked for stays missing.
      {"<re</fade>d>x", E("38") + "x"},
      {"</a</fade>lt>x", "x"},
      {"<fa<alt #ff0000>de #00ff00>ab</fade>", "<fa" + E("#FF0000") + "de #00ff00>ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(TagsToCodes(c.text, 1), c.want) << c.text;
}

TEST_F(Tags, NoStylingLeavesNoCodes) {
  TheSettings().OptA = 0x20;
  const std::string text =
      "<b>www.x.com</b> <red>y<font size=\"9\">z<fade #ff0000,#00ff00>ab</fade><#123456>!";
  EXPECT_EQ(TagsToCodes(text, 0), "www.x.com y<font size=\"9\">z<fade #ff0000,#00ff00>ab</fade>!");
  EXPECT_EQ(TagsToCodes(text, 1), "www.x.com yzab!");
}

TEST_F(Tags, NestedColourRunsStayBounded) {
  // Each unclosed alternate tag colours everything up to the end of the line again.
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "<alt #ff0000,#00ff00,#0000ff>";
  text += std::string(2000, 'x');
  const std::string out = TagsToCodes(text, 1);
  EXPECT_EQ(StripCodes(out), std::string(2000, 'x'));
  EXPECT_LE(out.size(), 65535u);
}

}  // namespace
}  // namespace quilm::test
