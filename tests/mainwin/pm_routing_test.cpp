// Where an arriving private message goes among the ten conversation windows, between the main
// window (alice) and bare clients (ann, bob) through the loopback chat service: a window the user
// opened for someone, or typed in, stays that person's, and a conversation stays in one window.
#include "contacts/private_message_window.h"
#include "core/options.h"
#include "protocol/private_messages.h"
#include "tests/mainwin/session_fixture.h"
#include "tests/support/keys.h"

namespace quilm::test {
namespace {

using loopback::test::RawClient;

std::vector<std::string> F(const loopback::Packet& p) {
  return loopback::Fields(p.body);
}

class PMRouting : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    loopback::Account ann;
    ann.id = "ann";
    ann.password = "pw";
    service_->AddAccount(ann);
    TheSettings().OptB = optB::kTwoWayPm;
    TheSettings().OptD = 0;
    alice_ = LogIn();
    q_->Show();
    ann_ = LogInRaw("ann");
    bob_ = LogInRaw("bob");
  }
  void TearDown() override {
    ann_.reset();
    bob_.reset();
    SessionTest::TearDown();
  }
  PMEnWindow* Window(int slot) { return q_->PMs.PMWin[static_cast<size_t>(slot)].IfLoaded(); }
  bool WindowShows(int slot, const std::string& text) {
    PMEnWindow* w = Window(slot);
    return w && w->TXT.Text().find(text) != std::string::npos;
  }
  // A user writes to alice as his client does: ID, 01, target, 01, text.
  static void Writes(RawClient& from, const std::string& id, const std::string& text) {
    from.Send(SvcPM, id + "\x01" + "alice\x01" + text);
  }
  static void Typing(RawClient& from, const std::string& id) {
    from.Send(SvcPM, TypingBody(id, "alice", true).substr(1));
  }
  // The user picks `name` in the room list and clicks "PM User".
  void PMUserFor(const std::string& name) {
    ASSERT_TRUE(ClickRow(q_->Users, RowOf(name)));
    ASSERT_EQ(TheSession().CurUser, name);
    ASSERT_TRUE(Click(q_->PMU));
  }
  // "PM User" with no row picked: a window for a name still to be typed.
  void PMUserForNobody() {
    q_->Users.setListIndex(-1);
    ASSERT_TRUE(Click(q_->PMU));
  }
  int RowOf(const std::string& name) {
    for (int i = 0; i < q_->Users.ListCount(); ++i)
      if (q_->Users.List(i) == name) return i;
    return -1;
  }
  // The user types into a window's compose box.
  void TypeInto(PMEnWindow& w, const std::string& text) {
    ASSERT_TRUE(PressKeyIn(w.MSG, Qt::Key_End));
    TypeKeys(text);
  }

  ConnectionId alice_ = 0;
  std::unique_ptr<RawClient> ann_, bob_;
};

// alice opens a window for ann and one with no name yet, in which she starts a message; bob's
// message takes neither: it opens a window of its own, and what alice writes to ann goes to ann.
TEST_F(PMRouting, AMessageNeverTakesAWindowTheUserOpenedOrTypedIn) {
  ann_->Send(SvcJoin, "Lobby");
  ASSERT_TRUE(PumpUntil([&] { return RowOf("ann") >= 0; }));
  PMUserFor("ann");
  ASSERT_NE(Window(0), nullptr);
  ASSERT_EQ(Window(0)->Users.Text(), "ann");
  ASSERT_EQ(q_->PMs.PMSlot[0], 0);  // no message marked it
  PMUserForNobody();
  ASSERT_NE(Window(1), nullptr);
  ASSERT_EQ(Window(1)->Users.Text(), "");
  TypeInto(*Window(1), "a note to someone");

  Writes(*bob_, "bob", "hello alice");
  ASSERT_TRUE(PumpUntil([&] { return WindowShows(2, "hello alice"); }));
  EXPECT_EQ(Window(2)->Users.Text(), "bob");
  EXPECT_EQ(Window(0)->Users.Text(), "ann");
  EXPECT_EQ(Window(1)->Users.Text(), "");
  EXPECT_EQ(Window(1)->MSG.Text(), "a note to someone");
  EXPECT_FALSE(WindowShows(0, "hello alice"));
  EXPECT_FALSE(WindowShows(1, "hello alice"));

  // alice writes to ann from ann's window: ann gets it, bob gets nothing.
  PMEnWindow& toAnn = *Window(0);
  ASSERT_EQ(toAnn.LMH.Value(), 1);  // "Leave me here!" goes with two-way windows
  ASSERT_TRUE(Click(toAnn.UCL));    // no colouring: the text goes as typed
  TypeInto(toAnn, "see you at eight");
  PressEnter();
  const auto got = ann_->Next(SvcPM);
  ASSERT_TRUE(got);
  EXPECT_EQ(F(*got), (std::vector<std::string>{"alice", "ann", "see you at eight"}));
  // ann's answer goes to the window alice opened for her.
  Writes(*ann_, "ann", "fine");
  ASSERT_TRUE(PumpUntil([&] { return WindowShows(0, "fine"); }));
  EXPECT_EQ(q_->PMs.PMSlot[0], 1);
  Flush(alice_);
  for (const loopback::Packet& p : service_->Received(alice_))
    if (p.service == SvcPM) {
      EXPECT_EQ(loopback::Fields(p.body, loopback::kListSep).at(1), "ann") << p.body;
    }
}

// bob's conversation sits in slot 5 and slot 1 is free: his typing notice and his next message
// both go to slot 5, and no second window opens for him.
TEST_F(PMRouting, AConversationIsNeverSplitOverTwoWindows) {
  for (int i = 0; i < 5; ++i)
    service_->Inject(alice_, loopback::PrivateMessage("u" + std::to_string(i), "alice", "hi"));
  ASSERT_TRUE(PumpUntil([&] { return WindowShows(4, "hi"); }));
  Writes(*bob_, "bob", "first");
  ASSERT_TRUE(PumpUntil([&] { return WindowShows(5, "first"); }));
  // alice closes u1's window (restored from the task bar first), which frees slot 1.
  Window(1)->setWindowState(vbNormal);
  ASSERT_TRUE(Click(Window(1)->Cncl));
  ASSERT_EQ(q_->PMs.PMSlot[1], 0);

  Typing(*bob_, "bob");
  ASSERT_TRUE(PumpUntil([&] { return Window(5)->LBL[2].Caption() == kUserIsTyping; }));
  Writes(*bob_, "bob", "second");
  ASSERT_TRUE(PumpUntil([&] { return WindowShows(5, "second"); }));
  EXPECT_EQ(Window(5)->LBL[2].Caption(), "");  // the message clears the notice
  EXPECT_EQ(q_->PMs.PMSlot[1], 0);
  EXPECT_FALSE(WindowShows(1, "second"));
  // A newcomer still gets the free slot.
  Writes(*ann_, "ann", "me too");
  ASSERT_TRUE(PumpUntil([&] { return WindowShows(1, "me too"); }));
}

}  // namespace
}  // namespace quilm::test
