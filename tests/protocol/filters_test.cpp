#include "protocol/filters.h"

#include <chrono>
#include <filesystem>

#include "tests/protocol/rules_fixture.h"

namespace quilm {
namespace {

using test::RulesTest;

class Filters : public RulesTest {};

TEST_F(Filters, IgnoreListOperations) {
  Settings& s = TheSettings();
  EXPECT_EQ(IgnoreU("Bob", NameListOp::Add).result, -1);
  EXPECT_EQ(IgnoreU("al", NameListOp::Add).link, "I1al");
  EXPECT_EQ(s.IgnoreList, "*Bob**al*");
  // Adding again in another letter case keeps one entry, now at the end and in the new case.
  IgnoreU("BOB", NameListOp::Add);
  EXPECT_EQ(s.IgnoreList, "*al**BOB*");
  EXPECT_EQ(IgnoreU("bob", NameListOp::Ask).result, 5);
  // Removing a name that is not there changes nothing but still tells the linked program.
  const IgnoreOutcome absent = IgnoreU("zed", NameListOp::Remove);
  EXPECT_EQ(absent.result, 0);
  EXPECT_EQ(absent.link, "I0zed");
  EXPECT_EQ(s.IgnoreList, "*al**BOB*");
  EXPECT_EQ(IgnoreU("Al", NameListOp::Remove).result, 0);
  EXPECT_EQ(s.IgnoreList, "*BOB*");
  // One-letter names A and B: asking for B finds the entry at 4.
  s.IgnoreList = "*A**B*";
  EXPECT_EQ(IgnoreU("B", NameListOp::Ask).result, 4);
  // The user's own ID and an empty name are never touched.
  for (const char* name : {"me", ""}) {
    const IgnoreOutcome o = IgnoreU(name, NameListOp::Add);
    EXPECT_EQ(o.result, 0);
    EXPECT_TRUE(o.link.empty());
    EXPECT_FALSE(o.mark.apply);
  }
  EXPECT_EQ(s.IgnoreList, "*A**B*");
}

TEST_F(Filters, IgnoreMarksAndVoice) {
  const IgnoreOutcome added = IgnoreU("Bob", NameListOp::Add);
  EXPECT_TRUE(added.mark.apply);
  EXPECT_EQ(added.mark.strike, true);
  EXPECT_EQ(added.mark.icon, IconChoice::At(91));
  EXPECT_EQ(added.voice, VoiceAction::Mute);
  const IgnoreOutcome remark = IgnoreU("bob", NameListOp::Remark);
  EXPECT_EQ(remark.voice, VoiceAction::None);
  EXPECT_EQ(remark.mark.strike, true);
  EXPECT_FALSE(IgnoreU("bob", NameListOp::Ask).mark.apply);
  const IgnoreOutcome removed = IgnoreU("Bob", NameListOp::Remove);
  EXPECT_EQ(removed.voice, VoiceAction::Unmute);
  EXPECT_EQ(removed.mark.strike, false);
  EXPECT_EQ(removed.mark.icon, IconChoice::Def());
  EXPECT_FALSE(removed.mark.restore);
}

TEST_F(Filters, LeavingIgnoredUsersOutOfTheList) {
  TheSettings().OptD = 0x10;
  const IgnoreOutcome added = IgnoreU("Bob", NameListOp::Add);
  EXPECT_TRUE(added.mark.removeFirst);
  // Un-ignoring keeps a listed entry (unmarked) and brings back one that was left out.
  const IgnoreOutcome removed = IgnoreU("Bob", NameListOp::Remove);
  EXPECT_FALSE(removed.mark.removeFirst);
  EXPECT_TRUE(removed.mark.restore);
  EXPECT_EQ(removed.mark.strike, false);
  // Re-marking a user who is not ignored never removes him.
  EXPECT_FALSE(IgnoreU("Carl", NameListOp::Remark).mark.removeFirst);
}

TEST_F(Filters, Highlight) {
  Settings& s = TheSettings();
  const HighlightOutcome lit = HiLite("Ann", NameListOp::Add);
  EXPECT_EQ(lit.result, -1);
  EXPECT_EQ(s.HiliteList,
            "\x01"
            "Ann\x01");
  EXPECT_EQ(lit.mark.bold, true);
  EXPECT_EQ(lit.mark.icon, IconChoice::At(90));
  EXPECT_EQ(HiLite("ANN", NameListOp::Ask).result, 1);
  EXPECT_FALSE(HiLite("", NameListOp::Add).mark.apply);
  // Highlighted and ignored: the ignored icon, still bold.
  IgnoreU("Ann", NameListOp::Add);
  const HighlightOutcome both = HiLite("Ann", NameListOp::Remark);
  EXPECT_EQ(both.mark.icon, IconChoice::At(91));
  EXPECT_EQ(both.mark.bold, true);
  // The own entry gets the icon but never a change of bold.
  const HighlightOutcome own = HiLite("ME", NameListOp::Add);
  EXPECT_EQ(own.mark.icon, IconChoice::At(90));
  EXPECT_FALSE(own.mark.bold.has_value());
  const HighlightOutcome off = HiLite("me", NameListOp::Remove);
  EXPECT_EQ(off.mark.icon, IconChoice::Def());
  EXPECT_EQ(s.HiliteList,
            "\x01"
            "Ann\x01");
}

TEST_F(Filters, IgnoreCount) {
  const std::pair<const char*, int> table[] = {{"", 0}, {"*A*", 1}, {"*A**B**C*", 3}};
  for (const auto& [list, count] : table) EXPECT_EQ(IgnoreCount(list), count) << list;
}

TEST_F(Filters, WildCmp) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  };
  const Case table[] = {
      // A starred word is a containment test.
      {"buy now", "*buy*", true},
      {"we buy", "*buy*", true},
      {"bu y", "*buy*", false},
      {"buy", "*buy*", true},
      // A plain pattern is not anchored at the start and may leave one character at the end.
      {"money", "money", true},
      {"xmoney", "money", true},
      {"xxmoney", "money", true},
      {"moneys", "money", true},
      {"moneyed", "money", false},
      {"moneyxmoney", "money", false},  // the first match decides
      {"xmoneyx", "money", true},
      {"mmoney", "money", true},
      {"monmoney", "money", true},
      // Every pattern character must be matched: a single character no longer matches all.
      {"xyz", "a", false},
      {"mone", "money", false},
      {"xa", "ab", false},
      {"", "money", false},
      // Wildcards.
      {"free cash", "free*cash", true},
      {"a free", "f?ee", true},
      {"free cash", "f?ee", false},
      {"fee", "f?ee", false},
      {"anything", "*", true},
      {"", "*", true},
      {"Buy", "*buy*", false},  // case is kept
      {"a1b2", "a*b", true},
      {"a1b22b", "a*b", false},
      {"ab", "a?", true},
      {"abcd", "*c?", true},
  };
  for (const Case& c : table) EXPECT_EQ(WildCmp(c.text, c.pattern), c.match) << c.text << " / " << c.pattern;
}

TEST_F(Filters, PatternFile) {
  EXPECT_FALSE(InFilter("buy this", PathOf("missing.txt")));
  EXPECT_FALSE(InFilter("buy this", WriteFile("empty.txt", "\r\n\r\n\n")));
  const std::string file = WriteFile("IggyFilt.txt", "*cheap*\r\n\r\n*buy*\r\n");
  EXPECT_TRUE(InFilter("please buy this", file));
  EXPECT_TRUE(InFilter("so cheap", file));
  EXPECT_FALSE(InFilter("hello there", file));
}

TEST_F(Filters, AnEditedPatternFileCountsAtOnce) {
  namespace fs = std::filesystem;
  const std::string file = WriteFile("IggyFilt.txt", "*cheap*\r\n");
  EXPECT_TRUE(InFilter("so cheap", file));
  // The same size, written at once: the new pattern counts for the next line.
  WriteFile("IggyFilt.txt", "*hello*\r\n");
  EXPECT_FALSE(InFilter("so cheap", file));
  EXPECT_TRUE(InFilter("hello", file));
  // A file left alone for a while, edited and dated back again, is read again too.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(file, old);
  EXPECT_TRUE(InFilter("hello", file));
  WriteFile("IggyFilt.txt", "*cheap*\r\n");
  fs::last_write_time(file, old + std::chrono::seconds(1));
  EXPECT_TRUE(InFilter("so cheap", file));
  EXPECT_FALSE(InFilter("hello", file));
}

TEST_F(Filters, OneReadLooksAtThePatternFileOnce) {
  const std::string file = WriteFile("IggyFilt.txt", "*cheap*\r\n");
  {
    PatternFileHold read;
    EXPECT_TRUE(InFilter("so cheap", file));
    // Edited while the lines of one read are checked: they all see the file as it was.
    WriteFile("IggyFilt.txt", "*hello*\r\n");
    EXPECT_TRUE(InFilter("so cheap", file));
    EXPECT_FALSE(InFilter("hello", file));
  }
  // The next read sees the edit.
  PatternFileHold next;
  EXPECT_FALSE(InFilter("so cheap", file));
  EXPECT_TRUE(InFilter("hello", file));
}

}  // namespace
}  // namespace quilm
