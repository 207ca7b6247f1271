// The named slash commands, one row per command in the order the processor tests them: the
// line in, what the line does next, its text and service out, and the actions in order.
#include "protocol/slash_commands.h"

#include "core/random.h"
#include "tests/protocol/rules_fixture.h"

namespace quilm {
namespace {

using test::E;

// Builds a string that can be compared: the kind's name, then ":a" and ":b" when they are
// non-empty. It adds "#number" only for the five kinds listed below. For example, kind Ignore with
// a "Bob" and number 1 gives "Ignore:Bob#1", and Away with no text gives "Away#0".
std::string Describe(const SlashAction& a) {
  // The table is indexed by a.kind, so its order must follow SlashAction's kinds. Some entries are
  // shorter than the enumerators, such as "Hilite" for Highlight and "Macro" for RunMacro.
  static const char* const names[] = {"Show",   "Cmd",        "AccountCheck", "Open",  "Rumor",  "Ignore",
                                      "Hilite", "IgnoreList", "Macro",        "Away",  "Follow", "StopFollow",
                                      "CtlPM",  "SoundTag",   "VoiceLock",    "Voice", "Link"};
  std::string s = names[a.kind];
  if (!a.a.empty()) s += ":" + a.a;
  if (!a.b.empty()) s += ":" + a.b;
  if (a.kind == SlashAction::Ignore || a.kind == SlashAction::Highlight || a.kind == SlashAction::RunMacro ||
      a.kind == SlashAction::Away || a.kind == SlashAction::Voice)
    s += "#" + std::to_string(a.number);
  return s;
}

// One expected outcome for a typed line: the LineEnd returned, and the text, service, styling and
// roomPrefix fields of the LineState afterwards. It also holds the described actions in the order
// they are emitted.
struct Row {
  std::string line;
  LineEnd end;
  std::string text;  // the line's text afterwards
  // In these rows 'q' always goes with a trailing "Link:CC…" action carrying the forwarded words.
  char service;
  bool styling;
  // Cleared by "/refresh" and by the "/x" forms; every other row keeps it set.
  bool roomPrefix;
  std::vector<std::string> actions;
};

// The context values are chosen for the rows below. "*a*" is the 3-byte list that "/ignore
// cleanup" reports, and "Cy" is the user "/stopfollow" names. "<b>gone" is shown as a style code
// plus "gone". "BYE" matches macro "bye" at index 1, giving "Macro#1". The host, IP and port feed
// "/conn".
class SlashCommandsTest : public test::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    c_.ownId = "me";
    c_.roomName = "Lobby";
    c_.ignoreList = "*a*";
    c_.followedUser = "Cy";
    c_.awayMsg = "<b>gone";
    c_.verLine = "v1 | Quilm";
    c_.macros = {"Hello", "bye"};
    // The file is read at each call, so a Thoughts.dat written later in a test is seen. An absent
    // file yields nullopt.
    c_.readThoughts = [this] { return ReadFile(PathOf("Thoughts.dat")); };
    c_.remoteHost = "localhost";
    c_.remoteIp = "127.0.0.1";
    c_.remotePort = 8002;
  }
  // Each row starts from a fresh BeginLine. Every expectation prints the typed line, so a failure
  // names its row.
  void Check(const Row& row) {
    LineState line = BeginLine(row.line);
    const SlashResult result = SlashCommands(line, c_);
    std::vector<std::string> actions;
    for (const SlashAction& a : result.actions) actions.push_back(Describe(a));
    EXPECT_EQ(result.end, row.end) << row.line;
    EXPECT_EQ(line.text, row.text) << row.line;
    EXPECT_EQ(line.service, row.service) << row.line;
    EXPECT_EQ(line.styling, row.styling) << row.line;
    EXPECT_EQ(line.roomPrefix, row.roomPrefix) << row.line;
    EXPECT_EQ(actions, row.actions) << row.line;
  }
  SlashContext c_;
};

TEST_F(SlashCommandsTest, EveryCommandInTestOrder) {
  // s1 and s5 come from the default styles that the fixture installs; r is the reset sequence
  // written out by hand.
  const std::string s1 = StyleCode(1), s5 = StyleCode(5), r = E("0");
  const auto G = LineEnd::GoesOn;
  const auto S = LineEnd::Sends;
  const auto N = LineEnd::Ends;
  const auto X = LineEnd::EndsCall;
  // Several rows check how closely a word must match. "/LOOK" matches regardless of case, while
  // "/updatecookies" is not "/updatecookie" and goes on to the server. "/tell bob " with nothing
  // after the name ends without sending. "Big+Bob" becomes "Big Bob". "/chr 65.5" shows "B", and
  // "/chr 256" shows nothing.
  const Row rows[] = {
      // 1-3 act, then the line still reaches the server as a command word.
      {"/save", G, "save", 'q', false, true, {"Cmd:SVXS", "Link:CCsave"}},
      {"/buddies", G, "buddies", 'q', false, true, {"Open:PagerB", "Link:CCbuddies"}},
      {"/LOOK", G, "LOOK", 'q', false, true, {"Cmd:LK", "Link:CCLOOK"}},
      // 4 skips everything after it, "/save" included.
      {"/say /save it", S, "/save it", 'A', true, true, {}},
      {"/say", S, "", 'A', true, true, {}},
      {"/echo hi there", N, "/echo hi there", 'A', true, true, {"Show:hi there"}},
      {"/updatecookie", N, "/updatecookie", 'A', true, true, {"AccountCheck"}},
      {"/updatecookies", G, "updatecookies", 'q', false, true, {"Link:CCupdatecookies"}},
      {"/refresh", G, "Lobby", '\x11', false, false, {}},
      {"/rumorsay hi",
       N,
       "/rumorsay hi",
       'A',
       true,
       true,
       {"Rumor:" + std::string("\0A\xC0\x80", 4) + "0\x86\x96"}},
      {"/emote waves", S, "waves", 'C', true, true, {}},
      {"/me /save", S, "/save", 'C', true, true, {}},
      // "/'" strips itself; "/echo" was tested before it, so the rest goes to the server.
      {"/'/echo x", G, "echo x", 'q', false, true, {"Link:CCecho x"}},
      {"/ignore", S, "", 'A', false, true, {}},
      {"/ignore add", S, "", 'A', false, true, {}},
      {"/ignore add Bob",
       X,
       "/ignore add Bob",
       'A',
       false,
       true,
       {"Show:You start ignoring everything from " + s1 + "Bob" + r + ".", "Ignore:Bob#1"}},
      {"/ignore remove " + std::string(E("1")) + "Bob",
       X,
       "/ignore remove " + E("1") + "Bob",
       'A',
       false,
       true,
       {"Ignore:Bob#0", "Show:You stopped ignoring " + s1 + "Bob" + r + "."}},
      {"/ignore clear", X, "/ignore clear", 'A', false, true, {"Show:Ignore list cleared.", "IgnoreList"}},
      {"/ignore cleanup", X, "/ignore cleanup", 'A', false, true, {"Show:Ignore list truncated to 3 bytes."}},
      {"/ignore what Bob", X, "/ignore what Bob", 'A', false, true, {}},
      {"/highlight", S, "", 'A', false, true, {}},
      {"/highlight add Bob",
       X,
       "/highlight add Bob",
       'A',
       false,
       true,
       {"Show:You start highlighting " + s1 + "Bob" + r + ".", "Hilite:Bob#1"}},
      {"/highlight Remove Bob",
       X,
       "/highlight Remove Bob",
       'A',
       false,
       true,
       {"Show:You stop highlighting " + s1 + "Bob" + r + ".", "Hilite:Bob#0"}},
      {"/macro BYE", G, "macro BYE", 'q', false, true, {"Macro#1", "Cmd:DMAC", "Link:CCmacro BYE"}},
      {"/macro nope", G, "macro nope", 'q', false, true, {"Link:CCmacro nope"}},
      {"/away", X, "/away", 'A', false, true, {"Away#0"}},
      {"/away off", X, "/away off", 'A', false, true, {"Away#0", "Show:Your away is now off."}},
      {"/away ON",
       X,
       "/away ON",
       'A',
       false,
       true,
       {"Away#1", "Show:Your away is now on.  Your away message is set to: " + E("1") + "gone"}},
      {"/away on back soon",
       X,
       "/away on back soon",
       'A',
       false,
       true,
       {"Away:back soon#1", "Show:Your away is now on.  Your away message is set to: back soon"}},
      {"/tell", S, "", 'A', false, true, {}},
      {"/tell bob", S, "", 'A', false, true, {}},
      {"/tell bob ", N, "/tell bob ", 'A', false, true, {}},
      {"/tell Big+Bob hi",
       S,
       "me\x01"
       "Big Bob\x01"
       "hi",
       'E',
       false,
       true,
       {"Show:You tell " + s1 + "Big Bob" + r + ", \"" + s5 + "hi" + r + "\""}},
      {"/tell bob \x02"
       "away",
       S,
       "me\x01"
       "bob\x01\x02"
       "away",
       'E',
       false,
       true,
       {}},
      {"/ver", N, "/ver", 'A', true, true, {"Show:v1 | Quilm"}},
      {"/ver bob",
       G,
       "me\x01"
       "bob\x01"
       "v1 | Quilm",
       'E',
       false,
       true,
       {"Show:v1 | Quilm"}},
      {"/follow " + E("1") + "Bob",
       N,
       "/follow " + E("1") + "Bob",
       'A',
       false,
       true,
       {"Show:You start following " + s1 + "Bob" + r + ".", "Follow:Bob"}},
      {"/browse", G, "browse", 'q', false, true, {"Open:WebSurf", "Link:CCbrowse"}},
      {"/surf bob",
       N,
       "/surf bob",
       'A',
       false,
       true,
       {"Show:You sent a request to Surf the Web with " + s1 + "bob" + r + ".", "Open:WebSurf",
        "CtlPM:bob:$SURF"}},
      {"/stopfollow now",
       N,
       "/stopfollow now",
       'A',
       false,
       true,
       {"Show:You stop following " + s1 + "Cy" + r + ".", "StopFollow"}},
      {"/soundtag", G, "soundtag", 'q', false, true, {"Show:Sound tag is \"sound\"", "Link:CCsoundtag"}},
      {"/soundtag snd",
       G,
       "soundtag snd",
       'q',
       false,
       true,
       {"SoundTag:snd", "Show:Sound tag is \"snd\"", "Link:CCsoundtag snd"}},
      {"/vc", N, "/vc", 'A', true, true, {"Voice#0"}},
      {"/voicechat On", N, "/voicechat On", 'A', true, true, {"Voice#1"}},
      {"/vc lock", N, "/vc lock", 'A', true, true, {"VoiceLock:-1", "Show:Voice lock is on"}},
      {"/room", N, "/room", 'A', true, true, {"Open:Rooms"}},
      {"/graf", N, "/graf", 'A', true, true, {"Open:Graf"}},
      {"/conn",
       N,
       "/conn",
       'A',
       true,
       true,
       {"Show:Host: " + E("1") + "localhost (127.0.0.1) " + E("x1") + " on Port: " + E("1") + "8002"}},
      {"/cls", N, "/cls", 'A', true, true, {"Cmd:CLS"}},
      {"/x", G, "x", 'q', false, true, {"Link:CCx"}},
      {"/xAhello", G, "hello", 'A', false, false, {}},
      {"/xA/join x", G, "join x", 'q', false, false, {"Link:CCjoin x"}},
      {"/x::wave", S, "wave", 'C', false, false, {}},
      {"/X", G, "X", 'q', false, true, {"Link:CCX"}},
      {"/asc  A", G, "asc  A", 'q', false, true, {"Show: 65", "Link:CCasc  A"}},
      {"/asc", G, "asc", 'q', false, true, {"Link:CCasc"}},
      {"/chr 65.5", G, "chr 65.5", 'q', false, true, {"Show:B", "Link:CCchr 65.5"}},
      {"/chr 256", G, "chr 256", 'q', false, true, {"Link:CCchr 256"}},
      {"/think of it", S, ". o O ( of it" + E("*") + " )", 'C', false, true, {}},
      {"/join Lobby", G, "join Lobby", 'q', false, true, {"Link:CCjoin Lobby"}},
      {":waves", S, "waves", 'C', true, true, {}},
      {"hello", G, "hello", 'A', true, true, {}},
  };
  // All rows share the one c_ from SetUp. The "/ignore cleanup" row still reports 3 bytes, the
  // length of "*a*", and emits no IgnoreList action because the list is unchanged.
  for (const Row& row : rows) Check(row);
}

// Entries are starred names joined by "**". A list with no "**" holds one entry and stays as it
// is.
TEST_F(SlashCommandsTest, IgnoreCleanupKeepsTheSecondHalf) {
  EXPECT_EQ(IgnoreCleanup(""), "");
  EXPECT_EQ(IgnoreCleanup("*one*"), "*one*");
  EXPECT_EQ(IgnoreCleanup("*a*b*c*d*"), "*a*b*c*d*");  // no "**"
  // Four entries keep the last two, "*ef**gh*", which is 8 bytes. That is the length the command's
  // message reports, and the new list travels in an IgnoreList action.
  EXPECT_EQ(IgnoreCleanup("*ab**cd**ef**gh*"), "*ef**gh*");
  c_.ignoreList = "*ab**cd**ef**gh*";
  Check({"/ignore CLEANUP",
         LineEnd::EndsCall,
         "/ignore CLEANUP",
         'A',
         false,
         true,
         {"IgnoreList:*ef**gh*", "Show:Ignore list truncated to 8 bytes."}});
}

// The default lock gave "VoiceLock:-1" in the table; starting from "-1" the command emits "0" and
// says the lock is off.
TEST_F(SlashCommandsTest, VoiceLockFlipsBetweenOnAndOff) {
  c_.voiceLock = "-1";
  Check({"/vc lock", LineEnd::Ends, "/vc lock", 'A', true, true, {"VoiceLock:0", "Show:Voice lock is off"}});
}

// With Bold on, the bar's bold code comes first, then "<i>" is converted. With NCL set as well,
// the same line keeps "<i>hi" as typed and gains no bold code.
TEST_F(SlashCommandsTest, TellStylesUnlessNoFormat) {
  c_.bar.Bold = true;
  LineState line = BeginLine("/tell bob <i>hi");
  SlashCommands(line, c_);
  EXPECT_EQ(line.text,
            "me\x01"
            "bob\x01" +
                E("1") + E("2") + "hi");
  c_.bar.NCL = true;
  line = BeginLine("/tell bob <i>hi");
  SlashCommands(line, c_);
  EXPECT_EQ(line.text,
            "me\x01"
            "bob\x01<i>hi");
}

TEST_F(SlashCommandsTest, ThinkWithAndWithoutThoughtsFile) {
  // No file: the notice and the fixed thought.
  Check({"/think", LineEnd::Sends, ". o O ( Quilm )", 'C', false, true, {"Show:Thoughts.dat not found."}});
  // The file mixes CRLF, a blank line and a bare CR. With three thoughts, draws of 0.0, 0.5 and
  // 0.99 give "first", the blank line and "third". The trailing spaces in "/think  " do not stop
  // the pick.
  WriteFile("Thoughts.dat", "first\r\n\r\nsecond\r\nthird\rlast without end");
  c_.thoughtCount = 3;
  for (const auto& [draw, thought] :
       std::vector<std::pair<double, std::string>>{{0.0, "first"}, {0.5, ""}, {0.99, "third"}}) {
    SetRandomForTests([draw] { return draw; });
    Check({"/think  ", LineEnd::Sends, ". o O ( " + thought + " )", 'C', false, true, {}});
  }
  // A draw past the last line lets the line go on to the server as "think".
  c_.thoughtCount = 9;
  SetRandomForTests([] { return 0.99; });
  Check({"/think", LineEnd::GoesOn, "think", 'q', false, true, {"Link:CCthink"}});
  // The fixture's TearDown restores the clock but not the random source, so the fixed draw is
  // cleared here.
  SetRandomForTests({});
}

TEST_F(SlashCommandsTest, PickThought) {
  std::string t;
  // Empty text, text with no line end, and an index past the last line all fail. A blank line is a
  // valid thought with empty text.
  EXPECT_FALSE(PickThought("", 0, t));
  EXPECT_FALSE(PickThought("no line end", 0, t));
  EXPECT_TRUE(PickThought("\r\nx\r\n", 0, t));
  EXPECT_EQ(t, "");
  EXPECT_FALSE(PickThought("\r\nx\r\n", 1, t));
  EXPECT_TRUE(PickThought("a\r\r\nb\r", 1, t));
  EXPECT_EQ(t, "");
}

}  // namespace
}  // namespace quilm
