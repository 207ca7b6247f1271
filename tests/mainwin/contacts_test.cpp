// The main window and the contact windows: the recent users it feeds from the room, and the
// command words the contact windows write.
#include <functional>

#include "contacts/ignore_list_window.h"
#include "contacts/member_search_window.h"
#include "contacts/profile_viewer_window.h"
#include "contacts/recent_users_window.h"
#include "render/main_link.h"
#include "tests/mainwin/room_fixture.h"

namespace quilm::test {
namespace {

class ContactsInMain : public RoomTest {
 protected:
  // The recent-users window lives for the whole run: each test starts without one, and the
  // first use makes it.
  void SetUp() override {
    RecentU().Unload();
    RoomTest::SetUp();
  }
  void TearDown() override {
    RoomTest::TearDown();
    RecentU().Unload();
  }
  static std::vector<std::string> Recent() {
    std::vector<std::string> rows;
    for (int i = 0; i < RecentU()->Usr.ListCount(); ++i) rows.push_back(RecentU()->Usr.List(i));
    return rows;
  }
};

TEST_F(ContactsInMain, RecentUsersFromJoinsTalkEmotesAndPrivateMessages) {
  // The start-up ticked the boxes from the default option word: joins caught, talkers not.
  EXPECT_EQ(RecentU()->Joi.Value(), vbChecked);
  EXPECT_EQ(RecentU()->Tal.Value(), vbUnchecked);
  Enter("carol");
  Line("carol", "hello");
  Marker("m1");
  EXPECT_EQ(Recent(), std::vector<std::string>{"carol"});

  RecentU()->Tal.setValue(vbChecked);
  EXPECT_EQ(TheSettings().OptD & 0x80, 0x80);
  // Joins are caught also while movement is not shown.
  TheSettings().OptA |= 0x2;
  service_->Inject(id_, loopback::EnterNotice(Lobby(), loopback::UserItem("dave", "0")));
  Line("dave", "hi there");
  Line("erin", "waves", SvcEmote);
  Line("frank", "bows", SvcEmotion);  // emotions never count
  Line("alice", "my own line");
  service_->Inject(id_, loopback::PrivateMessage("gina", "alice", "psst"));
  Marker("m2");
  EXPECT_EQ(Recent(), (std::vector<std::string>{"gina", "erin", "dave", "dave", "carol"}));
}

// Only what passes the filters makes its sender a recent talker: not a line or message of an
// ignored user, a guest's line, a typing notice or a client control code.
TEST_F(ContactsInMain, RecentTalkersAreCaughtAfterTheFilters) {
  RecentU()->Tal.setValue(vbChecked);
  TheSettings().IgnoreList = "*ivan*";
  TheSettings().OptC |= 0x800;  // guests ignored
  const std::string sep("\xC0\x80", 2);
  Line("ivan", "hello");
  Line("visitor.guest", "hi");
  service_->Inject(id_, loopback::PrivateMessage("ivan", "alice", "psst"));
  service_->Inject(id_, loopback::PrivateMessage("tina", "alice", sep + " " + sep + "T1"));
  service_->Inject(id_, loopback::PrivateMessage("sam", "alice", sep + "$SGO"));
  Line("olga", "fine");
  service_->Inject(id_, loopback::PrivateMessage("pete", "alice", "psst"));
  Marker("m1");
  EXPECT_EQ(Recent(), (std::vector<std::string>{"pete", "olga"}));
  // A message that opens a conversation window counts too.
  TheSettings().OptB |= 0x80;
  service_->Inject(id_, loopback::PrivateMessage("rita", "alice", "in a window"));
  Marker("m2");
  EXPECT_EQ(Recent(), (std::vector<std::string>{"rita", "pete", "olga"}));
}

// A received talk line reads the catch-talkers bit, not the window's box: the window stays
// unmade until a talker is caught, and the bit set without the window (as a preferences file
// sets it) still catches the next talker, with the window made then showing the box ticked.
TEST_F(ContactsInMain, TalkLinesLeaveTheRecentUsersWindowUnmadeUntilATalkerIsCaught) {
  RecentU().Unload();
  Line("carol", "hello");
  Marker("m1");
  EXPECT_FALSE(RecentU().Loaded()) << "a talk line made the recent-users window";

  TheSettings().OptD |= 0x80;
  Line("dave", "hi there");
  Marker("m2");
  ASSERT_TRUE(RecentU().Loaded());
  EXPECT_EQ(RecentU()->Tal.Value(), vbChecked);
  EXPECT_EQ(Recent(), std::vector<std::string>{"dave"});

  // Unticking the box stops the catching.
  RecentU()->Tal.setValue(vbUnchecked);
  EXPECT_EQ(TheSettings().OptD & 0x80, 0);
  Line("erin", "hello again");
  Marker("m3");
  EXPECT_EQ(Recent(), std::vector<std::string>{"dave"});
}

TEST_F(ContactsInMain, CommandWordsOfTheContactWindows) {
  Enter("carol");
  // The recent-users window asks for the user menu over CurUser.
  TheSession().CurUser = "carol";
  Script().AnswerPopup([](Menu& menu) { EXPECT_EQ(&menu, &MainForm()->UOM); });
  q_->CMD.setText("UOM");
  EXPECT_EQ(MainForm()->UIM.Caption(), "Ignore carol");
  EXPECT_EQ(MainForm()->UVP.Caption(), "View carol's profile...");
  // The ignore editor's OK: the entry is struck through and the linked program told.
  links_.clear();
  TheSettings().IgnoreList = "*carol*";
  q_->CMD.setText("IG1carol");
  EXPECT_TRUE(q_->Users.ItemFontStrikethru(Row("carol")));
  TheSettings().IgnoreList = "";
  q_->CMD.setText("IG0carol");
  EXPECT_FALSE(q_->Users.ItemFontStrikethru(Row("carol")));
  EXPECT_EQ(links_, (std::vector<std::string>{"I1carol", "I0carol"}));
  // A typed line from another window runs as if typed.
  q_->CMD.setText("*hello from a window");
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& p : service_->Received(id_))
      if (p.service == SvcTalk && p.body.find("hello from a window") != std::string::npos) return true;
    return false;
  }));
  EXPECT_EQ(q_->CMD.Text(), "?");
  // The member search and the profile viewer open without waiting.
  q_->CMD.setText("USR");
  EXPECT_TRUE(UserL()->Visible());
  q_->CMD.setText("PRF");
  EXPECT_TRUE(Profile()->Visible());
  UserL().Unload();
  Profile().Unload();
}

TEST_F(ContactsInMain, MenuItemsAndTheUsersButton) {
  TheSettings().ProfileHost = "127.0.0.1:" + std::to_string(service_->WebPort());
  TheSession().CurUser = "bob";
  q_->Show();
  Choose(q_->UVP);
  EXPECT_TRUE(Profile()->Visible());
  EXPECT_EQ(Profile()->User.Text(), "bob");
  EXPECT_EQ(Profile()->ST.Caption(), "Connecting...") << "the lookup started";
  Click(Profile()->OK);
  Choose(q_->CVP);
  EXPECT_TRUE(Profile()->Visible());
  Choose(q_->UBA);
  EXPECT_TRUE(RecentU()->Visible());
  Click(q_->UsrOn);
  EXPECT_TRUE(UserL()->Visible());
  UserL().Unload();
  Profile().Unload();
}

// A name from the room list reaches a command or a packet only through the door for received
// values: each road of the user menu refuses a name with control bytes and says so.
TEST_F(ContactsInMain, EveryUserMenuRoadPassesTheDoorForReceivedNames) {
  struct Road {
    const char* name;
    std::function<void()> take;
  };
  const Road roads[] = {
      {"emotion", [&] { Choose(q_->UEM); }},
      {"follow", [&] { Choose(q_->UFU); }},
      {"highlight", [&] { Choose(q_->UHU); }},
      {"ignore", [&] { Choose(q_->UIM); }},
      {"surf", [&] { Choose(q_->USW); }},
      {"send file", [&] { Choose(q_->USF); }},
      {"favourite room", [&] { Choose(q_->FRI[0]); }},
      {"link", [&] { Choose(q_->UBP); }},
  };
  const std::string bad = "bob\r\n/log";
  TheSession().CurUser = bad;
  TheSession().CurEmotion = "wave";
  TheSettings().FavRooms[0] = {bad, bad};
  TheSettings().FavCount = 1;
  q_->URLs.AddItem(bad);
  q_->URLs.setListIndex(q_->URLs.ListCount() - 1);
  const size_t before = service_->Received(id_).size();
  q_->Show();
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    q_->ST.setCaption("");
    road.take();
    EXPECT_EQ(q_->ST.Caption(), std::string(kRefusedReceivedValue));
  }
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(service_->Received(id_).size(), before) << "nothing went out";
  EXPECT_TRUE(Script().Asked().empty());
}

}  // namespace
}  // namespace quilm::test
