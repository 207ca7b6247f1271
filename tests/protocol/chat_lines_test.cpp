/*
 * Tests the handlers that turn received chat packets into PacketValues (talk, emotion, emote, game
 * lines and several kinds of notice) and FinishPacket, which decides what is shown, what link
 * message is forwarded, who is put in the user list, which avatar changes and whether the line is
 * dropped and its speaker auto-ignored. The fixture keeps one RunState and one LineCounts across
 * the calls of a test, so the speaker run, flood and repeat rules see lines in the order the test
 * sends them. Filters are switched on through Settings bits and by writing the pattern file the
 * FinishContext names.
 */
#include "protocol/chat_lines.h"

#include "core/options.h"
#include "core/strings.h"
#include "protocol/dispatch.h"
#include "protocol/private_messages.h"
#include "tests/protocol/rules_fixture.h"

namespace quilm {
namespace {

using test::E;
using test::Received;

// Expected display strings are built from the same style codes the handlers insert, so a test
// compares bytes and not rendered text.
std::string S(int n) {
  return StyleCode(n);
}

class ChatLines : public test::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    // Repeat counts start empty for every test, so counts from an earlier line never trigger the
    // repeat rule.
    counts_.FreeAll();
    // Most tests never write this file; a missing pattern file matches nothing, so pattern
    // auto-ignore only acts where a test writes it.
    context_.patternFile = PathOf("IggyFilt.txt");
  }
  // A talk line from a user through its handler and the finishing step.
  FinishResult Talk(std::string_view speaker, std::string_view text, std::string_view tags = "") {
    // Fields in order: room, speaker, text, tag block; every call shares run_, so consecutive Talk
    // calls form one speaker's run.
    auto v = TalkLine(Received(SvcTalk, {"Lobby", speaker, text, tags}), run_);
    EXPECT_TRUE(v.has_value());
    return FinishPacket(*v, run_, counts_, context_);
  }
  RunState run_;
  LineCounts counts_;
  FinishContext context_;
};

TEST_F(ChatLines, TalkDisplay) {
  const FinishResult r = Talk("Bob", "hello");
  const std::string prefix = S(1) + "Bob" + S(0) + " says, ";
  // The speaker takes style 1, the quoted text style 2, each followed by a reset to style 0, and
  // the finishing step ends the line with CR LF.
  EXPECT_EQ(r.shown, prefix + "\"" + S(2) + "hello" + S(0) + "\"\r\n");
  // The link message is "SY", the speaker, byte 01 and the text.
  EXPECT_EQ(r.link, "SYBob\x01hello");
  EXPECT_EQ(r.ensureInList, "Bob");
  // "me" is the fixture's own ID, so its lines read "You say" with no name and no style 1.
  EXPECT_EQ(Talk("me", "hi").shown, "You say, \"" + S(2) + "hi" + S(0) + "\"\r\n");
  // A highlighted speaker's name takes style 9.
  HiLite("Bob", NameListOp::Add);
  // Only the leading bytes are compared, so the rest of the line may keep its usual form.
  EXPECT_EQ(Left(Talk("Bob", "x").shown, Len(S(9))), S(9));
}

TEST_F(ChatLines, MultiLineTalk) {
  const auto v = TalkLine(Received(SvcTalk, {"Lobby", "Bob", "one\rtwo"}), run_);
  const std::string prefix = S(1) + "Bob" + S(0) + " says, ";
  // A CR in the text splits it into two display lines, each with the full prefix; the first ends
  // at its closing quote without a style reset, and the last has no CR LF because the finishing
  // step adds it.
  EXPECT_EQ(v->displayLine, prefix + "\"" + S(2) + "one\"\r\n" + prefix + "\"" + S(2) + "two" + S(0) + "\"");
  // Hidden when multi-line chat is ignored; the run still counts the line.
  TheSettings().OptA = 0x80;
  const auto hidden = TalkLine(Received(SvcTalk, {"Lobby", "Bob", "one\rtwo"}), run_);
  EXPECT_TRUE(hidden->displayLine.empty());
  EXPECT_TRUE(hidden->linkMessage.empty());
  EXPECT_EQ(run_.speakerRun, 1);
}

TEST_F(ChatLines, NoticesAndBlankTalk) {
  // An empty speaker turns the line into a notice whose link message is "MS" followed by its text.
  const auto notice = TalkLine(Received(SvcTalk, {"Lobby", "", "x"}), run_);
  EXPECT_TRUE(notice->speaker.empty());
  EXPECT_EQ(notice->linkMessage, "MS" + notice->text);
  // Decoding turns the separators of the body into bytes 00.
  EXPECT_EQ(FinishPacket(*notice, run_, counts_, context_).shown, std::string("Lobby\0\0x\r\n", 10));
  // Text made only of spaces yields no values at all, and afterwards the run holds no last
  // speaker.
  EXPECT_FALSE(TalkLine(Received(SvcTalk, {"Lobby", "Bob", "   "}), run_).has_value());
  EXPECT_EQ(run_.lastSpeaker, "");
  const PacketValues emoteNotice = EmoteLine(Received(SvcEmote, {"Lobby", "", "x"}), run_);
  EXPECT_EQ(emoteNotice.linkMessage, "MS" + emoteNotice.text);
}

TEST_F(ChatLines, EmotionsAndEmotes) {
  const PacketValues emotion =
      EmotionLine(Received(SvcEmotion, {"Lobby", "Bob", "waves at " + S(1) + "ME"}), run_);
  // "ME" in an emotion becomes "you"; the speaker takes style 1 and the action style 4, and the
  // link message starts "EM".
  EXPECT_EQ(emotion.displayLine, S(1) + "Bob " + S(4) + "waves at you");
  EXPECT_EQ(emotion.linkMessage, "EMBob\x01waves at you");
  // An emotion never touches the user list or the speaker's icon.
  const FinishResult shown = FinishPacket(emotion, run_, counts_, context_);
  EXPECT_TRUE(shown.ensureInList.empty());
  EXPECT_FALSE(shown.avatar.has_value());

  const PacketValues emote = EmoteLine(Received(SvcEmote, {"Lobby", "Bob", "grins\rand runs"}), run_);
  // Each line of a multi-line emote repeats the speaker in style 1, but the space after the name
  // moves behind the style 3 code from the second line on.
  EXPECT_EQ(emote.displayLine, S(1) + "Bob " + S(3) + "grins\r\n" + S(1) + "Bob" + S(3) + " and runs");
  EXPECT_EQ(Left(emote.linkMessage, 5), "ETBob");
  // Unlike an emotion, an emote puts its speaker in the user list.
  EXPECT_EQ(FinishPacket(emote, run_, counts_, context_).ensureInList, "Bob");
}

TEST_F(ChatLines, DecodingAndTags) {
  // UTF-8 é in the name and the text comes out as the single byte E9, and the <b> tag becomes the
  // E("1") sequence; InStr gives 0 when the text is absent.
  const FinishResult r = Talk("Jos\xC3\xA9", "caf\xC3\xA9 <b>x");
  EXPECT_NE(InStr(r.shown, "Jos\xE9"), 0);
  EXPECT_NE(InStr(r.shown, "caf\xE9 " + E("1") + "x"), 0);
}

TEST_F(ChatLines, GuestAndLinkSpamFilters) {
  // With this OptC bit a speaker named like Joe.GUEST is dropped; clearing the bits lets the same
  // line through.
  TheSettings().OptC = 0x800;
  EXPECT_TRUE(Talk("Joe.GUEST", "hi").dropped);
  TheSettings().OptC = 0;
  EXPECT_FALSE(Talk("Joe.GUEST", "hi").dropped);

  TheSettings().OptC = 0x1000;
  // Link spam is caught in capitals here and in lower case in the notice below; the speaker is
  // ignored with link "I1Spammer", and the lookup by "spammer" shows the ignore list ignores case.
  const FinishResult spam = Talk("Spammer", "CLICK HTTP://x.com");
  EXPECT_TRUE(spam.dropped);
  EXPECT_TRUE(spam.shown.empty());
  EXPECT_TRUE(spam.link.empty());
  ASSERT_EQ(spam.ignores.size(), 1u);
  EXPECT_EQ(spam.ignores[0].link, "I1Spammer");
  EXPECT_TRUE(IsIgnored("spammer"));
  // A notice is filtered too, without anybody to ignore.
  const FinishResult notice =
      FinishPacket(ServerNotice(Received(0x25, {"click http://a"})), run_, counts_, context_);
  EXPECT_TRUE(notice.dropped);
  EXPECT_TRUE(notice.ignores.empty());
}

TEST_F(ChatLines, IgnoredSpeakerIsDroppedAndEndsTheRun) {
  // Ann's line first gives the run a speaker, so the checks below show the ignored line clearing
  // it.
  Talk("Ann", "hi");
  IgnoreU("Bob", NameListOp::Add);
  const FinishResult r = Talk("Bob", "hello");
  EXPECT_TRUE(r.dropped);
  EXPECT_TRUE(r.link.empty());
  EXPECT_EQ(run_.lastSpeaker, "");
  EXPECT_EQ(run_.speakerRun, 0);
  // The next packet forwards only its own link message.
  EXPECT_EQ(Talk("Ann", "x").link, "SYAnn\x01x");
}

TEST_F(ChatLines, FloodRule) {
  TheSettings().OptB = 0x1;
  TheSettings().FloodSecs = 10;
  for (int i = 1; i <= 4; ++i) {
    now_ += 1;
    EXPECT_TRUE(Talk("Bob", "line " + std::to_string(i)).ignores.empty()) << i;
  }
  now_ += 1;
  const FinishResult fifth = Talk("Bob", "line 5");
  const std::string notice5 = S(1) + "Bob" + S(0) + " has been Auto-ignored.\r\n";
  EXPECT_EQ(Right(fifth.shown, Len(notice5)), notice5);
  EXPECT_NE(InStr(fifth.shown, "line 5"), 0);
  ASSERT_EQ(fifth.ignores.size(), 1u);
  EXPECT_EQ(fifth.ignores[0].link, "I1Bob");
  // A notice after the rule fired does not fire it again.
  const FinishResult notice = FinishPacket(ServerNotice(Received(0x25, {"note"})), run_, counts_, context_);
  EXPECT_TRUE(notice.ignores.empty());
  EXPECT_EQ(notice.shown, "note\r\n");
  // Bob is on the ignore list now, so his next line is dropped.
  EXPECT_TRUE(Talk("Bob", "line 6").dropped);
}

TEST_F(ChatLines, FloodNeedsItsTimeWindowAndOneSpeaker) {
  TheSettings().OptB = 0x1;
  TheSettings().FloodSecs = 3;
  // With a three-second window, five lines a second apart never fill it.
  for (int i = 0; i < 5; ++i) {
    now_ += 1;
    EXPECT_TRUE(Talk("Bob", "slow " + std::to_string(i)).ignores.empty());
  }
  TheSettings().FloodSecs = 0;
  // now_ is not advanced from here on, so every line falls in the same instant; Dan's line between
  // ends Cat's run, so only the fifth of Cat's lines after it fires.
  for (int i = 0; i < 3; ++i) Talk("Cat", "a" + std::to_string(i));
  Talk("Dan", "between");
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Talk("Cat", "b" + std::to_string(i)).ignores.empty());
  EXPECT_FALSE(Talk("Cat", "b4").ignores.empty());
  // The user's own lines never fire it.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Talk("me", "mine" + std::to_string(i)).ignores.empty());
}

TEST_F(ChatLines, RepeatRule) {
  TheSettings().OptB = 0x1;
  TheSettings().FloodLines = 50;
  counts_.UserLinC("Bob", "", 9);
  // Bob's repeated line is interleaved with Ann's, so the repeat rule counts repeats even when
  // another speaker talks in between; the fourth "buy now" fires.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Talk("Bob", "buy now").ignores.empty());
    Talk("Ann", "other " + std::to_string(i));
  }
  const FinishResult fourth = Talk("Bob", "buy now");
  ASSERT_EQ(fourth.ignores.size(), 1u);
  EXPECT_EQ(fourth.ignores[0].link, "I1Bob");
}

TEST_F(ChatLines, PatternAutoIgnore) {
  WriteFile("IggyFilt.txt", "*cheap pills*\r\n");
  // WildCmp keeps case, yet this capitalised line split by a tag matches the lower-case pattern,
  // so the text tested is not the raw line; only the auto-ignore notice is shown.
  const FinishResult r = Talk("Bob", "CHEAP <b>PILLS");
  EXPECT_TRUE(r.dropped);
  EXPECT_EQ(r.shown, S(1) + "Bob" + S(0) + " has been Auto-ignored.\r\n");
  ASSERT_EQ(r.ignores.size(), 1u);
  EXPECT_TRUE(IsIgnored("Bob"));
  // Still put in the list (then marked as ignored); the user's own lines are never tested.
  EXPECT_EQ(r.ensureInList, "Bob");
  EXPECT_FALSE(Talk("me", "cheap pills").dropped);
}

// A failure report (second status byte 01) is filtered on its text like any private message.
TEST_F(ChatLines, FailureReportPMIsFilteredOnItsText) {
  WriteFile("IggyFilt.txt", "*cheap*\r\n");
  PMContext pm;
  // Both statuses, a failure report and a plain message, are filtered alike; each pass first
  // removes bob from the ignore list so the second pass can add him again.
  for (const int status : {0x0101, 0x0000}) {
    SCOPED_TRACE(status);
    IgnoreU("bob", NameListOp::Remove);
    const PMPlan plan = PrivateMessage(Received(SvcPM, {"bob", "me", "buy cheap pills"}, status), pm);
    const FinishResult r = FinishPacket(plan.values, run_, counts_, context_);
    EXPECT_TRUE(r.dropped);
    ASSERT_EQ(r.ignores.size(), 1u);
    EXPECT_TRUE(IsIgnored("bob"));
  }
}

TEST_F(ChatLines, RecentTalkers) {
  EXPECT_TRUE(Talk("Bob", "x").recentTalker.empty());
  // Recent talkers are only reported while the context asks for them, and never for the user's own
  // lines.
  context_.catchRecentTalkers = true;
  EXPECT_EQ(Talk("Bob", "x").recentTalker, "Bob");
  EXPECT_TRUE(Talk("me", "x").recentTalker.empty());
}

TEST_F(ChatLines, AvatarFromTagBlock) {
  struct Case {
    std::string block;
    bool sigIcons;
    std::string customFile;
    std::optional<int> sigIcon;
    std::string code;
  };
  // A name in ESC [<...>m is a custom picture: without an extension it gets .bmp, and one with a
  // path is refused. The signature codes after the standard code give an icon number only when
  // sigIcons is set; an empty block or a bare # gives no standard code.
  const Case table[] = {
      {E("#BOB"), false, "", {}, "BOB"},
      {"\x1B[<FACE>m" + E("#12"), false, "FACE.bmp", {}, "12"},
      {"\x1B[<face.gif>m" + E("#12"), false, "face.gif", {}, "12"},
      // A name that is not a bare file name is refused like a picture that does not load.
      {"\x1B[<../../etc/x>m" + E("#12"), false, "", {}, "12"},
      {"\x1B[<a/b.bmp>m" + E("#7"), false, "", {}, "7"},
      {E("#5") + E("^"), true, "", 86, "5"},
      {E("#5") + E("@x"), true, "", 88, "5"},
      {E("#5") + E("~x"), true, "", 87, "5"},
      {E("#5") + E("^"), false, "", {}, "5"},
      {"", false, "", {}, ""},
      {E("#"), false, "", {}, ""},
  };
  for (const Case& c : table) {
    const AvatarUpdate a = ReadTagBlock("Bob", c.block, c.sigIcons);
    EXPECT_EQ(a.customFile, c.customFile) << c.block;
    EXPECT_EQ(a.sigIcon, c.sigIcon) << c.block;
    EXPECT_EQ(a.standardCode, c.code) << c.block;
  }
  // Through a received talk line (F4).
  const FinishResult r = Talk("Bob", "hi", "\x1B[<ME>m" + E("#Z9"));
  ASSERT_TRUE(r.avatar.has_value());
  EXPECT_EQ(r.avatar->speaker, "Bob");
  EXPECT_EQ(r.avatar->customFile, "ME.bmp");
  EXPECT_EQ(r.avatar->standardCode, "Z9");
}

TEST_F(ChatLines, GameLinesAndPlainNotices) {
  // A game's line stops at its first byte 00 and belongs to the player.
  PacketValues game = GameLine(Received(SvcGameMsg, {"Bob", std::string("moves e4\0junk", 13)}));
  EXPECT_EQ(game.speaker, "Bob");
  EXPECT_EQ(game.displayLine, "moves e4");
  // Ignored games show nothing.
  TheSettings().OptB |= optB::kIgnoreGames;
  game = GameLine(Received(SvcGameMsg, {"Bob", "moves d4"}));
  EXPECT_EQ(game.speaker, "");
  EXPECT_EQ(game.displayLine, "");

  // CodeFreeNotice removes the style sequences and keeps only the text between them.
  EXPECT_EQ(CodeFreeNotice(Received(SvcNotice64, {E("1") + "Server" + E("x1") + " restarts"})).text,
            "Server restarts");
  // BodyNotice also stops at the first byte 00.
  EXPECT_EQ(BodyNotice(Received(SvcNotice7A, {std::string("mail\0rest", 9)})).text, "mail");
  const ParsedPacket odd = Received(0x99, {"a", "b"});
  // An unknown service's raw notice shows the same text RawPacketText gives, and an error notice
  // forwards the same link message as ErrorLinkMessage.
  EXPECT_EQ(RawNotice(odd).text, RawPacketText(odd));
  EXPECT_EQ(ErrorNotice(odd, "Room full").linkMessage, ErrorLinkMessage("Room full"));
}

}  // namespace
}  // namespace quilm
