// The menu model: availability items, the log-in caption, the transcript's pause states, the
// user menu, the link menus, the favourite-room items and the double-click debounce.
#include "mainwin/rules/menu_model.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

TEST(Availability, ItemsIconsAndTheAwayBody) {
  const int icons[kAwayItemCount] = {0, 0, 2, 4, 1, 1, 5, 6, 3, 4, 0, 0};
  for (int item = 0; item < kAwayItemCount; ++item) {
    const AvailabilityPlan p = PlanAvailability(item, item == 0 ? 1 : 0);
    EXPECT_TRUE(p.act);
    EXPECT_EQ(p.restoreAvatar, item == 0);
    EXPECT_EQ(p.iconCode, icons[item]) << item;
    EXPECT_EQ(p.askMessage, item == 10);
    EXPECT_EQ(p.stampSend && p.useAwayMsg, item == 11);
  }
  EXPECT_FALSE(PlanAvailability(2, 2).act);  // already checked: nothing
  EXPECT_FALSE(PlanAvailability(12, 0).act);
  EXPECT_FALSE(PlanAvailability(-1, 0).act);
  EXPECT_EQ(AwayBody("Lobby", 0, ""), std::string("\0Lobby\xC0\x80"
                                                  "0\xC0\x80",
                                                  11));
  EXPECT_EQ(AwayBody("R", 10, "out"), std::string("\0R\xC0\x80"
                                                  "10\xC0\x80"
                                                  "out",
                                                  11));
  EXPECT_EQ(LogInCaption(0), "Log &In...");
  for (int state : {1, 4, 6, 7, 9}) EXPECT_EQ(LogInCaption(state), "Log &Out...");
}

TEST(Pause, StatesAcrossMenuFocusMouseAndInput) {
  PauseState s;
  // Option off: the menu toggles both marks and the tag.
  s = PauseToggle(s);
  EXPECT_EQ(s, (PauseState{"1", true}));
  s = PauseToggle(s);
  EXPECT_EQ(s, (PauseState{"0", false}));
  // Option on: focus into the transcript pauses, out of it follows.
  s = TranscriptFocus(s, true, true);
  EXPECT_EQ(s, (PauseState{"1", true}));
  s = TranscriptFocus(s, false, true);
  EXPECT_EQ(s, (PauseState{"0", false}));
  EXPECT_EQ(TranscriptFocus(s, true, false), s);  // option off: focus changes nothing
  // A press holds; the release ends paused with the option or the marks, else follows.
  s = TranscriptPress(s, false);
  EXPECT_EQ(s.tag, "2");
  EXPECT_EQ(TranscriptRelease(s, true), (PauseState{"1", true}));
  EXPECT_EQ(TranscriptRelease(s, false), (PauseState{"0", false}));
  EXPECT_EQ(TranscriptRelease(PauseState{"2", true}, false), (PauseState{"1", true}));
  // A right-click on a user name does not hold.
  EXPECT_EQ(TranscriptPress(PauseState{"0", false}, true).tag, "0");
  // Paused through the menu, then the input line gets the focus: follows, marks stay.
  bool caret = false;
  s = InputFocus(PauseState{"1", true}, caret);
  EXPECT_TRUE(caret);
  EXPECT_EQ(s, (PauseState{"0", true}));
  s = PauseToggle(s);
  EXPECT_EQ(s, (PauseState{"0", false}));
  InputFocus(PauseState{"0", false}, caret);
  EXPECT_FALSE(caret);
}

TEST(Debounce, TwoSecondsOnASteadyClock) {
  double last = -1;
  EXPECT_TRUE(DebounceAllows(100.0, last));
  EXPECT_FALSE(DebounceAllows(101.5, last));
  EXPECT_FALSE(DebounceAllows(103.0, last));  // every attempt renews the time
  EXPECT_TRUE(DebounceAllows(105.5, last));
  last = 86399.0;  // just before midnight
  EXPECT_FALSE(DebounceAllows(0.5, last));
  EXPECT_TRUE(DebounceAllows(3.0, last));
  last = -1;
  EXPECT_TRUE(DebounceAllows(0.1, last));  // the first attempt after midnight start
}

TEST(UserMenu, CaptionsEnabledAndChecked) {
  UserMenuInput in;
  auto m = UserMenu(in);
  EXPECT_EQ(m[kUPM], (MenuItemState{"Send private message to ...", false, false}));
  for (int i = 0; i < kUBA; ++i) EXPECT_FALSE(m[static_cast<size_t>(i)].enabled) << i;
  EXPECT_EQ(m[kUBA], (MenuItemState{"Show recent user list...", true, false}));
  in.user = "Bob";
  m = UserMenu(in);
  EXPECT_FALSE(m[kUEM].enabled);  // no emotion picked yet: no item either, not " at Bob"
  EXPECT_FALSE(m[kUEM].visible);
  in.emotion = "smile";
  in.followed = "BOB";
  in.ignoreList = "*x**bob*";
  in.highlighted = true;
  m = UserMenu(in);
  const MenuItemState expected[] = {{"Send private message to Bob...", true, false},
                                    {"View Bob's profile...", true, false},
                                    {"smile at Bob", true, false},
                                    {"Following Bob.", true, true},
                                    {"Hilight Bob", true, true},
                                    {"Ignore Bob", true, true},
                                    {"Surf with Bob", true, false},
                                    {"Send file to Bob...", true, false},
                                    {"Show recent user list...", true, false}};
  for (int i = 0; i < kUserMenuItems; ++i) EXPECT_EQ(m[static_cast<size_t>(i)], expected[i]) << i;
  in.ignoreList = "*bobby*";
  EXPECT_FALSE(UserMenu(in)[kUIM].checked);
}

TEST(LinkMenus, MarkerAndEnabledStates) {
  LinkMenu m = PrepareLinkMenu("http://a.b/");
  EXPECT_EQ(m.mouseUrl, std::string("\0http://a.b/", 12));
  EXPECT_EQ(m.go, (MenuItemState{"Go to http://a.b/", true, false}));
  EXPECT_EQ(PrepareLinkMenu(m.mouseUrl).mouseUrl, m.mouseUrl);  // marked once only
  m = PrepareLinkMenu("");
  EXPECT_FALSE(m.go.enabled);
  EXPECT_FALSE(m.copy.enabled);
  auto u = UrlListMenu(-1, "");
  for (size_t i = 0; i < u.size(); ++i) EXPECT_EQ(u[i].enabled, i == 4) << i;  // only "Edit"
  u = UrlListMenu(3, "www.x.org");
  EXPECT_EQ(u[0].caption, "&Go to www.x.org");
  for (const auto& item : u) EXPECT_TRUE(item.enabled);
}

TEST(Favourites, ItemsRebuiltAsTheListGrowsAndShrinks) {
  FavouritesPlan p = PlanFavourites(0, 0);
  EXPECT_EQ(p.shown, 0);
  EXPECT_FALSE(p.firstAndSeparator);
  EXPECT_GT(p.destroyFrom, p.destroyTo);
  p = PlanFavourites(5, p.highest);
  EXPECT_EQ(p.shown, 5);
  EXPECT_TRUE(p.firstAndSeparator);
  EXPECT_EQ(p.highest, 4);
  p = PlanFavourites(2, p.highest);
  EXPECT_EQ(p.shown, 2);
  EXPECT_EQ(p.destroyFrom, 2);
  EXPECT_EQ(p.destroyTo, 4);
  p = PlanFavourites(0, p.highest);
  EXPECT_EQ(p.destroyFrom, 1);  // item 0 stays, hidden
  EXPECT_EQ(p.destroyTo, 1);
}

TEST(Hints, StatusLineTexts) {
  EXPECT_EQ(Hint("LCD"), "Teh number of character places to do before changing colors.");
  EXPECT_EQ(Hint("Say1"), "Click to ask what you entered.");
  EXPECT_EQ(Hint("vcT"), "Click and hold the mouse button while you speak into your mic.  Let go when done.");
  EXPECT_EQ(Hint("nothing"), "");
}

}  // namespace
}  // namespace quilm

namespace quilm {
namespace {

TEST(Talk, PressAndReleaseOfTheTalkPicture) {
  TalkState s;
  EXPECT_FALSE(TalkPress(s, 1));  // no voice connection yet: nothing
  EXPECT_FALSE(TalkRelease(s, 0));
  EXPECT_EQ(s, TalkState{});
  s.offset = kTalkReady;
  EXPECT_FALSE(TalkPress(s, 2));  // right button: nothing
  EXPECT_TRUE(TalkPress(s, 1));
  EXPECT_EQ(s, (TalkState{kTalking, "True"}));
  EXPECT_TRUE(TalkPress(s, 1));     // again while talking: the same steps
  EXPECT_FALSE(TalkRelease(s, 1));  // Shift held: talking goes on
  EXPECT_EQ(s.offset, kTalking);
  EXPECT_TRUE(TalkRelease(s, 0));
  EXPECT_EQ(s, (TalkState{kTalkReady, "False"}));
  std::vector<std::string> speakers;
  for (const char* n : {"a", "b", "c", "d", "e", "f"}) AddSpeaker(speakers, n);
  EXPECT_EQ(speakers, (std::vector<std::string>{"f", "e", "d", "c", "b"}));
}

}  // namespace
}  // namespace quilm
