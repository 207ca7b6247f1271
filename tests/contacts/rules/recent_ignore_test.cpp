/*
 * Checks the rules behind the recent-users list and the ignore list. RecentCatch picks the sender
 * an event records, if any, and InsertRecent keeps the list newest first. The ignore helpers
 * convert between the stored "*name*" form, typed names, imported and exported text, and the list
 * of changes between two stored lists.
 */
#include <gtest/gtest.h>

#include "contacts/rules/ignore_file.h"
#include "contacts/rules/recent_users.h"

namespace quilm {
namespace {

TEST(RecentUsers, WhoIsCaught) {
  using E = RecentEvent;
  struct Case {
    E event;
    const char* sender;
    bool joins, talkers;
    const char* caught;
  };
  // A join is caught only with joins on, and a talk only with talkers on. Own ID is skipped for
  // talk but kept for a join. The compare is case-sensitive, so "ME" is caught. An empty sender,
  // an emotion, or a name with control characters gives "".
  const Case cases[] = {
      {E::kJoin, "ann", true, false, "ann"},    {E::kJoin, "ann", false, true, ""},
      {E::kJoin, "me", true, false, "me"},      {E::kTalk, "bob", false, true, "bob"},
      {E::kTalk, "bob", true, false, ""},       {E::kPrivate, "cy", false, true, "cy"},
      {E::kTalk, "me", true, true, ""},         {E::kTalk, "ME", true, true, "ME"},  // exact compare
      {E::kTalk, "", true, true, ""},           {E::kEmotion, "dee", true, true, ""},
      {E::kTalk, "x\r\n/quit", true, true, ""}, {E::kJoin, "tab\tname", true, true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecentCatch(c.event, c.sender, "me", c.joins, c.talkers), c.caught)
        << static_cast<int>(c.event) << " " << c.sender;
}

TEST(RecentUsers, NewestFirstAtMostTwentyRepeatsKept) {
  std::vector<std::string> list;
  for (int i = 1; i <= 25; ++i) InsertRecent(list, "u" + std::to_string(i));
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(list.front(), "u25");
  EXPECT_EQ(list.back(), "u6");
  // A repeat is inserted again at the front rather than moved, so u6 drops out and u7 becomes
  // last.
  InsertRecent(list, "u25");
  EXPECT_EQ(list[0], "u25");
  EXPECT_EQ(list[1], "u25");
  EXPECT_EQ(list.back(), "u7");
}

TEST(IgnoreFile, StoredListAndBack) {
  struct Case {
    const char* stored;
    std::vector<std::string> names;
  };
  // Each case is checked both ways, so parsing and building the stored form must agree exactly.
  const Case cases[] = {
      {"", {}}, {"*A**B*", {"A", "B"}}, {"*Long Name**x*", {"Long Name", "x"}}, {"*solo*", {"solo"}}};
  for (const Case& c : cases) {
    EXPECT_EQ(IgnoreNames(c.stored), c.names) << c.stored;
    EXPECT_EQ(IgnoreListOf(c.names), c.stored);
  }
}

TEST(IgnoreFile, NamesAndPaths) {
  EXPECT_EQ(IgnoreName("  bob  "), "bob");
  // Blanks are trimmed. An empty name, an asterisk (the stored form's delimiter), a tab or a CR is
  // refused.
  for (const char* bad : {"", "   ", "a*b", "*", "x\ty", "x\ry"}) EXPECT_FALSE(IgnoreName(bad)) << bad;
  struct Case {
    const char* chosen;
    const char* path;
  };
  // A dot in a folder name does not count. ".text" still gets ".txt", while ".txt" and ".c" are
  // kept.
  const Case cases[] = {{"/h/list", "/h/list.txt"},
                        {"/h/list.text", "/h/list.text.txt"},
                        {"/h/list.txt", "/h/list.txt"},
                        {"/h/l.c", "/h/l.c"},
                        {"/h/a.b/list", "/h/a.b/list.txt"}};
  for (const Case& c : cases) EXPECT_EQ(ExportPath(c.chosen), c.path);
}

TEST(IgnoreFile, ImportTrimsSkipsAndMovesRepeatsToTheEnd) {
  std::vector<std::string> rows{"Ann", "bob", "Cy"};
  // A bare "\n" also splits lines. Each repeat, even within the import, moves to the end in the
  // new spelling. Ann,bob,Cy → Ann,Cy,BOB → +new → Cy,BOB,new,ann → Cy,BOB,ann,new → +last.
  ImportIgnored(rows, "  BOB  \r\n\r\n   \r\nst*r\r\nnew\r\nann\nnew\r\nlast");
  EXPECT_EQ(rows, (std::vector<std::string>{"Cy", "BOB", "ann", "new", "last"}));
  ImportIgnored(rows, "");
  EXPECT_EQ(rows.size(), 5u);
  EXPECT_EQ(ExportIgnored(rows), "Cy\r\nBOB\r\nann\r\nnew\r\nlast\r\n");
  EXPECT_EQ(ExportIgnored({}), "");
}

TEST(IgnoreFile, ChangesBetweenLists) {
  // The names are compared ignoring case, so b/B and c/C are unchanged. Only a is removed, and d
  // and e are added.
  const std::vector<IgnoreChange> changes = IgnoreChanges("*a**B**c*", "*b**C**d**e*");
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].name, "a");
  EXPECT_FALSE(changes[0].added);
  EXPECT_EQ(changes[1].name, "d");
  EXPECT_TRUE(changes[1].added);
  EXPECT_EQ(changes[2].name, "e");
  EXPECT_TRUE(IgnoreChanges("*x*", "*X*").empty());
}

}  // namespace
}  // namespace quilm
