#include "protocol/room.h"

#include "core/options.h"
#include "core/strings.h"
#include "tests/protocol/rules_fixture.h"

namespace quilm {
namespace {

using test::Received;

// The window's answer for a room list holding `entries`.
std::function<bool(std::string_view)> ListedIn(RosterTexts entries) {
  return [entries = std::move(entries)](std::string_view name) { return VUser(entries, name); };
}

std::string S(int n) {
  return StyleCode(n);
}

// A room user list as the server writes it: items separated by 01, attributes after 02.
const std::string kMeAnnBob =
    "me\x02"
    "A\x01"
    "Ann\x02"
    "B\x01"
    "Bob";

class Room : public test::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    counts_.FreeAll();
  }
  RoomPlan Join(std::string_view f3, std::string_view list, std::string_view f4 = "") {
    return RoomService(Received(SvcJoin, {"Music", "Tunes", f3, f4, list, "", "cam"}), context_, run_,
                       counts_);
  }
  RunState run_;
  LineCounts counts_;
  RoomContext context_;
};

TEST_F(Room, LoginReply) {
  using Outcome = LoginPlan::Outcome;
  const LoginPlan refused = LoginReply(Received(SvcLogin, {"Bad cookie"}), "me", true);
  EXPECT_EQ(refused.outcome, Outcome::Refused);
  EXPECT_EQ(refused.values.text, "Bad cookie");
  EXPECT_EQ(TheSession().OwnID, "me");

  const LoginPlan ok = LoginReply(Received(SvcLogin, {"ME", "darn,heck", "", "a,b"}), "me", true);
  EXPECT_EQ(ok.outcome, Outcome::Accepted);
  EXPECT_EQ(TheSession().OwnID, "ME");
  EXPECT_EQ(ok.aliasToAdd, "me");
  EXPECT_EQ(TheSession().BadWords, "darn,heck,");
  EXPECT_EQ(ok.joinBody, "Lobby");
  // Emotion verbs replace the list only when F4 + "," has a comma at position 5 or later.
  const std::pair<const char*, bool> table[] = {
      {"a,b", false}, {"abcd,x", true}, {"a,b,c", true}, {"", false}};
  for (const auto& [verbs, replace] : table) {
    const LoginPlan p = LoginReply(Received(SvcLogin, {"me", "w", "", verbs}), "me", true);
    EXPECT_EQ(p.replaceEmotions, replace) << verbs;
  }
  EXPECT_EQ(LoginReply(Received(SvcLogin, {"me", "w", "", "a,,bcde"}), "me", true).emotions,
            (std::vector<std::string>{"a", "bcde"}));
}

// The server may change the letter case of the alias sent, nothing else; and once logged in,
// no reply logs in again.
TEST_F(Room, LoginReplyTakesOnlyTheAliasSent) {
  using Outcome = LoginPlan::Outcome;
  struct Row {
    const char* sent;
    const char* replied;
    Outcome outcome;
    const char* ownId;  // afterwards (it was "before")
  };
  const Row rows[] = {
      {"demo", "demo", Outcome::Accepted, "demo"},          {"demo", "DeMo", Outcome::Accepted, "DeMo"},
      {"demo", "Hostile Room", Outcome::Foreign, "before"}, {"demo", "", Outcome::Foreign, "before"},
      {"demo", "demo2", Outcome::Foreign, "before"},
  };
  for (const Row& row : rows) {
    TheSession().OwnID = "before";
    TheSession().BadWords.clear();
    const LoginPlan plan = LoginReply(Received(SvcLogin, {row.replied, "w", "", ""}), row.sent, true);
    EXPECT_EQ(plan.outcome, row.outcome) << row.replied;
    EXPECT_EQ(TheSession().OwnID, row.ownId) << row.replied;
    if (row.outcome == Outcome::Foreign) {
      EXPECT_TRUE(plan.joinBody.empty());
      EXPECT_TRUE(TheSession().BadWords.empty());
      EXPECT_NE(plan.values.text.find("\"" + std::string(row.replied) + "\""), std::string::npos)
          << plan.values.text;
    }
  }
  // A reply in the middle of the session, of any kind, does nothing.
  for (const char* replied : {"demo", "Hostile Room"}) {
    TheSession().OwnID = "demo";
    const LoginPlan later = LoginReply(Received(SvcLogin, {replied, "w", "", "a,b,c,d"}), "demo", false);
    EXPECT_EQ(later.outcome, Outcome::Ignored);
    EXPECT_TRUE(later.joinBody.empty());
    EXPECT_TRUE(later.values.text.empty());
    EXPECT_EQ(TheSession().OwnID, "demo");
  }
}

TEST_F(Room, TheLinkedProgramIsSentOnlyTheAttributesItKnows) {
  // An attribute "X" would read as the message that empties the plug-in's list.
  TheSettings().OptD = 0x8;
  const RoomPlan plan = Join("abcd",
                             "me\x02"
                             "A\x01"
                             "Xena\x02"
                             "X\x01"
                             "Cam\x02"
                             "1\x01"
                             "Ann\x02"
                             "B\x01"
                             "Bob");
  EXPECT_EQ(plan.immediateLinks,
            (std::vector<std::string>{"EWXcam", "EW0Xena", "EW1Cam", "EW0Ann", "EW0Bob"}));
}

TEST_F(Room, OwnEntry) {
  TheSettings().OptD = 0x8;
  const RoomPlan plan = Join("abcd", kMeAnnBob);
  EXPECT_TRUE(plan.ownEntry);
  EXPECT_TRUE(plan.rebuild);
  EXPECT_TRUE(plan.arrival);
  EXPECT_EQ(TheSession().RoomName, "Music");
  EXPECT_EQ(TheSession().RoomTopic, "Tunes");
  ASSERT_EQ(plan.adds.size(), 2u);
  EXPECT_EQ(plan.adds[0].name, "Ann");
  EXPECT_EQ(plan.adds[1].name, "Bob");
  EXPECT_EQ(plan.immediateLinks, (std::vector<std::string>{"EWXcam", "EW0Ann", "EW0Bob"}));
  EXPECT_EQ(plan.values.linkMessage,
            "RMMusic\x01Tunes\x01"
            "Ann\x02"
            "B,Bob");
  EXPECT_EQ(plan.values.soundSlot, 2);
  EXPECT_TRUE(plan.values.displayLine.empty());
  EXPECT_FALSE(plan.event);
  EXPECT_EQ(plan.voiceMarker, "0");
  // The entered users are registered for the repeat counter.
  EXPECT_EQ(counts_.UserLinC("Ann", "x", 1), 1);
}

TEST_F(Room, LinkedProgramLosesOnlyTheOwnEntry) {
  TheSession().OwnID = "bob";
  const RoomPlan plan = Join("abcd",
                             "bobby\x01"
                             "BOB\x02"
                             "X\x01"
                             "ann");
  EXPECT_EQ(plan.values.linkMessage,
            "RMMusic\x01Tunes\x01"
            "bobby,ann");
}

TEST_F(Room, AHugeRoomListIsReadInOnePass) {
  // A server can list tens of thousands of distinct names of one length in a body; each name is
  // checked against those already listed, which must not cost a pass over all of them.
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string list = "me";
  int names = 0;
  for (int i = 0; i < 36 * 36 * 36 && list.size() < 60000; ++i, ++names)
    list += std::string("\x01") + digits[i / 1296] + digits[i / 36 % 36] + digits[i % 36];
  // (bench/room_bench measures how the cost grows with the list.)
  const RoomPlan plan = Join("abcd", list);
  EXPECT_EQ(plan.adds.size(), static_cast<size_t>(names));
  // A name already listed in another letter case is still left out.
  context_.listed = ListedIn({"me", "00a"});
  EXPECT_TRUE(Join("", "00A").adds.empty());
}

TEST_F(Room, ShortOrRepeatedReplies) {
  const RoomPlan shortReply = Join("abc", kMeAnnBob);
  EXPECT_TRUE(shortReply.ended);
  EXPECT_EQ(TheSession().RoomName, "Lobby");
  EXPECT_EQ(run_.lastSpeaker, "");
  Join("abcd", kMeAnnBob);
  context_.voiceMarkerZero = false;
  EXPECT_TRUE(Join("abcd", kMeAnnBob).ended);
}

TEST_F(Room, VoiceAndEventRooms) {
  const RoomPlan voice = Join("x.vc=1&.rmspace=R1&.vcauth=V2&y", kMeAnnBob, "chEvent");
  EXPECT_TRUE(voice.voiceRoom);
  EXPECT_EQ(voice.voiceMarker, "2");
  EXPECT_EQ(TheSession().VoiceAuth, "R1\x01V2");
  EXPECT_TRUE(voice.event);
  EXPECT_EQ(voice.eventId, "chEvent");
  context_.voiceLock = true;
  const RoomPlan locked = Join(".vc=1&.vcauth=V", kMeAnnBob);
  EXPECT_EQ(locked.voiceMarker, "1");
  EXPECT_FALSE(locked.voiceRoom);
}

TEST_F(Room, UsersEntering) {
  context_.listed = ListedIn({"me", "Ann"});
  RoomPlan enter = Join("",
                        "Cy\x02"
                        "Z");
  EXPECT_FALSE(enter.ownEntry);
  ASSERT_EQ(enter.adds.size(), 1u);
  EXPECT_EQ(enter.values.speaker, "Cy");
  EXPECT_EQ(enter.values.displayLine, S(1) + "Cy" + S(6) + " enters.");
  EXPECT_EQ(enter.values.linkMessage, "ENCy");
  EXPECT_EQ(enter.values.soundSlot, 3);
  // Already listed (any case): no second entry.
  EXPECT_TRUE(Join("", "ANN").adds.empty());
  // Ignored users are struck through, or left out with "remove ignored users".
  IgnoreU("Dee", NameListOp::Add);
  const RoomPlan struck = Join("", "Dee");
  ASSERT_EQ(struck.adds.size(), 1u);
  EXPECT_TRUE(struck.adds[0].strike);
  EXPECT_EQ(struck.adds[0].icon, IconChoice::At(91));
  TheSettings().OptD = 0x10;
  const RoomPlan hidden = Join("", "Dee");
  EXPECT_TRUE(hidden.adds.empty());
  EXPECT_EQ(hidden.leftOut, std::vector<std::string>{"Dee"});
  // Movement hidden: no line, the list still changes.
  TheSettings().OptA = 0x2;
  const RoomPlan quiet = Join("", "Eve");
  EXPECT_TRUE(quiet.values.displayLine.empty());
  EXPECT_EQ(quiet.adds.size(), 1u);
  EXPECT_EQ(quiet.values.linkMessage, "ENEve");
}

TEST_F(Room, EntryMarks) {
  HiLite("Ann", NameListOp::Add);
  TheSession().FollowedUser = "BOB";
  const RoomPlan plan = Join("abcd", kMeAnnBob);
  ASSERT_EQ(plan.adds.size(), 2u);
  EXPECT_TRUE(plan.adds[0].bold);
  EXPECT_EQ(plan.adds[0].icon, IconChoice::At(90));
  EXPECT_TRUE(plan.adds[1].underline);
  EXPECT_EQ(plan.adds[1].icon, IconChoice::At(89));
}

TEST_F(Room, AlreadyIn) {
  const ParsedPacket packet = Received(SvcJoin, {"", "", "", "", "", kMeAnnBob, "", "cam"}, 0x10);
  TheSettings().OptD = 0x8;
  const RoomPlan plan = AlreadyIn(packet, context_, run_, counts_);
  EXPECT_TRUE(plan.rebuild);
  EXPECT_EQ(plan.adds.size(), 2u);
  EXPECT_EQ(plan.immediateLinks.front(), "EWXcam");
  EXPECT_FALSE(plan.arrival);
  EXPECT_TRUE(plan.values.linkMessage.empty());
  context_.voiceLock = true;
  EXPECT_TRUE(AlreadyIn(packet, context_, run_, counts_).arrival);
}

// The "already in" reply brings the room's facts as a join does, from F4: the voice-room
// marker and VoiceAuth (unless the voice lock holds them), and the event room's "Ask" button.
TEST_F(Room, AlreadyInSetsTheVoiceAndEventFacts) {
  const std::string voice = ".rmspace=R7&.vc=1&.vcauth=V9";
  const struct {
    std::string f4;
    bool lock;
    std::string marker;
    std::string auth;
    bool event;
  } cases[] = {
      {voice, false, std::to_string(voice.find(".vc=1") + 1), "R7\x01V9", false},
      {".rmspace=0&.vc=0", false, "0", "", false},
      {"ch/stage", false, "0", "", true},
      {voice, true, "", "", false},  // the lock keeps the marker and the values
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.f4);
    TheSession().VoiceAuth = "";
    context_.voiceLock = c.lock;
    const RoomPlan plan = AlreadyIn(Received(SvcJoin, {"", "", "", c.f4, "", kMeAnnBob, "", ""}, 0x10),
                                    context_, run_, counts_);
    EXPECT_TRUE(plan.alreadyIn);
    EXPECT_EQ(plan.voiceMarker, c.marker);
    EXPECT_EQ(plan.voiceRoom, c.marker != "" && c.marker != "0");
    EXPECT_EQ(TheSession().VoiceAuth, c.auth);
    EXPECT_EQ(plan.event, c.event);
  }
}

// Names with bytes of 128 and more come encoded for the wire; the room list, the leave, the away
// notice and the own ID all hold them decoded, as the lines of talk show them.
TEST_F(Room, NamesAreDecodedWhereverTheyAreCompared) {
  const std::string wire = "J\xC3\xB6rg";  // "Jörg" on the wire
  const std::string name = "J\xF6rg";
  const RoomPlan plan = Join("abcd", "me\x01" + wire +
                                         "\x02"
                                         "A");
  ASSERT_EQ(plan.adds.size(), 1u);
  EXPECT_EQ(plan.adds[0].name, name);
  EXPECT_EQ(UserLeaves(Received(SvcLeave, {"Music", wire}), run_, counts_).removeExact, name);
  const AwayPlan away = AwayNotice(Received(SvcAway, {wire, "", "2", ""}), false);
  EXPECT_EQ(away.name, name);
  EXPECT_EQ(away.ensureInList, name);
  (void)LoginReply(Received(SvcLogin, {wire, "bad,words", "", "smile"}), name, true);
  EXPECT_EQ(TheSession().OwnID, name);
}

TEST_F(Room, Leaving) {
  counts_.UserLinC("Bob", "", 9);
  counts_.UserLinC("Bob", "x", 1);
  TheSession().FollowedUser = "bob";
  const LeavePlan plan = UserLeaves(Received(SvcLeave, {"Music", "Bob"}), run_, counts_);
  EXPECT_EQ(plan.values.displayLine, S(1) + "Bob" + S(7) + " leaves.");
  EXPECT_EQ(plan.values.linkMessage, "LVBob");
  EXPECT_EQ(plan.removeExact, "Bob");
  EXPECT_EQ(plan.followUser, "Bob");
  EXPECT_EQ(counts_.UserLinC("Bob", "x", 1), 0);
  TheSession().FollowedUser = "carol";
  EXPECT_EQ(UserLeaves(Received(SvcLeave, {"Music", "Bob"}), run_, counts_).followUser, "");
}

TEST_F(Room, Invitations) {
  const auto plan = Invitation(Received(SvcInvite, {"Come along", "Jazz", "Ann"}));
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->question, "Come along");
  EXPECT_EQ(plan->room, "Jazz");
  EXPECT_EQ(plan->values.text, "Invitation from Ann to join Jazz");
  EXPECT_EQ(plan->values.linkMessage, "IVAnn\x01Jazz");
  EXPECT_EQ(plan->values.soundSlot, 6);
  EXPECT_FALSE(Invitation(Received(SvcInvite, {"Come", "Lobby", "Ann"})).has_value());
  EXPECT_FALSE(Invitation(Received(SvcInvite, {"Come", "Jazz", "me"})).has_value());
  TheSettings().OptA = 0x100;
  EXPECT_FALSE(Invitation(Received(SvcInvite, {"Come", "Jazz", "Ann"})).has_value());
}

TEST_F(Room, AwayAndBack) {
  const AwayPlan away = AwayNotice(Received(SvcAway, {"Ann", "", "7", ""}), false);
  EXPECT_EQ(away.values.displayLine, S(1) + "Ann" + S(0) + " is away. (" + S(2) + "On Vacation" + S(0) + ")");
  EXPECT_EQ(away.mark.icon, IconChoice::At(98));
  EXPECT_EQ(away.mark.italic, true);
  EXPECT_EQ(away.ensureInList, "Ann");
  // A code is read as a number and rounded to a whole one; one far out of range is a custom code.
  const std::pair<const char*, int> icons[] = {{"1", 92},  {"4", 93},     {"8", 95},
                                               {"11", 92}, {"42", 92},    {"2.6", 96},
                                               {"-3", 92}, {"1e300", 92}, {"4294967298", 92}};
  for (const auto& [code, icon] : icons)
    EXPECT_EQ(AwayNotice(Received(SvcAway, {"Ann", "", code, "x"}), false).mark.icon, IconChoice::At(icon));

  const AwayPlan back = AwayNotice(Received(SvcAway, {"Ann", "", "0", ""}), true);
  EXPECT_EQ(back.values.displayLine, S(1) + "Ann" + S(0) + " is back!");
  EXPECT_EQ(back.mark.italic, false);
  EXPECT_EQ(back.mark.icon, IconChoice::At(85));
  EXPECT_TRUE(back.refreshOwnAvatar);

  IgnoreU("Ann", NameListOp::Add);
  EXPECT_FALSE(AwayNotice(Received(SvcAway, {"Ann", "", "2", "x"}), false).touchEntry);
  TheSettings().OptA = 0x1;
  EXPECT_TRUE(AwayNotice(Received(SvcAway, {"Cy", "", "2", "x"}), false).values.displayLine.empty());
}

TEST_F(Room, GuestListDropsTheRoomMessage) {
  // The own entry's speaker is the list text, so the guest filter drops its "RM" message.
  TheSettings().OptC = 0x800;
  const RoomPlan plan = Join("abcd",
                             "me\x02"
                             "A\x01"
                             "x.guest");
  FinishContext context;
  const FinishResult r = FinishPacket(plan.values, run_, counts_, context);
  EXPECT_TRUE(r.dropped);
  EXPECT_TRUE(r.link.empty());
  EXPECT_TRUE(plan.arrival);
}

TEST_F(Room, RoomOffers) {
  const struct {
    long optB;
    const char* room;
    bool ask;
    const char* join;
  } cases[] = {
      {0, "Den", true, "Den"},
      {optB::kIgnoreRoomFull, "Den", false, ""},
      {optB::kIgnoreRoomFull | optB::kRoomFullNext, "Den", false, "Den"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    TheSettings().OptB = c.optB;
    const RoomOfferPlan plan = RoomOffer(Received(SvcJoin, {"Try Den?", c.room}, 1));
    EXPECT_EQ(plan.ask, c.ask);
    EXPECT_EQ(plan.question, c.ask ? "Try Den?" : "");
    EXPECT_EQ(plan.joinRoom, c.join);
  }
}

}  // namespace
}  // namespace quilm
