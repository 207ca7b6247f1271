// The flood guard between the main window (alice) and another user (bob, a bare client) in one
// room of the loopback chat service: bob's emotions, room changes and comings and goings do not
// get him ignored; nothing he says does while he is alice's buddy; as a stranger, five lines said
// in a row do (and his open conversation window says so), private messages do not, and taking
// him off the ignore list (typed, or in the list's editor) lets him start afresh.
#include "contacts/ignore_list_window.h"
#include "core/options.h"
#include "protocol/filters.h"
#include "tests/mainwin/session_fixture.h"
#include "tests/support/keys.h"

namespace quilm::test {
namespace {

using loopback::test::RawClient;

class AutoIgnore : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    TheSettings().OptB = optB::kAutoIgnore;
    TheSettings().FloodLines = 5;
    TheSettings().FloodSecs = 0;
    TheSettings().RepeatLines = 4;
    // bob is alice's buddy: his log-ins and log-offs come as buddy notices too.
    if (BobIsBuddy()) {
      loopback::Account alice = *service_->Tables().FindAccount("alice");
      alice.buddies = {"bob"};
      service_->AddAccount(alice);
      TheSession().BuddyNames[0] = "bob";
    }
    alice_ = LogIn();
    q_->Show();
    bob_ = LogInRaw("bob");
    Enter();
  }
  void TearDown() override {
    bob_.reset();
    SessionTest::TearDown();
  }
  virtual bool BobIsBuddy() const { return true; }
  // bob comes into alice's room.
  void Enter() {
    const int before = CountShown("bob enters.");
    bob_->Send(SvcJoin, "Lobby");
    ASSERT_TRUE(PumpUntil([&] { return CountShown("bob enters.") > before; }));
  }
  void ChangeRoom() {
    const int before = CountShown("bob leaves.");
    bob_->Send(SvcCommand, "join Den");
    ASSERT_TRUE(PumpUntil([&] { return CountShown("bob leaves.") > before; }));
    Enter();
  }
  void Emotion(const std::string& verb) {
    const int before = CountShown("bob ");
    bob_->Send(SvcEmotion, "Lobby\x01" + verb);
    ASSERT_TRUE(PumpUntil([&] { return CountShown("bob ") > before; }));
  }
  // A line bob says, as his client sends it; the service sends it to the room, alice included.
  void Says(const std::string& text) { bob_->Send(SvcTalk, "Lobby\x01" + text); }
  // A private message bob writes to alice, which shows in their conversation window; it comes
  // after everything bob sent before.
  void Writes(const std::string& text) {
    bob_->Send(SvcPM,
               "bob\x01"
               "alice\x01" +
                   text);
    ASSERT_TRUE(PumpUntil([&] { return Conversation().find(text) != std::string::npos; })) << text;
  }
  std::string Conversation() {
    const PMEnWindow* w = q_->PMs.PMWin[0].IfLoaded();
    return w ? w->TXT.Text() : std::string();
  }
  // carol, who is not in the room, says something there through the service: when it shows,
  // everything bob sent before has been read.
  void Marker(const std::string& text) {
    service_->Inject(alice_, Talk("carol", text));
    ASSERT_TRUE(PumpUntil([&] { return Shows(SessionTest::Says("carol", text)); }));
  }
  int Ignored() const { return CountShown("bob has been Auto-ignored."); }
  // bob floods: five lines in a row; the fifth shows, then the notice, and he is ignored.
  void Floods(const std::string& tag) {
    const int before = Ignored();
    for (int i = 1; i <= 5; ++i) Says(tag + " " + std::to_string(i));
    ASSERT_TRUE(PumpUntil([&] { return Ignored() == before + 1; }));
    EXPECT_TRUE(Shows(SessionTest::Says("bob", tag + " 5")));
    EXPECT_TRUE(IsIgnored("bob"));
  }
  // After being taken off the list, bob's next line shows and does not get him ignored again.
  void StartsAfresh(const std::string& text) {
    const int before = Ignored();
    Says(text);
    ASSERT_TRUE(PumpUntil([&] { return Shows(SessionTest::Says("bob", text)); }));
    // carol's line ends bob's run, so that the next flood starts from nothing.
    Marker("after " + text);
    EXPECT_EQ(Ignored(), before);
    EXPECT_FALSE(IsIgnored("bob"));
  }

  ConnectionId alice_ = 0;
  std::unique_ptr<RawClient> bob_;
};

// A buddy who performs four emotions and changes rooms, and a user who restarts his client and
// says hello, are not flooding.
TEST_F(AutoIgnore, EmotionsRoomChangesAndComingBackAreNoFlood) {
  for (const char* verb : {"wave", "smile", "hug", "laugh"}) Emotion(verb);
  ChangeRoom();
  Says("back again");
  ASSERT_TRUE(PumpUntil([&] { return Shows(SessionTest::Says("bob", "back again")); }));

  // He restarts his client: logs off (leaves the room) and comes back.
  bob_->Send(SvcCommand, "logoff");
  ASSERT_TRUE(PumpUntil([&] { return CountShown("bob leaves.") == 2 && Shows("bob, logged off of chat."); }));
  bob_ = LogInRaw("bob");
  ASSERT_TRUE(PumpUntil([&] { return CountShown("Your buddy, bob, is now in chat.") == 2; }));
  Enter();
  bob_->Send(SvcAway, "Lobby" + std::string(WireSep) + "0" + std::string(WireSep));
  ASSERT_TRUE(PumpUntil([&] { return Shows("bob is back!"); }));
  Says("hello");
  ASSERT_TRUE(PumpUntil([&] { return Shows(SessionTest::Says("bob", "hello")); }));
  Marker("all read");
  EXPECT_EQ(Ignored(), 0);
  EXPECT_FALSE(IsIgnored("bob"));
}

// A day of use: bob, alice's buddy, writes to her, then says five lines in a row to a quiet room
// and the same greeting four times. A buddy is never ignored for how much he says: the room
// shows it all, and his next message reaches the open conversation.
TEST_F(AutoIgnore, ABuddyIsNeverIgnoredForWhatHeSays) {
  TheSettings().OptB |= optB::kTwoWayPm;
  Writes("are you there?");
  for (int i = 1; i <= 5; ++i) Says("line " + std::to_string(i));
  for (int i = 0; i < 4; ++i) Says("hello all");
  Writes("still there?");
  EXPECT_TRUE(Shows(SessionTest::Says("bob", "line 5")));
  EXPECT_EQ(CountShown(SessionTest::Says("bob", "hello all")), 4);
  EXPECT_EQ(Ignored(), 0);
  EXPECT_FALSE(IsIgnored("bob"));
}

// bob is a stranger: the flood and repeat rules stand for him.
class StrangerFlood : public AutoIgnore {
 protected:
  bool BobIsBuddy() const override { return false; }
};

// Writing to alice is no flood, however often bob writes before she answers; a flood in the room
// is, and the conversation with him says so, once, with how to undo it.
TEST_F(StrangerFlood, AnOpenConversationSaysThatItsPartnerWasIgnored) {
  TheSettings().OptB |= optB::kTwoWayPm;
  for (int i = 1; i <= 6; ++i) Writes("message " + std::to_string(i));
  EXPECT_EQ(Ignored(), 0);
  const std::string notice = "bob has been Auto-ignored";
  EXPECT_EQ(Conversation().find(notice), std::string::npos);
  Floods("flood");
  const std::string said = Conversation();
  ASSERT_NE(said.find(notice), std::string::npos) << said;
  EXPECT_EQ(said.find(notice), said.rfind(notice));
  EXPECT_NE(said.find("/ignore remove bob"), std::string::npos) << said;
}

// Taken off the ignore list by "/ignore remove" or in the ignore list's editor, bob's next line
// is shown and does not get him ignored again; a further flood does.
TEST_F(StrangerFlood, TakenOffTheListHeStartsAfresh) {
  Floods("first");
  ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_End));
  TypeKeys("/ignore remove bob");
  PressEnter();
  ASSERT_TRUE(PumpUntil([&] { return Shows("You stopped ignoring"); }));
  StartsAfresh("sorry");

  // The ignore list's editor: bob's row removed, OK.
  Floods("second");
  Ignore()->Show();
  IgnoreWindow& editor = *Ignore();
  int row = -1;
  for (int i = 0; i < editor.Users.ListCount(); ++i)
    if (editor.Users.List(i) == "bob") row = i;
  ASSERT_GE(row, 0);
  ASSERT_TRUE(ClickItem(editor.Users, row));
  ASSERT_TRUE(Click(editor.Rm));
  ASSERT_TRUE(Click(editor.Ok));
  StartsAfresh("sorry again");

  // He repeats himself four times: ignored; cleared from the list, the same line shows again.
  TheSettings().FloodLines = 50;
  for (int i = 0; i < 4; ++i) Says("buy now");
  ASSERT_TRUE(PumpUntil([&] { return Ignored() == 3; }));
  ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_End));
  TypeKeys("/ignore clear");
  PressEnter();
  ASSERT_TRUE(PumpUntil([&] { return Shows("Ignore list cleared."); }));
  const int shown = CountShown(SessionTest::Says("bob", "buy now"));
  Says("buy now");
  ASSERT_TRUE(PumpUntil([&] { return CountShown(SessionTest::Says("bob", "buy now")) > shown; }));
  Marker("after buying");
  EXPECT_EQ(Ignored(), 3);
  EXPECT_FALSE(IsIgnored("bob"));
}

}  // namespace
}  // namespace quilm::test
