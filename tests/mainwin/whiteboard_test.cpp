// The shared whiteboard between two clients through the loopback service: alice is the whole
// client (main window and whiteboard), bob a second chat connection whose relayed strokes go
// through the same received path (packet, the whiteboard's plan, GrafDraw) onto a whiteboard of
// his own.
#include <QImage>

#include "activities/whiteboard_window.h"
#include "loopback/notices.h"
#include "platform/colors.h"
#include "protocol/notices.h"
#include "protocol/packet.h"
#include "tests/activities/stroke_text.h"
#include "tests/loopback/raw_client.h"
#include "tests/mainwin/room_fixture.h"

namespace quilm::test {
namespace {

class WhiteboardTest : public RoomTest {
 protected:
  void SetUp() override {
    Graf().ForceRelease();
    RoomTest::SetUp();
    ASSERT_TRUE(bob_.Connect(service_->ChatPort()));
    bob_.Send(loopback::kSvcLogin, "bob\x01" + service_->IssueCookie("bob"));
    ASSERT_TRUE(bob_.Next(loopback::kSvcLogin));
    bob_.Send(loopback::kSvcJoin, "Lobby");
    ASSERT_TRUE(bob_.Next(loopback::kSvcJoin));
    board_ = &*Graf();
    blank_ = Picture(*board_);
  }
  void TearDown() override {
    bobBoard_.ForceRelease();
    Graf().ForceRelease();
    RoomTest::TearDown();
  }

  static QImage Picture(GrafWindow& w) { return w.PC.Image().Image(); }

  // Bob's client: every stroke relayed to him so far, drawn on his whiteboard as the client's
  // received path draws it. Returns how many he has drawn.
  size_t BobDraws() {
    for (; bobSeen_ < bob_.packets.size(); ++bobSeen_) {
      const loopback::Packet& p = bob_.packets[bobSeen_];
      if (p.service != loopback::kSvcGraffiti) continue;
      const ParsedPacket parsed(loopback::MakePacket(p.service, p.body));
      RunState run;
      const GraffitiPlan plan = Graffiti(parsed, false, bobBoard_->EID.Checked(), run);
      if (plan.draw) bobBoard_->GrafDraw(plan.data, plan.kind);
      ++bobDrawn_;
    }
    return bobDrawn_;
  }

  loopback::test::RawClient bob_;
  FormHolder<GrafWindow> bobBoard_;
  size_t bobSeen_ = 0, bobDrawn_ = 0;
  GrafWindow* board_ = nullptr;
  QImage blank_;
};

TEST_F(WhiteboardTest, TheMainWindowOpensIt) {
  q_->CMD.setText("GRF");
  EXPECT_TRUE(board_->Visible());
  board_->Hide();
  Type("/graf");
  EXPECT_TRUE(board_->Visible());
  // The program's end only hides it.
  EXPECT_FALSE(Graf().Unload());
  EXPECT_FALSE(board_->Visible());
}

TEST_F(WhiteboardTest, AStrokeDrawnByOneClientAppearsAlikeOnBoth) {
  board_->Show();
  // Alice sees her own strokes only when the service relays them back to her.
  service_->DelayReplies(id_, 2000);
  Choose(board_->Clr[1]);          // "Blue"
  ClickAt(board_->TlB, 5, 5);       // the pen
  PressAt(board_->PC, 10, 10);
  for (int i = 1; i <= 40; ++i) MoveTo(board_->PC, 10.0f + 3 * i, 10.0f + (i % 7) * 4);
  ReleaseAt(board_->PC, 130, 38);
  ClickAt(board_->TlB, 31, 83);     // the filled ellipse
  Choose(board_->Clr[7]);          // "Orange"
  PressAt(board_->PC, 200, 50);
  MoveTo(board_->PC, 260, 90);
  ReleaseAt(board_->PC, 260, 90);
  ClickAt(board_->TlB, 5, 135);     // the smiley
  PressAt(board_->PC, 300, 30);
  ReleaseAt(board_->PC, 300, 30);
  ASSERT_TRUE(PumpUntil([&] { return BobDraws() == 3; }));
  EXPECT_NE(Picture(*bobBoard_), blank_);
  EXPECT_EQ(Picture(*board_), blank_);
  ASSERT_TRUE(PumpUntil([&] { return Picture(*board_) != blank_; }));
  ASSERT_TRUE(PumpUntil([&] { return Picture(*board_) == Picture(*bobBoard_); }));
  EXPECT_EQ(SentBodies(SvcGraffiti).size(), 3u);
  // Entering a room starts the user's own whiteboard afresh.
  q_->ProcInput("/join Den");
  ASSERT_TRUE(PumpUntil([&] { return Shows("Welcome to Den!"); }));
  EXPECT_EQ(Picture(*board_), blank_);
}

TEST_F(WhiteboardTest, IgnoringOneUsersDrawingsHidesTheirsAndNobodyElses) {
  board_->Show();
  Choose(board_->EID);
  ASSERT_TRUE(board_->EID.Checked());
  const std::string carols = S("4|-16777216|10|10|true|60|60");
  const std::string own = S("4|-16777216|100|10|true|150|60");
  const std::string bobs = S("4|-16777216|200|10|true|250|60");
  ASSERT_TRUE(loopback::SendStroke(*service_, "alice", "carol", carols));
  ASSERT_TRUE(loopback::SendStroke(*service_, "alice", "ALICE", own));  // her own, in other letters
  ASSERT_TRUE(loopback::SendStroke(*service_, "alice", "bob", bobs));
  ASSERT_TRUE(PumpUntil([&] { return BobDraws() == 3; }));
  // Alice's canvas after the three: only her own drew there; bob, who ignores nobody, has all.
  ASSERT_TRUE(PumpUntil([&] { return board_->PC.Point(125, 35) == vbBlack; }));
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(board_->PC.Point(35, 35), board_->PC.Point(400, 400));
  EXPECT_EQ(board_->PC.Point(225, 35), board_->PC.Point(400, 400));
  for (int x : {35, 125, 225}) EXPECT_EQ(bobBoard_->PC.Point(static_cast<float>(x), 35), vbBlack) << x;
}

TEST_F(WhiteboardTest, AHostileStrokeDrawsItsFirstEndPointOnlyAlsoOnAWhiteboardNeverOpened) {
  Graf().ForceRelease();
  board_ = nullptr;
  // A filled box from (10, 10) to (20, 20), then as many canvas-sized boxes as a packet holds.
  std::string stroke = S("4|-16777216|10|10|true|20|20");
  while (stroke.size() < 60000) stroke += S("|0|0|1900|1000");
  ASSERT_TRUE(loopback::SendStroke(*service_, "alice", "carol", stroke));
  ASSERT_TRUE(PumpUntil([&] { return Graf().IfLoaded() != nullptr && Graf()->PC.Point(15, 15) == vbBlack; }));
  GrafWindow& board = *Graf();
  EXPECT_FALSE(board.Visible());
  const long background = ResolveColor(vbWindowBackground);
  for (const int at : {25, 300, 600})
    EXPECT_EQ(board.PC.Point(static_cast<float>(at), static_cast<float>(at)), background) << at;
}

}  // namespace
}  // namespace quilm::test
