// Reading the account web host's replies: the log-in cookie, the buddy list and the identities.
#include <gtest/gtest.h>

#include "web/rules/account_reply.h"

namespace quilm {
namespace {

TEST(AccountReply, LinesNeedTheirLineEnd) {
  EXPECT_EQ(ReplyLines("a\r\n\r\nb\rc\n\nlast"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(ReplyLines("no line end").empty());
  EXPECT_TRUE(ReplyLines("").empty());
}

constexpr char kGarbage[] = "\0\xFF\x13Set-Cookie\x80\nY=v\n\x01\x02";

TEST(AccountReply, LogInReplies) {
  const struct {
    const char* name;
    std::string reply;
    bool accepted;
    std::string cookie;
  } cases[] = {
      {"both cookie lines, in their order",
       "HTTP/1.0 200 OK\r\nSet-Cookie: Y=v=1&n=a&p=m; path=/\r\nSET-COOKIE:   T=z=b;expires=x\r\n\r\nOK\r\n",
       true, "Y=v=1&n=a&p=m; T=z=b"},
      {"T first", "set-cookie: T=z=b\nset-cookie: Y=v=1\n", true, "T=z=b; Y=v=1"},
      {"the part starts where Y=v stands", "Set-Cookie: B=x; Y=v=7; path=/\n", true, "Y=v=7"},
      {"ok alone", "ok\n", true, ""},
      {"cookie of another kind", "Set-Cookie: B=abc; path=/\n", false, ""},
      {"refusal page", "HTTP/1.0 200 OK\r\n\r\nERROR\r\nInvalid ID or password.\r\n", false, ""},
      {"cut inside the cookie line", "HTTP/1.0 200 OK\r\nSet-Cookie: Y=v=1&n=ab", false, ""},
      {"OK not alone on its line", "OKAY\n OK\n", false, ""},
      {"binary garbage", std::string(kGarbage, sizeof kGarbage - 1), false, ""},
  };
  for (const auto& c : cases) {
    const LoginReply r = ParseLoginReply(c.reply);
    EXPECT_EQ(r.accepted, c.accepted) << c.name;
    EXPECT_EQ(r.cookie, c.cookie) << c.name;
  }
}

TEST(AccountReply, BuddyListAndIdentities) {
  const BuddyReply r = ParseBuddyReply(
      "HTTP/1.0 200 OK\r\n\r\nOK\r\nbegin buddylist\r\nFriends:anna, bob\r\nWork: carl,,dora\r\n"
      "END BUDDYLIST\r\nBEGIN IGNORELIST\r\nIgnored:x\r\nEND IGNORELIST\r\nstray:line\r\n"
      "BEGIN IDENTITIES\r\nDemo, demo_two\r\nEND IDENTITIES\r\n");
  EXPECT_TRUE(r.buddyListRead);
  // Group names are dropped; an empty field ends a line's names.
  EXPECT_EQ(r.buddies, (std::vector<std::string>{"anna", "bob", "carl"}));
  ASSERT_TRUE(r.identities);
  EXPECT_EQ(*r.identities, (std::vector<std::string>{"Demo", "demo_two"}));

  const BuddyReply none = ParseBuddyReply("HTTP/1.0 403 Forbidden\r\n\r\nERROR\r\nNot logged in.\r\n");
  EXPECT_FALSE(none.buddyListRead);
  EXPECT_FALSE(none.identities);
  // A list cut short does not count as read.
  EXPECT_FALSE(ParseBuddyReply("BEGIN BUDDYLIST\nF:a\n").buddyListRead);
}

TEST(AccountReply, ReadingStopsAtABadBuddyLineOrTheTableEnd) {
  const BuddyReply colonless =
      ParseBuddyReply("BEGIN BUDDYLIST\nF:anna\nno colon\nG:bob\nEND BUDDYLIST\nBEGIN IDENTITIES\nme\n");
  EXPECT_EQ(colonless.buddies, (std::vector<std::string>{"anna"}));
  EXPECT_TRUE(colonless.buddyListRead);
  EXPECT_FALSE(colonless.identities);

  std::string names;
  for (int i = 0; i < 257; ++i) names += (i ? "," : "") + std::string("b") + std::to_string(i);
  const BuddyReply full =
      ParseBuddyReply("BEGIN BUDDYLIST\nF:" + names + "\nEND BUDDYLIST\nBEGIN IDENTITIES\nme\n");
  ASSERT_EQ(full.buddies.size(), 256u);
  EXPECT_EQ(full.buddies.back(), "b255");
  EXPECT_TRUE(full.buddyListRead);
  EXPECT_FALSE(full.identities);
}

TEST(AccountReply, SortingKeepsFlagsWithTheirNames) {
  std::array<std::string, kMaxBuddies> names;
  std::array<int, kMaxBuddies> flags{};
  const std::vector<std::string> in{"zed", "Amy", "bob", "amy", "Bob"};
  for (size_t i = 0; i < in.size(); ++i) {
    names[i] = in[i];
    flags[i] = static_cast<int>(i + 1);
  }
  names[6] = "after the gap";  // the list ends at the first empty entry
  SortBuddies(names, flags);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6),
            (std::vector<std::string>{"Amy", "amy", "bob", "Bob", "zed", ""}));
  EXPECT_EQ(std::vector<int>(flags.begin(), flags.begin() + 6), (std::vector<int>{2, 4, 3, 5, 1, 0}));
  EXPECT_EQ(names[6], "");

  for (auto& n : names) n = "x";
  SortBuddies(names, flags);  // a full table sorts whole
  EXPECT_EQ(names[255], "x");
}

TEST(AccountReply, GenderFromTheCookie) {
  const struct {
    std::string cookie;
    long before, after;
  } cases[] = {{"Y=v=1&p=f; T=z=1", kGenderMale | 1, kGenderFemale | 1},
               {"Y=v=1&p=M", kGenderFemale, kGenderMale},
               {"Y=v=1&p=x", kGenderMale | kGenderFemale, 0},
               {"Y=v=1&p=", kGenderMale, 0},
               {"Y=v=1", kGenderMale | 4, kGenderMale | 4}};
  for (const auto& c : cases) EXPECT_EQ(GenderBits(c.cookie, c.before), c.after) << c.cookie;
}

}  // namespace
}  // namespace quilm
