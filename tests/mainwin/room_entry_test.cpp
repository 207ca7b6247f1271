// What entering a room and the room's notices do to the main window, against the loopback chat
// service: the entry sound, the facts an "already in" reply brings, the away mark of one row and
// names with bytes of 128 and more.
#include <algorithm>

#include "activities/voice_users_window.h"
#include "platform/services/voice_chat.h"
#include "tests/mainwin/session_fixture.h"
#include "tests/support/fake_main_link.h"

namespace quilm::test {
namespace {

TEST_F(SessionTest, EnteringARoomPlaysTheEnteredRoomSound) {
  // The sounds the window plays, heard through a recording link that shows lines in the
  // window's own boxes.
  FakeMainLink link;
  link.scratch = &q_->TmTX;
  link.transcript = &q_->TXT;
  link.links = &q_->URLs;
  TheSettings().SoundEvents[2] = "\x80/sounds/entered.wav";
  TheSettings().SoundEvents[3] = "\x80/sounds/enters.wav";
  LogIn();
  const auto played = [&](const std::string& what) {
    return std::count(link.calls.begin(), link.calls.end(), "play " + what);
  };
  EXPECT_EQ(played("/sounds/entered.wav"), 1);
  EXPECT_EQ(played("/sounds/enters.wav"), 0);
}

TEST_F(SessionTest, AnAlreadyInReplyBringsTheVoiceAndEventFacts) {
  service_->AddRoom(loopback::Room{"Den", "Voices", ".rmspace=R7&.vc=1&.vcauth=V9", "", "", 0, false});
  const ConnectionId id = LogIn();
  q_->ProcInput("/join Den");
  ASSERT_TRUE(PumpUntil([&] { return Shows("Welcome to Den!"); }));
  const std::string marker = q_->CLC[3].Tag();
  EXPECT_NE(marker, "0");
  // Forget what the join set; the "already in" reply must bring it back.
  TheSession().VoiceAuth.clear();
  q_->CLC[3].setTag("0");
  q_->ProcInput("/join Den");
  ASSERT_TRUE(PumpUntil([&] { return Shows("You are already in Den"); }));
  ASSERT_TRUE(PumpUntil([&] { return TheSession().VoiceAuth == "R7\x01V9"; }));
  EXPECT_EQ(q_->CLC[3].Tag(), marker);
  EXPECT_EQ(service_->RoomOf(id), "Den");
}

TEST_F(SessionTest, EnteringAVoiceRoomJoinsItsConferenceAndLeavingLeavesIt) {
  ResetVoiceChat();
  service_->AddRoom(loopback::Room{"Den", "Voices", ".rmspace=R7&.vc=1&.vcauth=V9", "", "", 0, false});
  service_->AddRoom(loopback::Room{"Hall", "Quiet", ".rmspace=0&.vc=0", "", "", 0, false});
  LogIn();
  q_->ProcInput("/join Den");
  ASSERT_TRUE(PumpUntil([&] { return Shows("This appears to be a voice chat room."); }));
  EXPECT_TRUE(q_->Voice.Visible());
  ASSERT_NE(VCWnd().IfLoaded(), nullptr);
  const auto& calls = TheVoiceChat().Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "4=ch/Den::R7");
  EXPECT_EQ(calls.back(), "23");
  VoiceChat::Raise(TheVoiceChat().onSourceEntry, 1, "bob");
  EXPECT_EQ(VCWnd()->UC.Caption(), "VC Users: 1");
  TheVoiceChat().ClearCalls();
  q_->ProcInput("/join Hall");
  ASSERT_TRUE(PumpUntil([&] { return Shows("Welcome to Hall!"); }));
  EXPECT_EQ(TheVoiceChat().Calls(), (std::vector<std::string>{"7"}));
  EXPECT_EQ(VCWnd().IfLoaded(), nullptr);
  EXPECT_FALSE(q_->Voice.Visible());
}

TEST_F(SessionTest, WithoutTheVoiceControlAVoiceRoomSaysSoAndHidesThePanel) {
  ResetVoiceChat(VoiceChat::Kind::Unavailable);
  service_->AddRoom(loopback::Room{"Den", "Voices", ".rmspace=R7&.vc=1&.vcauth=V9", "", "", 0, false});
  LogIn();
  q_->ProcInput("/join Den");
  ASSERT_TRUE(PumpUntil([&] { return Shows("Voice chat failed to initialize!"); }));
  EXPECT_FALSE(q_->Voice.Visible());
  EXPECT_EQ(VCWnd().IfLoaded(), nullptr);
  // Only the failure: no advice on a "Talk" button that is not there.
  EXPECT_FALSE(Shows("Hold down 'Talk'"));
  EXPECT_FALSE(Shows("voice chat room"));
  ResetVoiceChat();
}

TEST_F(SessionTest, AnAwayNoticeMarksTheFirstMatchingRowOnly) {
  const ConnectionId id = LogIn();
  q_->Users.AddItem("Bob");
  q_->Users.AddItem("BOB");
  const int first = q_->Users.ListCount() - 2;
  ASSERT_TRUE(service_->Inject(id, loopback::AwayNotice("bob", "Lobby", "2", "out")));
  ASSERT_TRUE(PumpUntil([&] { return Shows("bob is away."); }));
  EXPECT_TRUE(q_->Users.ItemFontItalic(first));
  EXPECT_FALSE(q_->Users.ItemFontItalic(first + 1));
}

TEST_F(SessionTest, ANameWithHighBytesHasOneRowForItsTalkAndItsEntry) {
  const ConnectionId id = LogIn();
  const std::string wire = "J\xC3\xB6rg";  // "Jörg" as the service writes it
  ASSERT_TRUE(service_->Inject(
      id, loopback::EnterNotice({"Lobby", "", ".rmspace=0&.vc=0", "", ""}, loopback::UserItem(wire, "0"))));
  ASSERT_TRUE(service_->Inject(id, loopback::TalkLine(SvcTalk, "Lobby", wire, "hallo")));
  ASSERT_TRUE(PumpUntil([&] { return Shows("says, \"hallo\""); }));
  int rows = 0;
  for (int i = 0; i < q_->Users.ListCount(); ++i) rows += EqualsCI(q_->Users.List(i), "J\xF6rg") ? 1 : 0;
  EXPECT_EQ(rows, 1);
}

}  // namespace
}  // namespace quilm::test
