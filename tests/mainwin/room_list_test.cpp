// The room as the main window shows it, against the loopback service: the user list through
// room entry, enter, leave and away notices; received lines in their styles; the ignore and
// highlight marks; auto-ignore by pattern, flood and repeat; avatars from tag blocks.
#include <QMessageBox>

#include "core/options.h"
#include "platform/qt_text.h"
#include "render/main_link.h"
#include "tests/mainwin/room_fixture.h"
#include "tests/support/waiting_pipe.h"

namespace quilm::test {
namespace {

using RoomListTest = RoomTest;

TEST_F(RoomListTest, RoomEntryFillsTheListAndNoticesKeepItCurrent) {
  TheSettings().IgnoreList = "*Dave*";
  TheSettings().HiliteList =
      "\x01"
      "carol\x01";
  TheSession().FollowedUser = "ERIN";
  const std::vector<std::string> items = {loopback::UserItem("erin", "0"), loopback::UserItem("alice", "0"),
                                          loopback::UserItem("dave", "0"), loopback::UserItem("carol", "0"),
                                          loopback::UserItem("bob", "0")};
  service_->Inject(id_, loopback::JoinReply({"Den", "Cosy", ".x=1", "", ""}, items));
  ASSERT_TRUE(PumpUntil([&] { return Shows("Welcome to Den!"); }));
  EXPECT_TRUE(Shows("You see here: bob, carol, dave and erin."));

  auto& users = q_->Users;
  ASSERT_EQ(users.ListCount(), 5);
  EXPECT_EQ(users.List(0), "alice");
  EXPECT_TRUE(users.ItemFontBold(0));
  EXPECT_EQ(users.ItemColor(0), 255);
  EXPECT_EQ(Row("bob"), 1);  // the others in alphabetical order
  EXPECT_EQ(Row("erin"), 4);
  EXPECT_FALSE(users.ItemFontBold(Row("bob")));
  EXPECT_EQ(Icon("bob"), users.DefIcon());
  EXPECT_TRUE(users.ItemFontBold(Row("carol")));
  EXPECT_EQ(Icon("carol"), Status(10));
  EXPECT_TRUE(users.ItemFontStrikethru(Row("dave")));
  EXPECT_EQ(Icon("dave"), Status(9));
  EXPECT_TRUE(users.ItemFontUnderline(Row("erin")));
  EXPECT_EQ(Icon("erin"), Status(11));

  service_->Inject(id_, loopback::EnterNotice({"Den", "Cosy", "", "", ""}, loopback::UserItem("frank", "0")));
  service_->Inject(id_, loopback::LeaveNotice("Den", "bob"));
  ASSERT_TRUE(PumpUntil([&] { return Shows("bob leaves."); }));
  EXPECT_TRUE(Shows("frank enters."));
  EXPECT_EQ(Row("bob"), -1);
  ASSERT_EQ(Row("frank"), 4);

  // Away with a code and no message, then back.
  service_->Inject(id_, loopback::AwayNotice("frank", "Den", "7", ""));
  ASSERT_TRUE(PumpUntil([&] { return Shows("frank is away. (On Vacation)"); }));
  EXPECT_TRUE(users.ItemFontItalic(Row("frank")));
  EXPECT_EQ(Icon("frank"), Status(2));
  service_->Inject(id_, loopback::AwayNotice("frank", "Den", "0", ""));
  ASSERT_TRUE(PumpUntil([&] { return Shows("frank is back!"); }));
  EXPECT_FALSE(users.ItemFontItalic(Row("frank")));
  EXPECT_EQ(Icon("frank"), users.DefIcon());
}

TEST_F(RoomListTest, TalkEmoteAndEmotionLinesShowInTheirStyles) {
  Enter("bob");
  Line("bob", "hello there");
  Line("bob", "waves", SvcEmote);
  Line("bob", "grins", SvcEmotion);
  ASSERT_TRUE(PumpUntil([&] { return Shows("bob grins"); }));
  EXPECT_TRUE(Shows("bob says, \"hello there\""));
  EXPECT_TRUE(Shows("bob waves"));
  EXPECT_EQ(ColorOf("hello there"), StyleColor(2));
  EXPECT_EQ(ColorOf("waves"), StyleColor(3));
  EXPECT_EQ(ColorOf("grins"), StyleColor(4));
  EXPECT_EQ(ColorOf("bob"), StyleColor(1));
  // Tags in what others type arrive as formats, never as text.
  Line("bob", "<b>loud</b> quiet");
  ASSERT_TRUE(PumpUntil([&] { return Shows("loud quiet"); }));
  EXPECT_EQ(BoldOf("loud"), true);
  EXPECT_EQ(BoldOf(" quiet"), false);
}

TEST_F(RoomListTest, IgnoredUsersLoseTheirLinesAndAreStruckThrough) {
  Enter("bob");
  Enter("carol");
  Type("/ignore add bob");
  EXPECT_TRUE(Shows("You start ignoring everything from bob."));
  EXPECT_EQ(TheSettings().IgnoreList, "*bob*");
  EXPECT_TRUE(q_->Users.ItemFontStrikethru(Row("bob")));
  EXPECT_EQ(Icon("bob"), Status(9));
  EXPECT_EQ(links_.back(), "I1bob");
  Line("bob", "unwanted");
  Marker("after bob");
  EXPECT_FALSE(Shows("unwanted"));

  // A click on an ignored user's picture un-ignores him without a question.
  q_->Users_IconClick(Row("bob"));
  EXPECT_EQ(TheSettings().IgnoreList, "");
  EXPECT_FALSE(q_->Users.ItemFontStrikethru(Row("bob")));
  EXPECT_EQ(Icon("bob"), q_->Users.DefIcon());

  // In "remove ignored users" mode the click asks first; an ignored user leaves the list and
  // comes back when un-ignored.
  TheSettings().OptD = 0x10;
  Script().AnswerMsgBox(vbCancel);
  q_->Users_IconClick(Row("carol"));
  EXPECT_EQ(TheSettings().IgnoreList, "");
  Script().AnswerMsgBox(vbOK);
  q_->Users_IconClick(Row("carol"));
  ASSERT_EQ(Script().Asked().size(), 2u);
  EXPECT_EQ(Script().Asked()[1].title, "Ignore");
  EXPECT_EQ(Row("carol"), -1);
  Type("/ignore remove carol");
  EXPECT_TRUE(Shows("You stopped ignoring carol."));
  ASSERT_NE(Row("carol"), -1);
  EXPECT_FALSE(q_->Users.ItemFontStrikethru(Row("carol")));

  // An ignored user entering is left out; one who left while left out does not come back.
  TheSettings().IgnoreList = "*dave*";
  service_->Inject(id_, loopback::EnterNotice(Lobby(), loopback::UserItem("dave", "0")));
  service_->Inject(id_, loopback::LeaveNotice("Lobby", "dave"));
  Marker("after dave");  // an ignored user's comings and goings are not shown
  EXPECT_FALSE(Shows("dave enters."));
  EXPECT_EQ(Row("dave"), -1);
  Type("/ignore clear");
  EXPECT_TRUE(Shows("Ignore list cleared."));
  EXPECT_EQ(Row("dave"), -1);
}

TEST_F(RoomListTest, HighlightedUsersAreBoldWithTheirOwnIcon) {
  Enter("bob");
  Type("/highlight add bob");
  EXPECT_TRUE(Shows("You start highlighting bob."));
  EXPECT_TRUE(q_->Users.ItemFontBold(Row("bob")));
  EXPECT_EQ(Icon("bob"), Status(10));
  Line("bob", "look at me");
  ASSERT_TRUE(PumpUntil([&] { return Shows("look at me"); }));
  EXPECT_EQ(ColorOf("bob"), StyleColor(9));

  // Ignored as well: the ignored icon, both bold and struck through.
  Type("/ignore add bob");
  EXPECT_TRUE(q_->Users.ItemFontBold(Row("bob")));
  EXPECT_TRUE(q_->Users.ItemFontStrikethru(Row("bob")));
  EXPECT_EQ(Icon("bob"), Status(9));
  Type("/ignore remove bob");
  Type("/highlight remove bob");
  EXPECT_FALSE(q_->Users.ItemFontBold(Row("bob")));
  EXPECT_EQ(Icon("bob"), q_->Users.DefIcon());

  // The own entry gets the icon but keeps its bold.
  Type("/highlight add alice");
  EXPECT_EQ(q_->Users.ItemIcon(0), Status(10));
  Type("/highlight remove alice");
  EXPECT_TRUE(q_->Users.ItemFontBold(0));
}

TEST_F(RoomListTest, TheUserMenuActsOnThePickedUser) {
  Enter("bob");
  q_->Show();
  Script().AnswerPopup([&](Menu& menu) {
    EXPECT_EQ(&menu, &q_->UOM);
    EXPECT_EQ(q_->UHU.Caption(), "Hilight bob");
    EXPECT_FALSE(q_->UHU.Checked());
    EXPECT_FALSE(q_->UEM.Visible()) << "no emotion picked yet: no emotion item";
    Choose(q_->UHU);
  });
  ClickRow(q_->Users, Row("bob"), Qt::RightButton);
  EXPECT_EQ(TheSession().CurUser, "bob");
  EXPECT_EQ(TheSettings().HiliteList,
            "\x01"
            "bob\x01");
  EXPECT_TRUE(q_->Users.ItemFontBold(Row("bob")));

  // Follow from the menu; the own row pops up the availability menu instead.
  ChooseFrom([&] { ClickRow(q_->Users, Row("bob"), Qt::RightButton); }, q_->UFU);
  EXPECT_EQ(TheSession().FollowedUser, "bob");
  EXPECT_TRUE(q_->Users.ItemFontUnderline(Row("bob")));
  EXPECT_EQ(Icon("bob"), Status(11));
  Script().AnswerPopup([&](Menu& menu) { EXPECT_EQ(&menu, &q_->mnAw); });
  ClickRow(q_->Users, 0, Qt::RightButton);

  // An emotion picked in its list comes into the menu as an item of its own.
  ASSERT_TRUE(ClickItem(q_->Emote, 0));
  Script().AnswerPopup([&](Menu&) {
    EXPECT_TRUE(q_->UEM.Visible());
    EXPECT_EQ(q_->UEM.Caption(), q_->Emote.List(0) + " at bob");
  });
  ClickRow(q_->Users, Row("bob"), Qt::RightButton);
}

// A name or room received in a packet reaches a typed command or an outgoing packet only
// through the door for received values: each road refuses one with a control byte and says so.
TEST_F(RoomListTest, EveryRoadFromAPacketToACommandPassesTheDoorForReceivedNames) {
  const std::string bad = "bob\r/quit";
  std::vector<std::string> typed;
  const auto processor = q_->procInput;
  q_->procInput = [&](const std::string& text) {
    typed.push_back(text);
    processor(text);
  };
  TheSettings().AwayMsg = "out to lunch";
  struct Road {
    const char* name;
    std::function<void()> before;
    std::string packets;
  };
  const Road roads[] = {
      {"following the user who left", [&] { TheSession().FollowedUser = bad; },
       loopback::EnterNotice(Lobby(), loopback::UserItem(bad, "0")) + loopback::LeaveNotice("Lobby", bad)},
      {"an invitation", [] {}, loopback::InviteNotice("Come over", bad, "carol")},
      {"a room offer answered Yes",
       [] {
         TheSettings().OptB &= ~optB::kIgnoreRoomFull;
         Script().AnswerMsgBox(vbYes);
       },
       loopback::RoomOffer("Try it?", bad)},
      {"a room offer taken without asking",
       [] { TheSettings().OptB |= optB::kIgnoreRoomFull | optB::kRoomFullNext; },
       loopback::RoomOffer("Try it?", bad)},
      {"the automatic away reply", [&] { Choose(q_->AWY[2]); },
       loopback::PrivateMessage(bad, "alice", "are you there?")},
  };
  q_->Show();
  int round = 0;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    q_->ST.setCaption("");
    road.before();
    service_->Inject(id_, road.packets);
    Marker("marker " + std::to_string(round++));
    ASSERT_TRUE(PumpUntil([&] { return Script().Pending() == 0 && q_->QuestionsWaiting() == 0; }));
    EXPECT_EQ(q_->ST.Caption(), std::string(kRefusedReceivedValue));
  }
  EXPECT_TRUE(typed.empty()) << typed.front();
  EXPECT_TRUE(SentBodies(SvcPM).empty()) << "no reply went out";
  EXPECT_EQ(Script().Asked().size(), 1u) << "only the offer was asked";
}

TEST_F(RoomListTest, ANameWithALineBreakNeverBecomesASecondCommand) {
  // The service lists whatever name it is given; a line break in it would start a new typed
  // line, and "/join Trap" would go to the server as a command of its own, while the first
  // line would act on "eve", somebody else.
  const std::string name = "eve\r_join Trap";
  service_->Inject(id_, loopback::EnterNotice(Lobby(), loopback::UserItem(name, "0")));
  Enter("bob");
  ASSERT_NE(Row(name), -1);
  TheSession().CurEmotion = "wave";
  std::vector<std::string> typed;
  const auto processor = q_->procInput;
  q_->procInput = [&](const std::string& text) {
    typed.push_back(text);
    processor(text);
  };
  q_->Show();
  // The user's clicks on that row: its picture, and each item of the menu its right click opens.
  const auto rightClick = [&] { ClickRow(q_->Users, Row(name), Qt::RightButton); };
  const std::function<void()> actions[] = {
      [&] { ClickRowIcon(q_->Users, Row(name)); }, [&] { ChooseFrom(rightClick, q_->UIM); },
      [&] { ChooseFrom(rightClick, q_->UHU); },    [&] { ChooseFrom(rightClick, q_->UFU); },
      [&] { ChooseFrom(rightClick, q_->USW); },    [&] { ChooseFrom(rightClick, q_->UEM); },
  };
  for (const auto& act : actions) act();
  for (const std::string& text : typed) EXPECT_EQ(text.find('\r'), std::string::npos) << text;
  EXPECT_EQ(TheSettings().IgnoreList, "");
  EXPECT_EQ(TheSettings().HiliteList, "");
  EXPECT_EQ(TheSession().FollowedUser, "");
  // The same clicks on a plain name still act.
  ChooseFrom([&] { ClickRow(q_->Users, Row("bob"), Qt::RightButton); }, q_->UIM);
  EXPECT_EQ(TheSettings().IgnoreList, "*bob*");
}

TEST_F(RoomListTest, AutoIgnoreByPatternFloodAndRepeat) {
  // The pattern file is read from the current folder.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  WriteFile(dir_ / "IggyFilt.txt", "\r\n*buy*\r\n");
  TheSettings().OptB = 0x1;
  TheSettings().FloodLines = 3;
  TheSettings().RepeatLines = 2;
  for (const char* name : {"bob", "carol", "dave", "erin"}) Enter(name);

  Line("bob", "BUY cheap pills");
  ASSERT_TRUE(PumpUntil([&] { return Shows("bob has been Auto-ignored."); }));
  EXPECT_FALSE(Shows("cheap pills"));
  EXPECT_TRUE(q_->Users.ItemFontStrikethru(Row("bob")));

  // Three lines in a row: the third is shown, then carol is ignored and her fourth dropped.
  for (const char* text : {"one", "two", "three", "four"}) Line("carol", text);
  Marker("after carol");
  EXPECT_EQ(CountShown("carol has been Auto-ignored."), 1);
  EXPECT_LT(Shown().find("\"three\""), Shown().find("carol has been Auto-ignored."));
  EXPECT_FALSE(Shows("\"four\""));

  // The same line twice, with others' lines between, is a repeat.
  Line("dave", "same");
  Line("erin", "other");
  Line("dave", "same");
  Marker("after dave");
  EXPECT_EQ(CountShown("dave has been Auto-ignored."), 1);
  EXPECT_EQ(CountShown("erin has been Auto-ignored."), 0);
  EXPECT_EQ(TheSettings().IgnoreList, "*bob**carol**dave*");
  // A notice after the flood does not ignore anybody again.
  EXPECT_EQ(CountShown("carol has been Auto-ignored."), 1);
  std::filesystem::current_path(previous);
}

TEST_F(RoomListTest, TheTagBlockGivesTheSpeakerHisAvatar) {
  Enter("bob");
  const int standard = 3;
  const std::string code = AvatarCaption(standard).substr(AvatarCaption(standard).rfind(',') + 1);
  WriteFile(dir_ / "Avatars" / "small.bmp", Bitmap(16, 16));
  WriteFile(dir_ / "Avatars" / "big.bmp", Bitmap(32, 32));
  WriteFile(dir_ / "outside.bmp", Bitmap(16, 16));
  // A named pipe under the name another user gives is not waited on (it would hand over a picture
  // only to a program that waits for it).
  WaitingPipe pipe(dir_ / "Avatars" / "PIPE.BMP", Bitmap(16, 16));
  ASSERT_TRUE(pipe.Made());
  const struct {
    std::string block;
    bool custom;
  } cases[] = {
      {"\x1B[#" + code + "m", false},
      {"\x1B[<SMALL>m\x1B[#" + code + "m", true},        // names come upper-cased
      {"\x1B[<BIG.BMP>m\x1B[#" + code + "m", false},     // too large: the standard code counts
      {"\x1B[<../outside>m\x1B[#" + code + "m", false},  // not a bare name inside "Avatars"
      {"\x1B[<missing>m\x1B[#" + code + "m", false},
      {"\x1B[<PIPE.BMP>m\x1B[#" + code + "m", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    q_->Users.setItemIcon(Row("bob"), q_->Users.DefIcon());
    const std::string text = "line " + std::to_string(n++);
    Line("bob", text, SvcTalk, c.block);
    ASSERT_TRUE(PumpUntil([&] { return Shows(text); }));
    EXPECT_EQ(q_->Users.Model().ItemElement(Row("bob")) != 0, c.custom);
    if (!c.custom) {
      EXPECT_EQ(Icon("bob"), standard);
    }
  }
  EXPECT_FALSE(pipe.Opened());
  // An emotion never touches the list.
  q_->Users.setItemIcon(Row("bob"), q_->Users.DefIcon());
  Line("bob", "nods", SvcEmotion, "\x1B[#" + code + "m");
  ASSERT_TRUE(PumpUntil([&] { return Shows("bob nods"); }));
  EXPECT_EQ(Icon("bob"), q_->Users.DefIcon());
}

// An invitation's words are the inviter's own: shown in the question as they are, never read as
// markup that would load the picture files it names.
TEST_F(RoomListTest, AnInvitationsWordsAreShownAsTheyAre) {
  WaitingPipe pipe(dir_ / "pipe.png", Bitmap(16, 16));
  ASSERT_TRUE(pipe.Made());
  const std::string words = "<img src=\"" + (dir_ / "pipe.png").string() + "\"> come over";
  Script().ShowRealBoxes(true);
  std::string shown;
  Script().InspectRealBoxes([&shown](QDialog& box) {
    box.adjustSize();
    shown = FromQString(static_cast<QMessageBox&>(box).text());
  });
  Script().AnswerMsgBox(vbNo);
  service_->Inject(id_, loopback::InviteNotice(words, "Den", "bob"));
  ASSERT_TRUE(PumpUntil([] { return Script().Asked().size() == 1u; }));
  EXPECT_EQ(Script().Asked()[0].prompt, words);
  EXPECT_EQ(shown, words);
  EXPECT_FALSE(pipe.Opened());
}

}  // namespace
}  // namespace quilm::test
