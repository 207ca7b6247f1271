// The input line's decisions: the Say button's own commands, the history and name completion.
#include "mainwin/rules/input_rules.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

TEST(SayLocal, CommandsSeenBeforeTheProcessor) {
  struct Case {
    const char* typed;
    bool noReconnect, wire, rumor, signs;
    const char* avatar;  // nullptr: none
  };
  const Case cases[] = {
      {"/logout", true, false, false, false, nullptr},
      {"  /LOG", true, false, false, false, nullptr},
      {"/ccnv", false, true, false, false, nullptr},
      {"  /CCNV", false, true, false, false, nullptr},
      {"/ccnv ", false, false, false, false, nullptr},
      {"/ccnvx", false, false, false, false, nullptr},
      {"/rumours", false, false, true, false, nullptr},
      {"/clientsigns", false, false, false, true, nullptr},
      {"/setava Cat", false, false, false, false, "Cat"},
      {"   /setava Cat", false, false, false, false, "Cat"},  // leading blanks do not shift the name
      {"/setava", false, false, false, false, nullptr},
      {"/setava   ", false, false, false, false, nullptr},
      {"hello", false, false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    const SayLocal l = SayLocalCommands(c.typed, "/rumours", "/clientsigns");
    EXPECT_EQ(l.noReconnect, c.noReconnect) << c.typed;
    EXPECT_EQ(l.toggleWireText, c.wire) << c.typed;
    EXPECT_EQ(l.toggleRumors, c.rumor) << c.typed;
    EXPECT_EQ(l.toggleSignatures, c.signs) << c.typed;
    EXPECT_EQ(l.avatarName.has_value(), c.avatar != nullptr) << c.typed;
    if (c.avatar) {
      EXPECT_EQ(*l.avatarName, c.avatar) << c.typed;
    }
  }
}

TEST(SayLocal, SoundTagMarkIgnoresLetterCase) {
  EXPECT_TRUE(HoldsSoundTag("hi <sound=bell>(bell)", "sound"));
  EXPECT_TRUE(HoldsSoundTag("hi <SOUND=bell>", "sound"));
  EXPECT_TRUE(HoldsSoundTag("hi <Ding=bell>", "Ding"));  // a tag word with capitals still marks
  EXPECT_FALSE(HoldsSoundTag("hi sound", "sound"));
}

TEST(History, TwentyLinesNewestFirstAndRecallWraps) {
  std::vector<std::string> h;
  for (int i = 1; i <= 21; ++i) AddToHistory(h, "line " + std::to_string(i));
  ASSERT_EQ(h.size(), 20u);
  EXPECT_EQ(h.front(), "line 21");
  EXPECT_EQ(h.back(), "line 2");
  // History a, b, c (c newest, index 0) after a send (no selection).
  const int n = 3;
  int pos = RecallPosition(-1, n, true);
  EXPECT_EQ(pos, 0);  // c
  pos = RecallPosition(pos, n, true);
  EXPECT_EQ(pos, 1);  // b
  pos = RecallPosition(pos, n, true);
  EXPECT_EQ(pos, 2);                           // a
  EXPECT_EQ(RecallPosition(pos, n, true), 0);  // c again
  EXPECT_EQ(RecallPosition(2, n, false), 1);   // down from a gives b
  EXPECT_EQ(RecallPosition(-1, n, false), 2);  // the first Down after a send gives a
  EXPECT_EQ(RecallPosition(0, n, false), 2);
  EXPECT_EQ(RecallPosition(-1, 0, true), -1);  // empty history
  EXPECT_EQ(RecallPosition(7, n, true), 0);    // a stale selection past the end
}

TEST(Completion, WalksTheUserListFromTheFirstMatch) {
  const std::vector<std::string> users = {"Jolly", "Joan", "john", "Mike"};  // row 0: the user himself
  struct Case {
    const char* text;
    int caret;
    bool completes;
    int start, length;
    const char* name;
  };
  const Case cases[] = {
      {"hi jo", 5, true, 3, 2, "Joan"},
      {"hi Joan", 7, true, 3, 4, "john"},  // complete: the next entry
      {"hi john", 7, true, 3, 4, "Mike"},
      {"hi Mike", 7, false, 0, 0, ""},  // the last entry has nothing after it
      {"hi jo", 3, false, 0, 0, ""},    // caret inside the line
      {"", 0, false, 0, 0, ""},         // empty line
      {"hi Jol", 6, false, 0, 0, ""},   // only the user's own entry begins so
      {"JO", 2, true, 0, 2, "Joan"},    // no space: the whole line
      {"hi ", 3, true, 3, 0, "Joan"},   // after a trailing space: entry 1
      {"zz", 2, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const auto got = CompleteName(c.text, c.caret, users);
    EXPECT_EQ(got.has_value(), c.completes) << c.text;
    if (got && c.completes) {
      EXPECT_EQ(*got, (Completion{c.start, c.length, c.name})) << c.text;
    }
  }
}

}  // namespace
}  // namespace quilm
