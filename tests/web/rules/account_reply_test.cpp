// Reading the account web host's replies: the log-in cookie, the buddy list and the identities.
#include <gtest/gtest.h>

#include "web/rules/account_reply.h"

namespace quilm {
namespace {

// Line ends of any kind, a lone "\r" included, split the reply, and empty lines are dropped, so
// "a\r\n\r\nb" gives "a" then "b"; an empty reply or one of line ends only gives no lines.
TEST(AccountReply, LinesIncludeALastOneWithoutLineEnd) {
  EXPECT_EQ(ReplyLines("a\r\n\r\nb\rc\n\nlast"), (std::vector<std::string>{"a", "b", "c", "last"}));
  EXPECT_EQ(ReplyLines("no line end"), (std::vector<std::string>{"no line end"}));
  EXPECT_TRUE(ReplyLines("").empty());
  EXPECT_TRUE(ReplyLines("\r\n\n").empty());
}

// A length header matches in any letter case and with no space after its colon. "content-length:5"
// against the four bytes "OK\r\n" is cut, and so is a length that is not a number. A reply that
// declares no length, a bare body and an empty reply all count as complete, but a header that
// stops before its blank line does not.
TEST(AccountReply, DeclaredLengthTellsACutReply) {
  const struct {
    std::string reply;
    bool complete;
  } cases[] = {{"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nOK\r\n", true},
               {"HTTP/1.0 200 OK\r\ncontent-length:5\r\n\r\nOK\r\n", false},
               {"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n", false},
               {"HTTP/1.0 200 OK\r\nContent-Length: x\r\n\r\nOK\r\n", false},
               {"HTTP/1.0 200 OK\nContent-Length: 3\n\nOK\n", true},
               {"HTTP/1.0 200 OK\r\n\r\nOK", true},  // no length declared
               {"HTTP/1.0 200 OK\r\nContent-Le", false},
               {"HTTP/1.0 200 OK\r\nSet-Cookie: Y=v=1\r\n", false},
               {"OK\r\nBEGIN BUDDYLIST", true},  // a bare body
               {"", true},
               // The header ends at the first blank line of either kind, whichever comes first.
               {"HTTP/1.0 200 OK\nContent-Length: 4\n\nOK\r\n\r\n", true},
               {"HTTP/1.0 200 OK\nContent-Length: 9\n\nOK\r\n\r\n", false},
               {"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\nOK\n\n", true},
               {"HTTP/1.0 200 OK\nContent-Length: 2\n\r\nOK", true}};
  // The reply is streamed with a failure so the case that broke can be seen.
  for (const auto& c : cases) EXPECT_EQ(ReplyComplete(c.reply), c.complete) << c.reply;
}

// The table starts with a NUL byte, so the case below builds its string from the array size minus
// the terminator rather than reading it as a C string.
constexpr char kGarbage[] = "\0\xFF\x13Set-Cookie\x80\nY=v\n\x01\x02";

// The cookie keeps the Y and T parts in the order they came, joined by "; ", each cut at its first
// ';' after the value. The header name matches in any case and spaces after its colon are skipped.
// An "OK" line alone is accepted with an empty cookie; a cookie of another kind alone is not.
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
      {"a last line without its line end", "HTTP/1.0 200 OK\r\nSet-Cookie: Y=v=1&n=ab", true, "Y=v=1&n=ab"},
      {"OK not alone on its line", "OKAY\n OK\n", false, ""},
      {"binary garbage", std::string(kGarbage, sizeof kGarbage - 1), false, ""},
  };
  for (const auto& c : cases) {
    const AccountLogin r = ParseLoginReply(c.reply);
    EXPECT_EQ(r.accepted, c.accepted) << c.name;
    EXPECT_EQ(r.cookie, c.cookie) << c.name;
  }
}

// Section markers match in any case, and neither the ignore list nor a stray line outside a
// section adds a buddy. "Work: carl,,dora" gives only "carl" because the empty field stops that
// line.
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

  // A refusal reads no buddy list and leaves the identities unset rather than empty.
  const BuddyReply none = ParseBuddyReply("HTTP/1.0 403 Forbidden\r\n\r\nERROR\r\nNot logged in.\r\n");
  EXPECT_FALSE(none.buddyListRead);
  EXPECT_FALSE(none.identities);
  // A list cut short does not count as read.
  EXPECT_FALSE(ParseBuddyReply("BEGIN BUDDYLIST\nF:a\n").buddyListRead);
}

TEST(AccountReply, ABadBuddyLineOrAFullTableLeavesTheLaterSectionsRead) {
  // A line without a colon is skipped alone: "bob" after it is still read, and so are the
  // identities.
  const BuddyReply colonless =
      ParseBuddyReply("BEGIN BUDDYLIST\nF:anna\nno colon\nG:bob\nEND BUDDYLIST\nBEGIN IDENTITIES\nme\n");
  EXPECT_EQ(colonless.buddies, (std::vector<std::string>{"anna", "bob"}));
  EXPECT_TRUE(colonless.buddyListRead);
  ASSERT_TRUE(colonless.identities);
  EXPECT_EQ(*colonless.identities, (std::vector<std::string>{"me"}));

  std::string names;
  // 257 names against 256 slots: "b255" is the last kept, "late" is never added, yet the list and
  // the later identities still count as read.
  for (int i = 0; i < 257; ++i) names += (i ? "," : "") + std::string("b") + std::to_string(i);
  const BuddyReply full =
      ParseBuddyReply("BEGIN BUDDYLIST\nF:" + names + "\nG:late\nEND BUDDYLIST\nBEGIN IDENTITIES\nme,you\n");
  ASSERT_EQ(full.buddies.size(), 256u);
  EXPECT_EQ(full.buddies.back(), "b255");
  EXPECT_TRUE(full.buddyListRead);
  ASSERT_TRUE(full.identities);
  EXPECT_EQ(*full.identities, (std::vector<std::string>{"me", "you"}));
}

// A reply that declares its length is known to be cut wherever the connection ended early.
TEST(AccountReply, EveryShorterPrefixIsKnownToBeCut) {
  const std::string body =
      "OK\r\nBEGIN BUDDYLIST\r\nF:anna,bob\r\nEND BUDDYLIST\r\nBEGIN IDENTITIES\r\nme\r\nEND";
  const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  const std::string reply = head + body;
  EXPECT_TRUE(ReplyComplete(reply));
  // Every cut from the end of the header up to one byte short, the empty body included, must read
  // as cut.
  for (size_t cut = head.size(); cut < reply.size(); ++cut)
    EXPECT_FALSE(ReplyComplete(reply.substr(0, cut))) << cut;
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
  // Sorting ignores letter case and keeps equal names in their input order: "Amy" (flag 2) stays
  // before "amy" (flag 4), "bob" (3) before "Bob" (5).
  SortBuddies(names, flags);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6),
            (std::vector<std::string>{"Amy", "amy", "bob", "Bob", "zed", ""}));
  EXPECT_EQ(std::vector<int>(flags.begin(), flags.begin() + 6), (std::vector<int>{2, 4, 3, 5, 1, 0}));
  EXPECT_EQ(names[6], "");

  for (auto& n : names) n = "x";
  // With no empty entry to end the list, the sort runs over the whole table.
  SortBuddies(names, flags);  // a full table sorts whole
  EXPECT_EQ(names[255], "x");
}

// The p field sets the female bit for f and the male bit for M, in either case, clearing the
// other. An unknown or empty value clears both; other bits are kept, so kGenderMale | 1 with p=f
// becomes kGenderFemale | 1. A cookie without p changes nothing.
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
