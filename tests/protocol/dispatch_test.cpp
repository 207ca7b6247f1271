/*
 * Tests how a received packet is planned before any handler runs: HandlerFor maps a service number
 * to a handler, StatusErrorText maps an error status to a text, and PlanPacket combines a parsed
 * packet's service, status and fields with the user's ID and current room into a PacketPlan of
 * action, handler, error text and notice. Packets are built as the server sends them with
 * ServerPkt, read back with ParsePacket, and in the last test split out of one read by
 * PacketReader. Shared state is reset around each test because some tests change settings such as
 * PrivID and RawViewID.
 */
#include "protocol/dispatch.h"

#include <gtest/gtest.h>

#include "core/shared_state.h"
#include "protocol/wire.h"
#include "tests/protocol/bytes.h"

namespace quilm {
namespace {

using test::Fields;
using test::ServerPkt;

class Dispatch : public ::testing::Test {
 protected:
  // Resetting after each test as well keeps settings changed here from reaching other suites that
  // share the state.
  void SetUp() override { ResetSharedState(); }
  void TearDown() override { ResetSharedState(); }
};

TEST_F(Dispatch, ServiceTable) {
  // Every service not listed maps to Unknown, shown by 0x00, 0x62, 0x99 and 0xFF.
  const std::pair<int, Handler> table[] = {
      {0x01, Handler::LoginReply}, {0x02, Handler::Notice02},    {0x11, Handler::Join},
      {0x12, Handler::Leave},      {0x17, Handler::Invite},      {0x21, Handler::Away},
      {0x25, Handler::Notice25},   {0x41, Handler::Talk},        {0x42, Handler::Emotion},
      {0x43, Handler::Emote},      {0x45, Handler::PM},          {0x47, Handler::GameMsg},
      {0x64, Handler::Notice64},   {0x68, Handler::BuddyStatus}, {0x69, Handler::MailCount},
      {0x7A, Handler::Notice7A},   {0x7C, Handler::EventQA},     {0x80, Handler::Graffiti},
      {0x00, Handler::Unknown},    {0x62, Handler::Unknown},     {0x99, Handler::Unknown},
      {0xFF, Handler::Unknown},
  };
  for (const auto& [service, handler] : table) EXPECT_EQ(HandlerFor(service), handler) << service;
}

TEST_F(Dispatch, StatusErrorTexts) {
  // Statuses between the listed texts (0xFFF0, 0xFFDD, 0xFFE1, 0xFF00) and 0 have no text.
  const std::pair<int, const char*> table[] = {
      {0xFFDE, "Room is full.  Please try another one."},
      {0xFFDF, "Room is private.  You must be invited to join."},
      {0xFFE0, "You cannot join room."},
      {0xFFF1, "The user name is either incorrect or does not exist."},
      {0xFFF2, "The user name is too long."},
      {0xFFF3, "The room name is too long."},
      {0xFFF4, "You are not in room."},
      {0xFFF5, "User isn't online right now."},
      {0xFFF6, "You have exceeded the maximum length of a message.  Try typing something shorter."},
      {0xFFF7, "You can't talk in room."},
      {0xFFF8, "User isn't accepting messages from anyone."},
      {0xFFF9, "You have to be in room to talk there."},
      {0xFFFA, "The room does not exist, please try another one."},
      {0xFFFB, "The room is either incorrect or does not exist."},
      {0xFFFC, "Your request has been refused."},
      {0xFFFD, "There was a communications error.  Please try again."},
      {0xFFFE, "Your request has in incorrect format.  Please try again."},
      {0xFFFF, "General chat error.  Please try again."},
      {0xFFF0, ""},
      {0xFFDD, ""},
      {0xFFE1, ""},
      {0xFF00, ""},
      {0x0000, ""},
  };
  for (const auto& [status, text] : table) EXPECT_EQ(StatusErrorText(status), text) << std::hex << status;
}

TEST_F(Dispatch, StatusDecidesWhatHappens) {
  struct Case {
    const char* name;
    int service;
    int status;
    std::string body;
    Action action;
    Handler handler;
    std::string errorText;
    std::string notice;
  };
  // Status 0x0001 shows the last field as the error only where the service uses it and the field
  // exists; 0x0010 on a join names the current room passed to PlanPacket. An unlisted status
  // dispatches with a notice of the first field and the status in capital hex, so 0x0002 gives
  // "(2)" and 0xFF05 gives "(FF05)". A listed error text is shown whatever the service, even an
  // unknown one, while 0xFFF0 drops the packet.
  const Case cases[] = {
      {"ok talk", SvcTalk, 0x0000, Fields({"r", "u", "hi"}), Action::Dispatch, Handler::Talk, "", ""},
      {"failed PM", SvcPM, 0x0001, Fields({"me", "bob", "not here"}), Action::ShowError, Handler::PM,
       "not here", ""},
      {"failed PM without text", SvcPM, 0x0001, Fields({"me", "bob"}), Action::Dispatch, Handler::PM, "", ""},
      {"failed leave", SvcLeave, 0x0001, Fields({"gone"}), Action::ShowError, Handler::Leave, "gone", ""},
      {"failed notice", SvcNotice02, 0x0001, Fields({"nope"}), Action::ShowError, Handler::Notice02, "nope",
       ""},
      {"failed invite is still an invitation", SvcInvite, 0x0001, Fields({"x"}), Action::Dispatch,
       Handler::Invite, "", ""},
      {"failed join offers a room", SvcJoin, 0x0001, Fields({"Go there?", "Lobby:2"}), Action::RoomOffer,
       Handler::Join, "", ""},
      {"already in", SvcJoin, 0x0010, Fields({"a"}), Action::AlreadyIn, Handler::Join, "",
       "*** You are already in Lobby:1\r\n"},
      {"room full", SvcJoin, 0xFFDE, "", Action::ShowError, Handler::Join,
       "Room is full.  Please try another one.", ""},
      {"general error", SvcTalk, 0xFFFF, "", Action::ShowError, Handler::Talk,
       "General chat error.  Please try again.", ""},
      {"ignored status", SvcTalk, 0xFFF0, Fields({"x"}), Action::Drop, Handler::Talk, "", ""},
      {"unlisted status shows F1", SvcTalk, 0x0002, Fields({"hello", "b"}), Action::Dispatch, Handler::Talk,
       "", "hello (2)\r\n"},
      {"unlisted error status", SvcAway, 0xFF05, Fields({"odd"}), Action::Dispatch, Handler::Away, "",
       "odd (FF05)\r\n"},
      {"unlisted status, empty F1", SvcTalk, 0xFFE1, "", Action::Dispatch, Handler::Talk, "", " (FFE1)\r\n"},
      {"unknown service", 0x99, 0x0000, "x", Action::Drop, Handler::Unknown, "", ""},
      {"unknown service with error", 0x99, 0xFFDF, "", Action::ShowError, Handler::Unknown,
       "Room is private.  You must be invited to join.", ""},
      {"emotion code turns talk into emotion", SvcTalk, 0x0000, Fields({"r", "u", "\x1B[*mhugs"}),
       Action::Dispatch, Handler::Emotion, "", ""},
  };
  for (const auto& c : cases) {
    // Every case plans as user "me" in room "Lobby:1".
    const PacketPlan plan = PlanPacket(ParsePacket(ServerPkt(c.service, c.status, c.body)), "me", "Lobby:1");
    EXPECT_EQ(plan.action, c.action) << c.name;
    EXPECT_EQ(plan.handler, c.handler) << c.name;
    EXPECT_EQ(plan.errorText, c.errorText) << c.name;
    EXPECT_EQ(plan.notice, c.notice) << c.name;
  }
  // A packet the line-end rules drop is dropped whatever its status.
  const PacketPlan dropped =
      PlanPacket(ParsePacket(ServerPkt(SvcJoin, 0xFFDE, std::string(21, '\r'))), "me", "Lobby:1");
  EXPECT_EQ(dropped.action, Action::Drop);
  // A dropped packet has no notice, so nothing is shown.
  EXPECT_EQ(dropped.notice, "");
}

TEST_F(Dispatch, PrivilegedIDsSeeUnknownPacketsRaw) {
  // The body holds a byte 00 between "a" and "b".
  const std::string packet = ServerPkt(0x99, 0, std::string("a\0b", 3));
  const ParsedPacket parsed = ParsePacket(packet);
  TheSettings().PrivID = "second1";
  // The first ID in the table matches only in its exact case, while the ID in PrivID matches in
  // any case; every other ID drops unknown packets.
  const std::pair<const char*, Action> table[] = {
      {"Orvan_KMarrow", Action::ShowRaw}, {"orvan_kmarrow", Action::Drop}, {"Second1", Action::ShowRaw},
      {"second1", Action::ShowRaw},       {"someone", Action::Drop},       {"", Action::Drop},
  };
  for (const auto& [id, action] : table) EXPECT_EQ(PlanPacket(parsed, id, "r").action, action) << id;
  // The byte 00 of the body is shown as "*".
  EXPECT_EQ(RawPacketText(parsed),
            "YCHT**\x01}***\x99***\x03"
            "a*b");

  // The IDs are settings; an empty one names nobody.
  TheSettings().PrivID = "";
  TheSettings().RawViewID = "boss";
  // With PrivID empty, only RawViewID decides, and an empty ID never sees raw packets.
  EXPECT_FALSE(SeesRawPackets(""));
  EXPECT_FALSE(SeesRawPackets("second1"));
  EXPECT_TRUE(SeesRawPackets("boss"));
  TheSettings().RawViewID = "";
  EXPECT_FALSE(SeesRawPackets(""));
}

TEST_F(Dispatch, ErrorLineAndLinkMessage) {
  const std::string text = StatusErrorText(0xFFDE);
  // ErrorLine puts "**** " before the text, and the link message adds "MS" before that line.
  EXPECT_EQ(ErrorLine(text), "**** Room is full.  Please try another one.");
  EXPECT_EQ(ErrorLinkMessage(text), "MS**** Room is full.  Please try another one.");
}

TEST_F(Dispatch, OneReadOfTwoPacketsIsHandledInOrder) {
  // Two packets joined in one buffer come out of one Feed in the order they were sent.
  const std::string read = ServerPkt(SvcJoin, 0xFFDE, "") + ServerPkt(SvcTalk, 0, Fields({"r", "amy", "yo"}));
  PacketReader reader;
  std::vector<PacketPlan> plans;
  for (const auto& p : reader.Feed(read)) plans.push_back(PlanPacket(ParsePacket(p), "me", "r"));
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0].action, Action::ShowError);
  EXPECT_EQ(plans[1].action, Action::Dispatch);
  EXPECT_EQ(plans[1].handler, Handler::Talk);
}

}  // namespace
}  // namespace quilm
