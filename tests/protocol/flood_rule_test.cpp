// The flood rule counts what users say: talk, emote and emotion lines, and rumour lines, which
// show as talk. The service's notices of a user's comings, goings, away and buddy state, game
// lines, invitations and private messages never lengthen a run; a user's own entry or exit ends
// his. A user taken off the ignore list starts afresh.
#include "core/options.h"
#include "protocol/chat_lines.h"
#include "protocol/notices.h"
#include "protocol/private_messages.h"
#include "protocol/room.h"
#include "tests/protocol/rules_fixture.h"

namespace quilm {
namespace {

using test::Received;

enum class Kind { Talk, Emote, Emotion, Rumour, Enter, Leave, Away, Back, Buddy, Invite, Game, PM };

class FloodRule : public test::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    TheSettings().OptB = optB::kAutoIgnore;  // private messages go to the main transcript
    TheSettings().FloodLines = 5;
    TheSettings().FloodSecs = 0;
    context_.patternFile = PathOf("IggyFilt.txt");
    Restart();
  }
  void Restart() {
    run_ = {};
    counts_.FreeAll();
    TheSettings().IgnoreList.clear();
    for (const char* user : {"bob", "carl"}) counts_.UserLinC(user, "", 9);
  }

  // One line of a kind from `who`, through its handler and the finishing step. Each text is new,
  // so that the repeat rule stays out of it.
  FinishResult Line(Kind kind, const std::string& who) {
    const std::string text = "line " + std::to_string(++lines_);
    PacketValues v;
    switch (kind) {
      case Kind::Talk:
        v = *TalkLine(Received(SvcTalk, {"Lobby", who, text}), run_);
        break;
      case Kind::Emote:
        v = EmoteLine(Received(SvcEmote, {"Lobby", who, text}), run_);
        break;
      case Kind::Emotion:
        v = EmotionLine(Received(SvcEmotion, {"Lobby", who, text}), run_);
        break;
      case Kind::Rumour:
        v = Graffiti(Received(SvcGraffiti, {"Lobby", who, "A", text}), true, false, run_).values;
        break;
      case Kind::Enter:
        v = RoomService(Received(SvcJoin, {"Lobby", "Topic", "", "", who, "", ""}), RoomContext{}, run_,
                        counts_)
                .values;
        break;
      case Kind::Leave:
        v = UserLeaves(Received(SvcLeave, {"Lobby", who}), run_, counts_).values;
        break;
      case Kind::Away:
        v = AwayNotice(Received(SvcAway, {who, "", "2", text}), false).values;
        break;
      case Kind::Back:
        v = AwayNotice(Received(SvcAway, {who, "", "0", ""}), false).values;
        break;
      case Kind::Buddy:
        v = BuddyStatus(Received(SvcBuddyStatus, {"1", who, "2"})).values;
        break;
      case Kind::Invite:
        v = Invitation(Received(SvcInvite, {"Come along", "Jazz", who}))->values;
        break;
      case Kind::Game:
        v = GameLine(Received(SvcGameMsg, {who, text}));
        break;
      case Kind::PM:
        v = PrivateMessage(Received(SvcPM, {who, "me", text}), PMContext{}).values;
        break;
    }
    return FinishPacket(std::move(v), run_, counts_, context_);
  }
  static bool Ignores(const FinishResult& r, const std::string& who) {
    for (const IgnoreOutcome& outcome : r.ignores)
      if (outcome.link == "I1" + who) return true;
    return false;
  }
  // bob talks `n` lines, none of which may get him ignored.
  void BobTalks(int n) {
    for (int i = 0; i < n; ++i) ASSERT_FALSE(Ignores(Line(Kind::Talk, "bob"), "bob")) << i;
  }

  RunState run_;
  LineCounts counts_;
  FinishContext context_;
  int lines_ = 0;
};

TEST_F(FloodRule, CountsWhatUsersSayPerKindOfLine) {
  const struct {
    const char* name;
    Kind kind;
    bool said;         // counts towards the run of its speaker, and breaks anybody else's
    bool comesOrGoes;  // ends its user's own run
  } kinds[] = {
      {"talk", Kind::Talk, true, false},       {"emote", Kind::Emote, true, false},
      {"emotion", Kind::Emotion, true, false}, {"rumour", Kind::Rumour, true, false},
      {"enters", Kind::Enter, false, true},    {"leaves", Kind::Leave, false, true},
      {"away", Kind::Away, false, false},      {"back", Kind::Back, false, false},
      {"buddy", Kind::Buddy, false, false},    {"invitation", Kind::Invite, false, false},
      {"game", Kind::Game, false, false},      {"private", Kind::PM, false, false},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    // bob's own line of that kind after four he said: the fifth in a row only when he said it.
    Restart();
    BobTalks(4);
    EXPECT_EQ(Ignores(Line(k.kind, "bob"), "bob"), k.said);
    if (!k.said) {
      // A notice does not lengthen his run; only his coming or going ends it.
      EXPECT_EQ(Ignores(Line(Kind::Talk, "bob"), "bob"), !k.comesOrGoes);
    }
    // carl's line of that kind between bob's: only a line carl said breaks bob's run.
    Restart();
    BobTalks(4);
    const FinishResult carls = Line(k.kind, "carl");
    EXPECT_TRUE(carls.ignores.empty());
    EXPECT_EQ(Ignores(Line(Kind::Talk, "bob"), "bob"), !k.said);
  }
}

// What a day of use brought: nobody here floods, and nobody is ignored.
TEST_F(FloodRule, OrdinaryUsersAndBuddiesAreNotIgnored) {
  // A user restarts his client and says hello: he leaves and enters, his buddy state and his
  // availability come and go.
  for (const Kind kind :
       {Kind::Talk, Kind::Leave, Kind::Buddy, Kind::Enter, Kind::Buddy, Kind::Back, Kind::Talk, Kind::Talk})
    EXPECT_FALSE(Ignores(Line(kind, "bob"), "bob"));
  // A buddy performs four emotions and changes rooms (he leaves, and later comes back).
  Restart();
  for (const Kind kind :
       {Kind::Emotion, Kind::Emotion, Kind::Emotion, Kind::Emotion, Kind::Leave, Kind::Enter, Kind::Away})
    EXPECT_FALSE(Ignores(Line(kind, "bob"), "bob"));
  EXPECT_FALSE(IsIgnored("bob"));
}

// The repeat rule ignores the user who repeats himself, also with a notice, whose user is not the
// one whose run it is.
TEST_F(FloodRule, ARepeatIgnoresTheUserWhoRepeats) {
  TheSettings().RepeatLines = 2;
  Line(Kind::Talk, "dee");
  EXPECT_TRUE(Line(Kind::Back, "carl").ignores.empty());
  const FinishResult again = Line(Kind::Back, "carl");
  EXPECT_TRUE(Ignores(again, "carl"));
  EXPECT_EQ(again.ignores.size(), 1u);
  EXPECT_FALSE(IsIgnored("dee"));
}

// Taken off the ignore list, a user's next line is not the one past the limit: neither his run
// nor his count of identical lines holds what got him ignored.
TEST_F(FloodRule, TakenOffTheIgnoreListStartsAfresh) {
  BobTalks(4);
  ASSERT_TRUE(Ignores(Line(Kind::Talk, "bob"), "bob"));
  IgnoreU("bob", NameListOp::Remove);
  Forgive(run_, counts_, "BOB");
  BobTalks(4);
  EXPECT_TRUE(Ignores(Line(Kind::Talk, "bob"), "bob"));

  // The repeat rule: the same line a fourth time, then once more after the removal.
  Restart();
  TheSettings().FloodLines = 50;
  const auto buy = [&] {
    return FinishPacket(*TalkLine(Received(SvcTalk, {"Lobby", "bob", "buy"}), run_), run_, counts_, context_);
  };
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(buy().ignores.empty());
  ASSERT_TRUE(Ignores(buy(), "bob"));
  IgnoreU("bob", NameListOp::Remove);
  Forgive(run_, counts_, "bob");
  EXPECT_TRUE(buy().ignores.empty());

  // Only the users taken off start afresh: another user's run and counts stand.
  Restart();
  TheSettings().FloodLines = 5;
  BobTalks(4);
  Forgive(run_, counts_, "carl");
  EXPECT_TRUE(Ignores(Line(Kind::Talk, "bob"), "bob"));
}

}  // namespace
}  // namespace quilm
