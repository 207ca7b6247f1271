// The main window's MainLink: what other windows and lower code reach through it lands in the
// window's own controls and connection, and an unloaded window leaves the link that does
// nothing behind.
#include "tests/mainwin/session_fixture.h"

namespace quilm::test {
namespace {

TEST_F(SessionTest, MainLinkReachesTheWindowWhileItIsLoaded) {
  MainLink& link = TheMainLink();
  EXPECT_EQ(link.TranscriptBox(), &q_->TXT);
  EXPECT_EQ(link.ScratchBox(), &q_->TmTX);
  EXPECT_EQ(link.LinkList(), &q_->URLs);
  EXPECT_EQ(link.FullViewBox(), nullptr);

  link.Command("PT\x1B[1mfrom the bus");
  EXPECT_EQ(q_->CMD.Text(), "?");
  link.ShowLine("from a window");
  EXPECT_TRUE(Shows("from the bus\r\nfrom a window\r\n"));
  link.SetStatusText("hint");
  EXPECT_EQ(q_->ST.Caption(), "hint");
  EXPECT_EQ(link.StatusText(), "hint");

  // The chat connection opens to the session's host and port, and packets go out on it.
  const std::string cookie = service_->IssueCookie("alice");
  Session& s = TheSession();
  s.LogonID = s.OwnID = "alice";
  s.LoginCookie = cookie;
  s.RoomName = "Lobby";
  s.ChatHost = "127.0.0.1";
  s.ChatPort = service_->ChatPort();
  link.ConnectChat();
  ASSERT_TRUE(PumpUntil([&] { return Shows("Welcome to Lobby!"); }));
  const ConnectionId id = service_->FindClient("alice");
  link.SendPacket("Lobby", Chr(SvcPing));
  EXPECT_TRUE(PumpUntil([&] { return Sent(id, SvcPing) == 1; }));

  MainForm().Unload();  // the window goes once the events of its unloading have run
  ASSERT_TRUE(PumpUntil([] { return TheMainLink().TranscriptBox() == nullptr; }));
  TheMainLink().ShowLine("nobody sees this");  // and nothing breaks
  q_ = &*MainForm();
  q_->EndProgram = [this] { ++programEnds_; };
  EXPECT_EQ(TheMainLink().TranscriptBox(), &q_->TXT);
}

}  // namespace
}  // namespace quilm::test
