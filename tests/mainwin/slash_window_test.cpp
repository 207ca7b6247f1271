// Slash commands typed into the main window against the loopback chat service: each row is a
// line in, the packets out (by service), what the transcript shows, and the windows, labels and
// link messages the command reaches.
#include <filesystem>

#include "core/random.h"
#include "platform/services/voice_chat.h"
#include "tests/mainwin/room_fixture.h"

namespace quilm::test {
namespace {

// Fixture on top of RoomTest. SetUp swaps the window openers, the VCWnd unloader and a VCWnd label
// writer for stubs that append to reached_, so tests can check which windows a command reached and
// in what order.
class SlashWindowTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    // Each stub records the window name and the mode it was opened with, so opening Rooms in mode
    // 1 is recorded as "Rooms#1".
    for (const char* name : {"PagerB", "WebSurf", "Rooms", "Graf", "VCWnd"})
      q_->windowOpeners[name] = [this, name](int mode) {
        reached_.push_back(std::string(name) + "#" + std::to_string(mode));
      };
    // VCWnd also records being unloaded and each text written to its "c" label, so the voice-chat
    // test can check their exact sequence.
    q_->windowUnloaders["VCWnd"] = [this] { reached_.push_back("VCWnd unloaded"); };
    q_->labelWriters["VCWnd.c"] = [this](const std::string& t) { reached_.push_back("VCWnd.c=" + t); };
    // A fixed version line lets the "/ver" output be matched exactly.
    TheSession().VerLine = "v0.1 | Quilm";
  }
  void TearDown() override {
    // The "/think" test writes Thoughts.dat in the current folder and replaces the random source.
    // Both are undone here so later tests start without them.
    std::filesystem::remove("Thoughts.dat");
    SetRandomForTests({});
    RoomTest::TearDown();
  }
  // The body of the n-th packet of a service, once it has arrived.
  std::string Nth(uint8_t service, size_t n) {
    // n is 1-based. On a timeout the failure names the service, and an empty string is returned
    // rather than indexing past the end of the list.
    EXPECT_TRUE(PumpUntil([&] { return SentBodies(service).size() >= n; })) << "service " << int(service);
    const auto bodies = SentBodies(service);
    return bodies.size() >= n ? bodies[n - 1] : std::string();
  }
  // The tag block minus its first character, which is what the "/think" emote bodies are expected
  // to end with.
  std::string Block() const { return q_->OwnTagBlock().substr(1); }
  std::vector<std::string> reached_;
};

TEST_F(SlashWindowTest, LocalCommandsThatAlsoReachTheServer) {
  // Cleared so the check at the end sees only the "CC" link messages these five commands produce.
  links_.clear();
  // "/save" saves (cancelled here) and goes on to the server as "save".
  Script().AnswerMsgBox(vbCancel);
  Type("/save");
  EXPECT_EQ(Nth(SvcCommand, 1), "save");
  EXPECT_EQ(Script().Asked().back().title, "Save transcript.");
  Type("/buddies");
  EXPECT_EQ(Nth(SvcCommand, 2), "buddies");
  Type("/look");
  EXPECT_EQ(Nth(SvcCommand, 3), "look");
  // The first greeting came when the room was joined; "/look" shows it a second time.
  EXPECT_EQ(CountShown("Welcome to Lobby!"), 2);  // the greeting again
  Type("/soundtag Snd");
  EXPECT_EQ(Nth(SvcCommand, 4), "soundtag Snd");
  EXPECT_EQ(TheSettings().SoundTag, "Snd");
  EXPECT_TRUE(Shows("Sound tag is \"Snd\""));
  Type("/asc A");
  EXPECT_EQ(Nth(SvcCommand, 5), "asc A");
  EXPECT_TRUE(Shows(" 65"));
  // Of these five commands, only "/buddies" is expected to open a window here: PagerB in mode 0.
  EXPECT_EQ(reached_, (std::vector<std::string>{"PagerB#0"}));
  EXPECT_EQ(links_, (std::vector<std::string>{"CCsave", "CCbuddies", "CClook", "CCsoundtag Snd", "CCasc A"}));
}

TEST_F(SlashWindowTest, ServerCommandsMoveTheUser) {
  Type("/join Attic");
  EXPECT_EQ(Nth(SvcCommand, 1), "join Attic");
  ASSERT_TRUE(PumpUntil([&] { return Shows("Welcome to Attic!"); }));
  Type("/refresh");
  EXPECT_EQ(Nth(SvcJoin, 2), "Attic");  // no room prefix, no style (the first is the log-in's)
  EXPECT_EQ(TheSession().RoomName, "Attic");
}

TEST_F(SlashWindowTest, LinesThatSendOtherPackets) {
  const struct {
    const char* line;
    uint8_t service;
    std::string body;
  } rows[] = {
      {"/me waves", SvcEmote, "Lobby\x01waves"},
      {":nods", SvcEmote, "Lobby\x01nods"},
      {"/say /me", SvcTalk, "Lobby\x01/me"},
      {"/rumorsay hi", SvcGraffiti,
       "A\xC0\x80"
       "0\x86\x96"},
      {"/tell Big+Bob hi", SvcPM,
       "alice\x01"
       "Big Bob\x01hi"},
      {"/surf bob", SvcPM,
       "alice\x01"
       "bob\x01\xC0\x80$SURF"},
      {"/xAraw text", SvcTalk, "raw text"},  // the service byte from the line, no room prefix
  };
  // Counts packets per service, so rows that share a service read successive packets. The second
  // SvcPM row ("/surf bob") reads SvcPM packet 2.
  std::map<uint8_t, size_t> count;
  for (const auto& row : rows) {
    Type(row.line);
    const std::string body = Nth(row.service, ++count[row.service]);
    // Only the expected prefix is compared, so anything after it in the body is ignored.
    EXPECT_EQ(body.substr(0, row.body.size()), row.body) << row.line;
  }
  EXPECT_TRUE(Shows("You tell Big Bob, \"hi\""));
  EXPECT_TRUE(Shows("You sent a request to Surf the Web with bob."));
  EXPECT_EQ(reached_, (std::vector<std::string>{"WebSurf#0"}));
}

TEST_F(SlashWindowTest, LocalCommandsThatEndTheLine) {
  Type("/echo just for me");
  Type("/conn");
  Type("/ver");
  Type("/room");
  Type("/graf");
  Marker("after the local lines");
  EXPECT_TRUE(Shows("just for me"));
  EXPECT_TRUE(Shows("127.0.0.1) "));
  EXPECT_TRUE(Shows("v0.1 | Quilm"));
  EXPECT_EQ(reached_, (std::vector<std::string>{"Rooms#1", "Graf#0"}));
  EXPECT_TRUE(SentBodies(SvcCommand).empty());
  EXPECT_TRUE(SentBodies(SvcTalk).empty());
  // Lists and flags.
  Enter("Bob");
  Type("/follow bob");
  EXPECT_EQ(TheSession().FollowedUser, "bob");
  EXPECT_TRUE(q_->Users.ItemFontUnderline(Row("Bob")));
  Type("/stopfollow");
  EXPECT_FALSE(q_->Users.ItemFontUnderline(Row("Bob")));
  // Two lines arrive in one call. The second is expected not to run, because processing stops
  // after the ignore command.
  q_->ProcInput("/ignore add Bob\r\n/echo dropped");
  EXPECT_EQ(TheSettings().IgnoreList, "*Bob*");
  EXPECT_FALSE(Shows("dropped"));  // the call ended with the ignore command
  Type("/away on gone fishing");
  // Bit 0x400 of OptB follows "/away": it is set by "/away on ..." and cleared again by a bare
  // "/away".
  EXPECT_NE(TheSettings().OptB & 0x400, 0);
  EXPECT_EQ(TheSettings().AwayMsg, "gone fishing");
  Type("/away");
  EXPECT_EQ(TheSettings().OptB & 0x400, 0);
  Type("/cls");
  EXPECT_EQ(q_->TXT.Text(), "");
}

TEST_F(SlashWindowTest, VoiceChatOnOffAndLock) {
  // CM.Left() is kept as the baseline: the voice panel pushes CM to the right, and turning voice
  // off must restore that exact left edge.
  const int toolbarTop = q_->CM.Left();
  Type("/vc on");
  EXPECT_TRUE(q_->Voice.Visible());
  EXPECT_EQ(q_->vcT.Top(), 0);
  EXPECT_GT(q_->CM.Left(), toolbarTop);  // the button block moved right of the voice panel
  Type("/vc");
  EXPECT_FALSE(q_->Voice.Visible());
  EXPECT_EQ(q_->CM.Left(), toolbarTop);
  // "/vc on" followed by "/vc" together produce exactly this sequence: two unloads with a "."
  // written to the label between them.
  EXPECT_EQ(reached_, (std::vector<std::string>{"VCWnd unloaded", "VCWnd.c=.", "VCWnd unloaded"}));
  Type("/vc lock");
  // Typed twice so the lock toggles on and then off; afterwards label 0's tag is "0".
  Type("/vc lock");
  EXPECT_TRUE(Shows("Voice lock is on"));
  EXPECT_TRUE(Shows("Voice lock is off"));
  EXPECT_EQ(q_->LBL[0].Tag(), "0");
}

TEST_F(SlashWindowTest, MacroCommandRunsTheMacroAndTellsTheServer) {
  // A single macro, "hello", with two lines. The command below names it as "HELLO".
  WriteFile(dir_ / "Macros.dat", "%START%\r\nhello]Hi all\r\n<b>twice\r\n%ENDMACRO%\r\n");
  q_->IntMacro();
  ASSERT_EQ(q_->Macros.ListCount(), 1);
  Type("/macro HELLO");
  // Each macro line goes out as ":" plus a style escape after the room prefix: the plain line with
  // \x1B[3m, the "<b>" line with \x1B[1m, joined by CRLF.
  EXPECT_EQ(Nth(SvcEmote, 1), "Lobby\x01\r\n:\x1B[3mHi all\r\n:\x1B[1mtwice");
  EXPECT_EQ(Nth(SvcCommand, 1), "macro HELLO");
}

TEST_F(SlashWindowTest, ThinkWithAndWithoutThoughtsFile) {
  std::filesystem::remove("Thoughts.dat");
  Type("/think");
  EXPECT_EQ(Nth(SvcEmote, 1), "Lobby\x01. o O ( Quilm )" + Block());
  EXPECT_TRUE(Shows("Thoughts.dat not found."));
  WriteFile("Thoughts.dat", "one\r\ntwo\r\n");
  // The count is set by hand because the file was written after start-up. With two thoughts and a
  // random value of 0.75, the expected pick is the second line, "two".
  TheSession().ThoughtCount = 2;
  SetRandomForTests([] { return 0.75; });
  Type("/think");
  EXPECT_EQ(Nth(SvcEmote, 2), "Lobby\x01. o O ( two )" + Block());
  Type("/think of tea");
  // Text given after "/think" replaces the random thought, and \x1B[*m is appended before the
  // closing bracket.
  EXPECT_EQ(Nth(SvcEmote, 3), "Lobby\x01. o O ( of tea\x1B[*m )" + Block());
}

}  // namespace
}  // namespace quilm::test
