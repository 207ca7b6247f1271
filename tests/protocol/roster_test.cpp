/*
 * Checks the roster helpers against fixed expectations: name-list matching and adding, the
 * per-user repeat counter for chat lines, the hidden-user set, and the wording of idle times, room
 * titles, name lists and room greetings. Each test runs on RulesTest, so the session starts with
 * own ID "me" and room "Lobby".
 */
#include "protocol/roster.h"

#include "tests/protocol/rules_fixture.h"

namespace quilm {
namespace {

using test::RulesTest;

class Roster : public RulesTest {};

// VUser matches the whole name and ignores case, so "BOB" finds "Bob" but the prefix "Bo" does
// not. EnsureInListAdds compares exactly, so only the exact spelling "Bob" counts as already
// present.
TEST_F(Roster, ListMembership) {
  const RosterTexts entries = {"me", "Bob"};
  EXPECT_TRUE(VUser(entries, "BOB"));
  EXPECT_FALSE(VUser(entries, "Bo"));
  // A name differing only in case gets a second entry.
  EXPECT_TRUE(EnsureInListAdds(entries, "bob"));
  EXPECT_FALSE(EnsureInListAdds(entries, "Bob"));
}

// As these calls show, mode 9 with empty text registers a name, mode 1 counts a line, -1 reads the
// count, and 2 drops the record. For example, after "hi" is counted three times, mode -1 still
// reports 3 rather than 4. A new line "other" starts again at 1. After mode 2, "other" gets 0
// because Bob is no longer registered.
TEST_F(Roster, LineCounts) {
  LineCounts counts;
  // Before the first room entry no record is free: nobody can register.
  EXPECT_EQ(counts.UserLinC("Bob", "", 9), 0);
  EXPECT_EQ(counts.UserLinC("Bob", "hi", 1), 0);
  counts.FreeAll();
  // The loop checks that every mode returns 0 while Bob holds no record, even after records were
  // freed.
  for (int mode : {1, 2, 0}) EXPECT_EQ(counts.UserLinC("Bob", "hi", mode), 0) << mode;
  EXPECT_EQ(counts.UserLinC("Bob", "", 9), 0);
  EXPECT_EQ(counts.UserLinC("Bob", "hi", 1), 1);
  EXPECT_EQ(counts.UserLinC("Bob", "hi", 1), 2);
  // Letters count without regard to case.
  EXPECT_EQ(counts.UserLinC("Bob", "HI", 1), 3);
  EXPECT_EQ(counts.UserLinC("Bob", "hi", -1), 3);
  EXPECT_EQ(counts.UserLinC("Bob", "other", 1), 1);
  EXPECT_EQ(counts.UserLinC("Bob", "", 2), 0);
  EXPECT_EQ(counts.UserLinC("Bob", "other", 1), 0);
  // A name longer than 32 characters is stored cut and never counted.
  const std::string longName(40, 'x');
  counts.UserLinC(longName, "", 9);
  EXPECT_EQ(counts.UserLinC(longName, "a", 1), 0);
  // A new room entry frees everybody.
  counts.UserLinC("Ann", "", 9);
  counts.UserLinC("Ann", "a", 1);
  counts.FreeAll();
  EXPECT_EQ(counts.UserLinC("Ann", "a", 1), 0);
}

// Lines that differ in one character are different lines, wherever that character stands:
// numbered lines never add up to a repeat.
TEST_F(Roster, NumberedLinesAreNotOneLineSaidAgain) {
  LineCounts counts;
  counts.FreeAll();
  counts.UserLinC("stranger", "", 9);
  for (const char* prefix : {"stranger line ", "question ", "a rather longer line number "}) {
    SCOPED_TRACE(prefix);
    // Each of the six lines for a prefix differs from the line before it only in its last digit,
    // and the first line of a new prefix differs too. So every call restarts at 1, for eighteen
    // calls in all.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(counts.UserLinC("stranger", prefix + std::to_string(i), 1), 1);
  }
  EXPECT_EQ(counts.UserLinC("stranger", "same again", 1), 1);
  EXPECT_EQ(counts.UserLinC("stranger", "same again", 1), 2);
  EXPECT_EQ(counts.UserLinC("stranger", "SAME AGAIN", 1), 3);
}

// Hide is called with two spellings, yet a single successful Take leaves nothing matching "bob".
TEST_F(Roster, HiddenUsers) {
  HiddenUsers hidden;
  hidden.Hide("Bob");
  hidden.Hide("BOB");
  EXPECT_TRUE(hidden.Take("bob"));
  EXPECT_FALSE(hidden.Take("bob"));
}

// A year here is 31536000 seconds, 365 days. For example, 90061 = 86400 + 3661 gives "1 day,
// 1:01:01". 172805 is two days and five seconds, so the zero hours and minutes drop out and leave
// "2 days, 5 seconds". Under an hour the text uses words with singular forms; from an hour up it
// uses H:MM:SS.
TEST_F(Roster, IdleTimeWords) {
  const std::pair<int, const char*> table[] = {
      {0, "0 seconds"},
      {1, "1 second"},
      {61, "1 minute and 1 second"},
      {120, "2 minutes and 0 seconds"},
      {3661, "1:01:01"},
      {7509, "2:05:09"},
      {90061, "1 day, 1:01:01"},
      {172805, "2 days, 5 seconds"},
      {31536000 + 86400 + 1, "1 year, 1 day, 1 second"},
      {2 * 31536000 + 60, "2 years, 1 minute and 0 seconds"},
      {-1, "N/A"},
  };
  for (const auto& [secs, text] : table) EXPECT_EQ(TimL(secs), text) << secs;
}

// Only a final ":" followed by digits with no leading zero and a non-empty name before it becomes
// "duplicate room #N". For "A:b:7" the split is at the last colon; "Lobby:02", ":2" and "Lobby:x"
// pass through unchanged.
TEST_F(Roster, RoomTitle) {
  const std::pair<const char*, const char*> table[] = {
      {"Lobby:2", "Lobby duplicate room #2"}, {"Lobby:x", "Lobby:x"}, {"Lobby:02", "Lobby:02"}, {":2", ":2"},
      {"A:b:7", "A:b duplicate room #7"},     {"Lobby", "Lobby"},
  };
  for (const auto& [room, title] : table) EXPECT_EQ(RoomTitle(room), title) << room;
}

// RoomGreeting titles the room through the same rule as RoomTitle and leaves the own ID "me" out
// of the names seen. With nobody else present, the "You see here" line is left out entirely.
TEST_F(Roster, Greeting) {
  EXPECT_EQ(NameSentence({"A"}), "A");
  EXPECT_EQ(NameSentence({"A", "B"}), "A and B");
  EXPECT_EQ(NameSentence({"A", "B", "C"}), "A, B and C");
  using test::E;
  EXPECT_EQ(RoomGreeting("Lobby:2", "chat", {"me"}), E("1") + "Welcome to Lobby duplicate room #2!\r\n" +
                                                         E("1") + "Room topic:" + E("x1") + " chat\r\n");
  EXPECT_EQ(RoomGreeting("R", "t", {"me", "A", "B", "C"}),
            E("1") + "Welcome to R!\r\n" + E("1") + "Room topic:" + E("x1") + " t\r\n" + E("1") +
                "You see here:" + E("x1") + " A, B and C.\r\n");
}

}  // namespace
}  // namespace quilm
