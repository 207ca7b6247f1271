// The packet reader of the main window on data handed to it directly: what a read returns for
// display, what it shows at once and what it tells the linked program.
#include "protocol/dispatch.h"
#include "loopback/packets.h"
#include "markup/tags.h"
#include "tests/mainwin/session_fixture.h"

namespace quilm::test {
namespace {

std::string WithStatus(std::string packet, int status) {
  packet[12] = static_cast<char>(status >> 8);
  packet[13] = static_cast<char>(status & 0xFF);
  return packet;
}

class DispatchTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    TheSession().OwnID = "alice";
    TheSession().RoomName = "Lobby";
  }
  std::string Read(std::string data) {
    q_->CheckCMD(data);
    return data;
  }
};

TEST_F(DispatchTest, StatusCodesAndTheirTexts) {
  const struct {
    int status;
    std::string returned;  // the display text of the read
    std::string link;      // the link message, "" for none
    std::string atOnce;    // a line the reader shows itself
  } cases[] = {
      {0xFFDE, "**** Room is full.  Please try another one.\r\n",
       "MS**** Room is full.  Please try another one.", ""},
      {0xFFF5, "**** User isn't online right now.\r\n", "MS**** User isn't online right now.", ""},
      {0xFFF0, "", "", ""},
      {0x0002, "notice\r\n", "MSnotice", "notice (2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    links_.clear();
    q_->TXT.setText("");
    const std::string packet = WithStatus(MakePkt("notice", SvcNotice25), c.status);
    EXPECT_EQ(Read(packet), c.returned);
    EXPECT_EQ(links_.empty() ? "" : links_.back(), c.link);
    if (!c.atOnce.empty()) {
      EXPECT_TRUE(Shows(c.atOnce));
    }
  }
}

TEST_F(DispatchTest, AReadReturnsTheLinesOfAllItsPacketsAndKeepsTheRest) {
  const std::string a = loopback::TalkLine(SvcTalk, "Lobby", "bob", "hi");
  const std::string b = loopback::TalkLine(SvcEmote, "Lobby", "bob", "waves");
  const std::string text = Read(a + b.substr(0, 10));
  EXPECT_EQ(StripCodes(text), "bob says, \"hi\"\r\n");
  EXPECT_EQ(q_->ChatLeftover().Leftover(), b.substr(0, 10));
  EXPECT_EQ(StripCodes(Read(b.substr(10))), "bob waves\r\n");
  EXPECT_EQ(q_->Users.List(q_->Users.ListCount() - 1), "bob");  // talk keeps the speaker listed
  // A privileged ID sees an unknown service raw; anybody else sees nothing.
  EXPECT_EQ(Read(MakePkt("x", 0x99)), "");
  TheSession().OwnID = TheSettings().RawViewID;
  EXPECT_EQ(Read(MakePkt("x", 0x99)), "YCHT**\x01}***\x99***\x01x\r\n");
}

TEST_F(DispatchTest, AnInvitationAsksAndJoinsThroughTheTypedInput) {
  std::vector<std::string> typed;
  q_->procInput = [&](const std::string& line) { typed.push_back(line); };
  Script().AnswerMsgBox(vbYes);  // the invitation
  Script().AnswerMsgBox(vbNo);   // the room offer
  const std::string text =
      Read(loopback::InviteNotice("Come over", "Den", "bob") + loopback::RoomOffer("Try Den?", "Den"));
  EXPECT_EQ(StripCodes(text), "Invitation from bob to join Den\r\n");
  // The questions wait for the read to end, then come one at a time.
  EXPECT_TRUE(Script().Asked().empty());
  EXPECT_EQ(q_->QuestionsWaiting(), 2u);
  ASSERT_TRUE(PumpUntil([] { return Script().Asked().size() == 2u; }));
  EXPECT_EQ(Script().Asked()[0].prompt, "Come over");
  EXPECT_EQ(Script().Asked()[1].prompt, "Try Den?");
  // A question the server raises defaults to No: Enter typed meanwhile joins nothing.
  for (const auto& asked : Script().Asked()) EXPECT_EQ(asked.style & 0xF07, vbYesNo | vbDefaultButton2);
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0], "/join Den");
  // Room offers are not asked about when the option says so, and joined quietly with both bits.
  TheSettings().OptB = 0x4 | 0x8;
  Read(loopback::RoomOffer("Try Den?", "Den"));
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(typed[1], "/join Den");
  EXPECT_EQ(Script().Asked().size(), 2u);
}

TEST_F(DispatchTest, RequestsWaitOncePerSenderInABoundedQueue) {
  TheSettings().OptB = 0;
  const auto code = [](const std::string& sender, const std::string& text) {
    return loopback::PrivateMessage(sender, "alice", std::string(WireSep) + text);
  };
  // Fifty refusals from a user never invited, and one from another: no box. Then two
  // invitations and an offer: one question waits per sender.
  std::string burst;
  for (int i = 0; i < 50; ++i) burst += code("bob", "$SNO");
  burst += code("cy", "$SNO") + code("cy", "$SURF") + code("bob", "$SURF") +
           code("BOB",
                "$FILE.a.txt\x02"
                "5");
  Read(burst);
  EXPECT_EQ(q_->QuestionsWaiting(), 2u);
  // Requests of many users fill the queue up to its bound; the rest get no box.
  burst.clear();
  for (int i = 0; i < 40; ++i) burst += code("u" + std::to_string(i), "$SURF");
  Read(burst);
  ASSERT_EQ(q_->QuestionsWaiting(), Quilm::kMaxWaitingQuestions);
  for (size_t i = 0; i < Quilm::kMaxWaitingQuestions; ++i) Script().AnswerMsgBox(vbNo);
  ASSERT_TRUE(PumpUntil([&] { return q_->QuestionsWaiting() == 0; }));
  const auto& asked = Script().Asked();
  ASSERT_EQ(asked.size(), Quilm::kMaxWaitingQuestions);
  EXPECT_EQ(asked[0].prompt, "Request from cy to surf the Web with you, Accept?");
  EXPECT_EQ(asked[1].prompt, "Request from bob to surf the Web with you, Accept?");
  EXPECT_EQ(asked.back().prompt, "Request from u13 to surf the Web with you, Accept?");
}

}  // namespace
}  // namespace quilm::test
