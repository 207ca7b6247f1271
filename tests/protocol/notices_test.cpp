/*
 * Checks the handlers that turn service notices into lines to show. Each handler takes a packet
 * built with Received, or with MakePkt and ParsePacket, and returns values (text, display line,
 * speaker, sound slot, link message) or a plan that adds links and buddy status changes. Settings
 * in TheSettings() are read on each call, so a case that sets OptA, OptB or the highlight list
 * changes every call after it in that test. Buddy reports are checked twice: once with no lookup,
 * and once with a lookup of known statuses that separates news from repeats.
 */
#include "protocol/notices.h"

#include "protocol/chat_lines.h"

#include "core/strings.h"
#include "tests/protocol/rules_fixture.h"

namespace quilm {
namespace {

using test::E;
using test::Received;

// A short name keeps the expected strings readable; each number picks one style code from
// StyleCode.
std::string S(int n) {
  return StyleCode(n);
}

using Notices = test::RulesTest;

TEST_F(Notices, NibSwap) {
  // NibSwap exchanges the two halves of each byte: '0' is 0x30 and turns into 0x03, and 0xAB turns
  // into 0xBA. Swapping twice restores all 256 byte values.
  EXPECT_EQ(NibSwap("0"), "\x03");
  EXPECT_EQ(NibSwap("\xAB"), "\xBA");
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(NibSwap(NibSwap(all)), all);
}

TEST_F(Notices, GameAndPlainNotices) {
  // The length 13 keeps the NUL in the string. The handler stops at it, so both the display text
  // and the repeat text are only "You lost".
  PacketValues v = GameLine(Received(SvcGameMsg, {"bob", std::string("You lost\0junk", 13)}));
  EXPECT_EQ(v.speaker, "bob");
  EXPECT_EQ(v.displayLine, "You lost");
  EXPECT_EQ(v.repeatText, "You lost");
  // With bit 0x200 set in OptB, a game line gives neither a speaker nor a line to show.
  TheSettings().OptB |= 0x200;
  v = GameLine(Received(SvcGameMsg, {"bob", "x"}));
  EXPECT_EQ(v.speaker, "");
  EXPECT_EQ(v.displayLine, "");

  // The E("1") prefix is dropped from the notice text. A body notice, like a game line, ends at
  // its first NUL.
  EXPECT_EQ(CodeFreeNotice(Received(0x64, {E("1") + "Server going down"})).text, "Server going down");
  EXPECT_EQ(BodyNotice(ParsePacket(MakePkt(std::string("Hello\0rest", 10), 0x7A))).text, "Hello");
}

TEST_F(Notices, MailCount) {
  TheSettings().MailURL = "http://mail.test/";
  const std::string head = E("1") + E("2") + "You have ";
  const std::string link = "  " + E("x1") + "Check it: " + E("l") + "http://mail.test/" + E("xl");
  struct Case {
    const char* count;
    std::string text;
    int sound;
  } cases[] = {
      {"0", head + "0 new Yahoo! mail messages!", -1},
      {"1", head + "1 new Yahoo! mail message!" + link, 8},
      {"3", head + "3 new Yahoo! mail messages!" + link, 8},
      {"lots", head + "lots new Yahoo! mail messages!", -1},
  };
  // Only counts 1 and 3 get the link text and sound slot 8, and only 1 takes the singular wording.
  // 0 and "lots" get neither, yet every case carries the link message ML followed by the count as
  // it came.
  for (const Case& c : cases) {
    const PacketValues v = MailNotice(Received(SvcMailCount, {c.count}));
    EXPECT_EQ(v.text, c.text) << c.count;
    EXPECT_EQ(v.soundSlot, c.sound) << c.count;
    EXPECT_EQ(v.linkMessage, std::string("ML") + c.count);
    EXPECT_EQ(v.speaker, "");
  }
}

TEST_F(Notices, EventQuestionsAndAnswers) {
  struct Case {
    const char *kind, *user, *text;
    long optB;
    std::string shown;
  } cases[] = {
      {"1", "ann", "\r\nWhy?", 0,
       "(Question) > " + S(13) + "ann" + S(0) + " asked, \"" + S(14) + "Why?" + S(0) + "\""},
      {"1", "me", "Me?", 0, "(Question) > You asked, \"" + S(14) + "Me?" + S(0) + "\""},
      {"0", "star", "Because.", 0,
       "(Star) > " + S(11) + "star" + S(0) + " says, \"" + S(12) + "Because." + S(0) + "\""},
      {"0", "star", "x", 0x2, ":* " + S(11) + "star" + S(0) + " says, \"" + S(12) + "x" + S(0) + "\""},
      {"1", "ann", "y", 0x2, ":Y " + S(13) + "ann" + S(0) + " asked, \"" + S(14) + "y" + S(0) + "\""},
  };
  // Kind 1 is shown as a question and kind 0 as an answer. The user "me" becomes You, a leading CR
  // LF is dropped from the text, and OptB bit 0x2 swaps the long prefixes for the short ones.
  for (const Case& c : cases) {
    TheSettings().OptB = c.optB;
    const PacketValues v = EventQA(Received(SvcEventQA, {c.kind, c.user, c.text}));
    EXPECT_EQ(v.text, c.shown) << c.user;
    EXPECT_EQ(v.speaker, "");
    EXPECT_EQ(v.linkMessage, "");
  }
  TheSettings().OptB = 0;
  // The highlight list holds capitalised names between \x01 bytes; "ann" matches "ANN". Her name
  // then takes style 9 instead of 13, so the 13 characters of "(Question) > " plus that code are
  // compared.
  TheSettings().HiliteList =
      "\x01"
      "ANN\x01";
  EXPECT_EQ(Left(EventQA(Received(SvcEventQA, {"1", "ann", "q"})).text, 13 + Len(S(9))),
            "(Question) > " + S(9));
}

TEST_F(Notices, BuddyStatus) {
  const std::string b8 = S(8);
  auto name = [&](const std::string& n) { return S(1) + n + b8 + ", "; };
  struct Case {
    std::vector<std::string_view> fields;
    std::string text;
    std::vector<std::string> links;
    int sound;
    std::vector<std::pair<std::string, int>> changes;
  } cases[] = {
      {{"1", "ann", "6"},
       b8 + "Your buddy, " + name("ann") + "is now on pager.\r\n" + b8 + "Your buddy, " + name("ann") +
           "is now in chat.",
       {"BC+ann", "BP+ann"},
       10,
       {{"ann", 6}}},
      {{"1", "ann", "2", "bob", "2"},
       b8 + "Your buddys, " + name("ann") + name("bob") + "are now in chat.",
       {"BC+ann\x01"
        "bob"},
       10,
       {{"ann", 2}, {"bob", 2}}},
      {{"0", "ann", "1"},
       b8 + "Your buddy, " + name("ann") + "logged out of games.",
       {"BG-ann"},
       15,
       {{"ann", -1}}},
      {{"0", "ann", "4", "bob", "4"},
       b8 + "Your buddys, " + name("ann") + name("bob") + "is no longer in pager.",
       {"BP-ann\x01"
        "bob"},
       13,
       {{"ann", -4}, {"bob", -4}}},
      {{"1"}, b8 + "None of your buddies are online.", {}, -1, {}},
      // A name without a digit is not applied; a digit without a name applies to "".
      {{"1", "2", "ann"}, b8 + "Your buddy, " + name("") + "is now in chat.", {"BC+"}, 10, {{"", 2}}},
  };
  // Fields are joined with WireSep into one body. Status 6 acts as both 2 and 4, giving ann a chat
  // line and a pager line with two links. Names under one status share a line, a link with the
  // names split by \x01, and a sound; going offline records negative changes.
  for (const Case& c : cases) {
    std::string body;
    for (size_t i = 0; i < c.fields.size(); ++i)
      body += (i ? std::string(WireSep) : "") + std::string(c.fields[i]);
    const BuddyPlan p = BuddyStatus(ParsePacket(MakePkt(body, SvcBuddyStatus)));
    EXPECT_EQ(p.values.text, c.text) << test::Hexed(body);
    EXPECT_EQ(p.links, c.links) << test::Hexed(body);
    EXPECT_EQ(p.values.soundSlot, c.sound) << test::Hexed(body);
    EXPECT_EQ(p.changes, c.changes) << test::Hexed(body);
  }
}

TEST_F(Notices, BuddyStatusReadsEveryPair) {
  std::string body = "1";
  // Twelve name and status pairs make 25 fields, well past the eighth, and the last pair must
  // still be applied and named.
  for (int i = 0; i < 12; ++i)
    body += std::string(WireSep) + "b" + std::to_string(i) + std::string(WireSep) + "2";
  BuddyPlan p = BuddyStatus(ParsePacket(MakePkt(body, SvcBuddyStatus)));
  ASSERT_EQ(p.changes.size(), 12u);
  EXPECT_EQ(p.changes.back(), (std::pair<std::string, int>{"b11", 2}));
  EXPECT_NE(p.values.text.find("b11"), std::string::npos);
  // Ignoring buddy movement: the bits still change, nothing is shown or sent.
  TheSettings().OptA |= 0x400;
  p = BuddyStatus(ParsePacket(MakePkt(body, SvcBuddyStatus)));
  EXPECT_EQ(p.changes.size(), 12u);
  EXPECT_TRUE(p.links.empty());
  EXPECT_EQ(p.values.text, "");
  EXPECT_EQ(p.values.soundSlot, -1);
}

// The service reports every buddy again after the buddy list was fetched again: a buddy already
// known where the report puts him is no news.
TEST_F(Notices, BuddyStatusTellsOnlyNews) {
  const std::string b8 = S(8);
  auto name = [&](const std::string& n) { return S(1) + n + b8 + ", "; };
  const KnownBuddyStatus known = [](std::string_view n) -> std::optional<int> {
    if (n == "ann") return 2;  // in chat
    if (n == "bob") return 4;  // on pager
    if (n == "cy") return 0;   // a buddy not on line
    return std::nullopt;       // no buddy
  };
  struct Case {
    std::vector<std::string_view> fields;
    std::string text;
    std::vector<std::string> links;
    int sound;
  } cases[] = {
      {{"1", "ann", "2"}, "", {"BC+ann"}, -1},
      {{"1", "ann", "2", "bob", "4"}, "", {"BC+ann", "BP+bob"}, -1},
      {{"1", "ann", "6"}, b8 + "Your buddy, " + name("ann") + "is now on pager.", {"BC+ann", "BP+ann"}, 12},
      {{"1", "ann", "2", "cy", "2", "dee", "2"},
       b8 + "Your buddys, " + name("cy") + name("dee") + "are now in chat.",
       {"BC+ann\x01"
        "cy\x01"
        "dee"},
       10},
      // Going away is news whatever is known.
      {{"0", "ann", "2", "cy", "2"},
       b8 + "Your buddys, " + name("ann") + name("cy") + "logged off of chat.",
       {"BC-ann\x01"
        "cy"},
       11},
      {{"1"}, b8 + "None of your buddies are online.", {}, -1},
  };
  // Only what the lookup does not already hold is told. For ann, a reported 6 against a known 2
  // leaves the pager bit 4 as news, with sound 12. Links and changes still cover every reported
  // pair, so changes number (fields - 1) / 2, for example 3 for seven fields.
  for (const Case& c : cases) {
    std::string body;
    for (size_t i = 0; i < c.fields.size(); ++i)
      body += (i ? std::string(WireSep) : "") + std::string(c.fields[i]);
    const BuddyPlan p = BuddyStatus(ParsePacket(MakePkt(body, SvcBuddyStatus)), known);
    EXPECT_EQ(p.values.text, c.text) << test::Hexed(body);
    EXPECT_EQ(p.links, c.links) << test::Hexed(body);
    EXPECT_EQ(p.values.soundSlot, c.sound) << test::Hexed(body);
    EXPECT_EQ(p.changes.size(), (c.fields.size() - 1) / 2) << test::Hexed(body);
  }
}

TEST_F(Notices, WhiteboardAndRumours) {
  RunState run;
  // Kind A from another user with both flags false is a drawing, and its data passes through
  // unchanged.
  GraffitiPlan p = Graffiti(Received(SvcGraffiti, {"Lobby", "bob", "A", "data"}), false, false, run);
  EXPECT_TRUE(p.draw);
  EXPECT_FALSE(p.rumour);
  EXPECT_EQ(p.data, "data");
  p = Graffiti(Received(SvcGraffiti, {"Lobby", "bob", "3", "x"}), true, true, run);
  EXPECT_FALSE(p.draw);  // another user's drawing while those are ignored
  EXPECT_EQ(p.kind, 3);
  // The speaker ME is drawn even with the flag that skips other users' drawings.
  EXPECT_TRUE(Graffiti(Received(SvcGraffiti, {"Lobby", "ME", "3", "x"}), true, true, run).draw);

  const std::string mark = E("1") + "(rumor)" + E("x1");
  // With the second flag true, kind A data is a rumour. A leading 0 marks nibble-swapped text,
  // which is swapped back and shown after the rumour mark as bob's line in styles 1 and 2. Text
  // without the 0 follows the mark as it came.
  p = Graffiti(Received(SvcGraffiti, {"Lobby", "bob", "A", "0" + NibSwap("psst")}), true, false, run);
  EXPECT_TRUE(p.rumour);
  EXPECT_FALSE(p.draw);
  EXPECT_EQ(p.values.speaker, "bob");
  EXPECT_EQ(p.values.displayLine, S(1) + "bob" + S(0) + " says, \"" + S(2) + mark + "psst" + S(0) + "\"");
  p = Graffiti(Received(SvcGraffiti, {"Lobby", "bob", "A", "plain"}), true, false, run);
  EXPECT_EQ(p.values.text, mark + "plain");
}

}  // namespace
}  // namespace quilm
