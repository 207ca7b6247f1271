#include <gtest/gtest.h>

#include "contacts/rules/buddy_rules.h"
#include "contacts/rules/pm_rules.h"
#include "core/clock.h"
#include "core/shared_state.h"
#include "markup/styles.h"

namespace quilm {
namespace {

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> list;
  for (int i = 0; i < n; ++i) list.push_back("u" + std::to_string(i));
  return list;
}

TEST(PMHistory, SendKeepsAtMostAHundred) {
  std::vector<std::string> h = {"Ann", "bob smith"};
  NoteTarget(h, "ANN");
  EXPECT_EQ(h, (std::vector<std::string>{"Ann", "bob smith"}));
  NoteTarget(h, "");
  EXPECT_EQ(h.back(), "");  // an empty target is kept too
  h = Numbered(100);
  NoteTarget(h, "U0");  // the oldest entry, used again, stays
  EXPECT_EQ(h, Numbered(100));
  h = Numbered(100);
  NoteTarget(h, "new");
  EXPECT_EQ(h.size(), 100u);
  EXPECT_EQ(h.back(), "new");
}

TEST(PMHistory, CopyAndRemove) {
  EXPECT_EQ(HistoryCopy(Numbered(3)), Numbered(3));
  const std::vector<std::string> copy = HistoryCopy(Numbered(120));
  EXPECT_EQ(copy.size(), 99u);
  EXPECT_EQ(copy.front(), "u1");
  EXPECT_EQ(copy.back(), "u99");
  // "Remove" takes the name, wherever it stands in this list or the other.
  std::vector<std::string> h = {"a", "b", "c"};
  RemoveTarget(h, "C");
  EXPECT_EQ(h, (std::vector<std::string>{"a", "b"}));
  RemoveTarget(h, "zed");
  EXPECT_EQ(h.size(), 2u);
}

TEST(PMCompose, LocalCommands) {
  struct Case {
    const char* text;
    ComposeCommand command;
  } cases[] = {{"/SAVE", ComposeCommand::Save},   {"/saveme", ComposeCommand::Save},
               {"/Cls now", ComposeCommand::Cls}, {"/sav", ComposeCommand::None},
               {" /cls", ComposeCommand::None},   {"hello", ComposeCommand::None}};
  for (const Case& c : cases) EXPECT_EQ(LocalCommand(c.text), c.command) << c.text;
}

TEST(PMCompose, TypingNoticeThrottle) {
  TypingState s;
  struct Step {
    const char* text;
    double now;
    std::optional<bool> sent;
  } steps[] = {
      {"h", 100.0, true},           // the first key sends at once
      {"he", 101.0, std::nullopt},  // then nothing for 5 seconds
      {"hel", 105.5, true},         // ... after which typing is told again
      {"", 106.0, false},           // emptying the box sends "stopped" at once
      {" ", 106.5, false},          // while it stays empty, every change sends it again
      {"  ", 107.0, false},
  };
  for (const Step& step : steps)
    EXPECT_EQ(TypingChange(s, 0, true, step.text, step.now), step.sent) << step.text;
  // Across midnight the interval is still measured correctly.
  s = {};
  EXPECT_EQ(TypingChange(s, 0, true, "a", 86399.0), std::optional<bool>(true));
  EXPECT_EQ(TypingChange(s, 0, true, "ab", 1.0), std::nullopt);
  EXPECT_EQ(TypingChange(s, 0, true, "abc", 6.0), std::optional<bool>(true));
  // The send box and a window with notices off never send.
  s = {};
  EXPECT_EQ(TypingChange(s, -1, true, "a", 1.0), std::nullopt);
  EXPECT_EQ(TypingChange(s, 3, false, "a", 1.0), std::nullopt);
}

TEST(PMPool, PMUserPicker) {
  std::vector<PMSlotView> slots(10);
  slots[3] = {true, "bob"};
  EXPECT_EQ(PickPMUSlot(slots, "BOB"), 3);  // bob's window wins over a lower free slot
  EXPECT_EQ(PickPMUSlot(slots, "ann"), 0);
  slots[5] = {false, "cy"};  // opened by the picker, not yet marked
  EXPECT_EQ(PickPMUSlot(slots, "cy"), 5);
  slots[0] = {true, "ann"};
  slots[1] = {true, "cy"};
  slots[2] = {true, "dee"};
  EXPECT_EQ(PickPMUSlot(slots, "BOB"), 3);
  EXPECT_EQ(PickPMUSlot(slots, ""), 4);
  for (int i = 0; i < 10; ++i) slots[static_cast<size_t>(i)] = {true, "u" + std::to_string(i)};
  EXPECT_EQ(PickPMUSlot(slots, "zed"), -1);
  slots[6].partner.clear();  // in use but without a target: free for the picker
  EXPECT_EQ(PickPMUSlot(slots, "zed"), 6);
}

// A window the picker opened for someone is busy while it is shown, before its first message.
TEST(PMPool, PMUserLeavesAShownTargetAlone) {
  struct Case {
    PMSlotView first;
    int picked;
  };
  const Case cases[] = {
      {{false, "ann", true}, 1},   // shown with a target, no message yet: busy
      {{false, "ann", false}, 0},  // hidden (a closed window's leftover): free
      {{false, "", true}, 0},      // shown, no target yet: the user is still choosing
      {{true, "", true}, 0},       // marked, no target: free as before
      {{true, "ann", false}, 1},   // ann's conversation
  };
  for (const Case& c : cases) {
    std::vector<PMSlotView> slots(10);
    slots[0] = c.first;
    EXPECT_EQ(PickPMUSlot(slots, "bob"), c.picked) << c.first.partner << c.first.inUse << c.first.shown;
  }
}

TEST(PMCompose, TellRoadAndEcho) {
  EXPECT_EQ(TellCommand("bob smith", "<b>hi", true), "*/tell bob+smith <b>hi");
  EXPECT_EQ(TellCommand("bob", "hi", false), "*\x01/tell bob hi");
  ResetSharedState();
  IntColors();
  EXPECT_EQ(EchoLine("hi"), "You, \"" + StyleCode(5) + "hi" + StyleCode(0) + "\"\r\n");
}

TEST(Buddies, StatusBits) {
  struct Case {
    int bits, change, result;
  } cases[] = {
      {0, 2, kBudChat},
      {0, 1, kBudGames},
      {0, 4, kBudPager},
      {0, 3, kBudChat | kBudGames},
      {kBudChat, 2, kBudChat},  // already set
      {0, -2, 0},               // clearing what is not set
      {kBudChat | kBudPager, -4, kBudChat},
      {7, -7, 0},
      {0, 8, 0},  // unknown bits ignored
  };
  for (const Case& c : cases) EXPECT_EQ(BudStatBits(c.bits, c.change), c.result) << c.bits << " " << c.change;
  // The digit that would set a buddy's bits, for every combination.
  for (int digit = 0; digit < 8; ++digit) EXPECT_EQ(StatusDigitBits(BudStatBits(0, digit)), digit) << digit;
  EXPECT_EQ(RefillIcon(0, 42), 42);
  EXPECT_EQ(RefillIcon(kBudPager, 42), 1);
  EXPECT_EQ(RefillIcon(kBudChat, 42), 0);
  EXPECT_EQ(RefillIcon(kBudGames | kBudPager, 42), 0);

  std::array<std::string, 256> names;
  names[0] = "Ann";
  names[1] = "Bob";
  names[3] = "Hidden";  // past the first empty entry
  EXPECT_EQ(BuddyIndex(names, "bob"), 1);
  EXPECT_EQ(BuddyIndex(names, "hidden"), -1);
}

TEST(Buddies, TooltipAndMenu) {
  EXPECT_EQ(BuddyTooltip("ann", 0), "ann is offline.  Right-click for options");
  EXPECT_EQ(BuddyTooltip("ann", kBudChat | kBudPager), "ann is  in  chat pager.  Right-click for options");
  EXPECT_EQ(BuddyTooltip("ann", kBudGames), "ann is  in  games.  Right-click for options");
  struct Case {
    int bits;
    bool message, gotoUser, invite;
  } cases[] = {{kBudGames, false, false, false},
               {kBudPager, true, false, false},
               {kBudChat, true, true, true},
               {0, false, false, false}};
  for (const Case& c : cases) {
    const BuddyMenuState m = BuddyMenu(c.bits);
    EXPECT_EQ(m.message, c.message) << c.bits;
    EXPECT_EQ(m.gotoUser, c.gotoUser) << c.bits;
    EXPECT_EQ(m.invite, c.invite) << c.bits;
  }
}

TEST(Buddies, EditRequests) {
  EXPECT_EQ(
      BuddyAddBody("bob%26co", "Hello+bob", 2),
      ".done=&.old_bg=Friends&.src=chat&.partner=&.bg=Friends&.bdl=bob%26co&.amsg=Hello+bob&.id=chat_pf_2"
      "&.add=+Add+Friend+");
  EXPECT_EQ(BuddyRemoveQuery("a%26b"), ".src=chat&.cmd=d&.bg=Friends&.bdl=a%26b&.done=");
}

}  // namespace
}  // namespace quilm
