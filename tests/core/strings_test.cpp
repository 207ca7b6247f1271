/*
 * Tests the 1-based string helpers from core/strings.h. The searches return a position, with 0
 * meaning not found: InStr, InStrCI, which ignores case, and InStrRev, which searches backwards.
 * Mid, Left and Right cut text and tolerate out-of-range arguments. LCase, UCase and EqualsCI
 * change case over the whole 8-bit code page. Trim, Split and Replace are covered as well, along
 * with the byte helpers Chr, Asc, Space and StringOf.
 */
#include "core/strings.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

TEST(Strings, InStr) {
  struct Case {
    int start;
    const char* s;
    const char* find;
    int want;
  };
  // A start of 0 or below counts as 1. An empty search text is found at the start while the start
  // is within one past the end, so for "hello" a start of 6 gives 6 and 7 gives 0. Matches may
  // overlap: "aa" is found in "aaa" from 2.
  const Case cases[] = {
      {1, "hello", "l", 3},  {4, "hello", "l", 4}, {5, "hello", "l", 0},  {0, "hello", "h", 1},
      {-5, "hello", "h", 1}, {6, "hello", "", 6},  {7, "hello", "", 0},   {99, "hello", "o", 0},
      {1, "", "", 1},        {1, "", "a", 0},      {1, "abc", "abcd", 0}, {2, "aaa", "aa", 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InStr(c.start, c.s, c.find), c.want) << c.s << "/" << c.find << "@" << c.start;
}

TEST(Strings, InStrIgnoringCase) {
  EXPECT_EQ(InStrCI("Hello WORLD", "world"), 7);
  EXPECT_EQ(InStrCI("caf\xC9", "\xE9"), 4);  // É and é
  EXPECT_EQ(InStrCI(3, "abAB", "ab"), 3);
  EXPECT_EQ(InStrCI("abc", "x"), 0);
  EXPECT_EQ(InStrCI("xx\x9F", "\xFF"), 3);    // Ÿ and ÿ
  EXPECT_EQ(InStrCI(3, "aBc abc", "bC"), 6);  // the other case of the first letter comes later
  EXPECT_EQ(InStrCI("bbbbBbBA", "ba"), 7);    // both cases of the first letter before the match
  EXPECT_EQ(InStrCI("abcab", "abc"), 1);
  EXPECT_EQ(InStrCI("xxab", "abc"), 0);  // a start too near the end cannot match
}

TEST(Strings, InStrRev) {
  EXPECT_EQ(InStrRev("a.b.c", "."), 4);
  // The optional third argument is the position to search back from: a search from 3 finds the
  // point at 2, and from 1 nothing.
  EXPECT_EQ(InStrRev("a.b.c", ".", 3), 2);
  EXPECT_EQ(InStrRev("a.b.c", ".", 1), 0);
  EXPECT_EQ(InStrRev("abc", "x"), 0);
  EXPECT_EQ(InStrRev("", "x"), 0);
  EXPECT_EQ(InStrRev("abc", "abc"), 1);
}

TEST(Strings, MidLeftRight) {
  EXPECT_EQ(Mid("hello", 2, 3), "ell");
  EXPECT_EQ(Mid("hello", 2), "ello");
  // A start of 0 is taken as 1. A length past the end is cut short, and a start past the end gives
  // empty text.
  EXPECT_EQ(Mid("hello", 0, 2), "he");
  EXPECT_EQ(Mid("hello", 5, 10), "o");
  EXPECT_EQ(Mid("hello", 6), "");
  EXPECT_EQ(Mid("hello", 99, 1), "");
  EXPECT_EQ(Mid("", 1, 1), "");
  EXPECT_EQ(Left("hello", 2), "he");
  EXPECT_EQ(Left("hello", 0), "");
  EXPECT_EQ(Left("hello", -3), "");
  EXPECT_EQ(Left("hi", 10), "hi");
  EXPECT_EQ(Right("hello", 2), "lo");
  EXPECT_EQ(Right("hello", 0), "");
  EXPECT_EQ(Right("hi", 10), "hi");
}

TEST(Strings, CaseCoversTheCodePage) {
  // Letters above 127 change case too. Bytes with no other case, such as \xD7, \xF7 and \xDF, are
  // left as they are.
  EXPECT_EQ(LCase("ABC xyz \xC0\xDE\xD7\x8A\x9F"), "abc xyz \xE0\xFE\xD7\x9A\xFF");
  EXPECT_EQ(UCase("abc \xE0\xFE\xF7\x9A\xFF\xDF"), "ABC \xC0\xDE\xF7\x8A\x9F\xDF");
  EXPECT_TRUE(EqualsCI("Quilm", "qUILM"));
  EXPECT_FALSE(EqualsCI("Quilm", "Quil"));
}

TEST(Strings, TrimSplitReplace) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");  // only blanks
  EXPECT_EQ(LTrim("  a "), "a ");
  EXPECT_EQ(RTrim("  a "), "  a");
  EXPECT_EQ(Split("a,b,,c", ","), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(Split("", ","), (std::vector<std::string>{""}));
  // The separator may be several bytes long.
  EXPECT_EQ(Split("a\xC0\x80"
                  "b",
                  "\xC0\x80"),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Replace("aaa", "a", "aa"), "aaaaaa");  // never rescans what it wrote
  // An empty search text leaves the input unchanged.
  EXPECT_EQ(Replace("abc", "", "x"), "abc");
  EXPECT_EQ(Replace("abcabc", "bc", ""), "aa");
}

TEST(Strings, Bytes) {
  EXPECT_EQ(Chr(0), std::string(1, '\0'));
  // Only the low byte of the code is used, so 256 + 65 gives "A".
  EXPECT_EQ(Chr(256 + 65), "A");
  EXPECT_EQ(Asc("\xFF"), 255);
  EXPECT_EQ(Asc(""), 0);
  EXPECT_EQ(Space(3), "   ");
  // A negative count gives empty text.
  EXPECT_EQ(Space(-1), "");
  EXPECT_EQ(StringOf(2, '*'), "**");
}

}  // namespace
}  // namespace quilm
