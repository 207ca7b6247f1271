#include "markup/text_utils.h"

#include "markup_fixture.h"

namespace quilm::test {
namespace {

using TextUtils = MarkupTest;

TEST_F(TextUtils, ReplaceTextIgnoresCaseAndNeverRescans) {
  struct Case {
    const char* source;
    const char* find;
    const char* with;
    const char* want;
  };
  const Case cases[] = {
      {"Cat and CAT", "cAt", "dog", "dog and dog"},
      {"aaa", "a", "aa", "aaaaaa"},  // inserted text is not searched again
      {"abab", "ab", "xabx", "xabxxabx"},
      {"abc", "", "zzz", "abc"},
      {"abc", "d", "x", "abc"},
      {"", "a", "x", ""},
      {"aaaa", "aa", "b", "bb"},
      {"caf\xC9 caf\xE9", "\xC9", "e", "cafe cafe"},  // É and é are one letter
      {"<B>bold</b>", "<b>", "", "bold</b>"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceText(c.source, c.find, c.with), c.want) << c.source;
}

TEST_F(TextUtils, ReplaceTextStopsAfterFifteenSecondsAlsoAcrossMidnight) {
  for (double start : {1000.0, 86395.0}) {
    double now = start;
    SetClockForTests([&] {
      const double t = now;
      now += 1.0;
      if (now >= 86400.0) now -= 86400.0;
      return t;
    });
    // The clock moves a second per reading and is read every 64 replacements: the 16th reading,
    // after 1024 replacements, is past the limit.
    const std::string out = ReplaceText(std::string(2000, 'a'), "a", "b");
    EXPECT_EQ(out, std::string(1024, 'b') + std::string(976, 'a')) << start;
  }
  // A long run of one-letter matches reads the clock a few times, not once for each.
  int readings = 0;
  SetClockForTests([&] {
    ++readings;
    return 1000.0;
  });
  EXPECT_EQ(ReplaceText(std::string(64000, 'a'), "A", ""), "");
  EXPECT_LE(readings, 1001);
}

TEST_F(TextUtils, TagTableReplacesEveryTagWhateverItsLengthOrCase) {
  TagTable table;
  table.Add("<>", "\x1B[0m");
  table.Add("<ab>", "\x1B[1m");
  table.Add("<aC>", "\x1B[2m");
  table.Add("</ab>", "\x1B[x1m");
  std::string t = "x<>y<AB>z<ac></Ab><a><abc>< ab><";
  table.ReplaceIn(t);
  EXPECT_EQ(t, "x\x1B[0my\x1B[1mz\x1B[2m\x1B[x1m<a><abc>< ab><");
  EXPECT_EQ(table.Replaced("<<>><ab"), "<\x1B[0m><ab");
}

TEST(Inv, InvertsEveryByteAndRoundTrips) {
  EXPECT_EQ(Inv(std::string(1, '\0')), "\xFF");
  EXPECT_EQ(Inv("A"), "\xBE");
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string once = Inv(all);
  ASSERT_EQ(once.size(), 256u);
  EXPECT_NE(once, all);
  EXPECT_EQ(Inv(once), all);
  EXPECT_EQ(Inv(""), "");
}

}  // namespace
}  // namespace quilm::test
