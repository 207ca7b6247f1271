// Sound tags in what other users send, against the loopback chat service: a line plays at most
// one sound, however many tags it holds; one sender's lines start at most one sound in a while,
// and other senders keep theirs. The sounds are heard through a recording link that shows the
// lines in the window's own boxes, so that every player the client would start is counted.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/options.h"
#include "markup/media_rules.h"
#include "tests/mainwin/session_fixture.h"
#include "tests/support/fake_main_link.h"

namespace quilm::test {
namespace {

namespace fs = std::filesystem;

class SentSounds : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    HoldClock();
    dir_ = fs::path(std::getenv("HOME")) / "sounds";
    fs::create_directories(dir_);
    for (const char* name : {"pop.wav", "bell.wav"}) std::ofstream(dir_ / name) << "RIFF";
    TheSettings().SoundDir = dir_.string() + "/";
    TheSettings().OptA |= optA::kPlaySentSounds;
    TheSettings().OptB = 0;  // private messages go to the main transcript
    alice_ = LogIn();
    link_ = std::make_unique<FakeMainLink>();
    link_->scratch = &q_->TmTX;
    link_->transcript = &q_->TXT;
    link_->links = &q_->URLs;
  }
  void TearDown() override {
    link_.reset();
    SessionTest::TearDown();
  }
  long Played(const std::string& name) const {
    return std::count(link_->calls.begin(), link_->calls.end(), "play " + (dir_ / (name + ".wav")).string());
  }
  // A line `speaker` says in the room, as the service sends it; waits until it shows.
  void Hears(const std::string& speaker, const std::string& text, const std::string& shown) {
    service_->Inject(alice_, Talk(speaker, text));
    ASSERT_TRUE(PumpUntil([&] { return Shows(shown); })) << shown;
  }

  fs::path dir_;
  ConnectionId alice_ = 0;
  std::unique_ptr<FakeMainLink> link_;
};

std::string Tags(const std::string& name, int n) {
  std::string tags;
  for (int i = 0; i < n; ++i) tags += "<sound=" + name + ">";
  return tags;
}

// One message of thousands of sound tags, and one line of many, each start one player.
TEST_F(SentSounds, ALinePlaysAtMostOneSound) {
  // (Past the transcript's read limit the rest of such a line is not shown, only counted.)
  service_->Inject(alice_, loopback::PrivateMessage("mallory", "alice", Tags("pop", 5900) + "end"));
  ASSERT_TRUE(PumpUntil([&] { return Shows("mallory tells you, \""); }));
  EXPECT_EQ(Played("pop"), 1);
  // In a conversation window as well.
  TheSettings().OptB = optB::kTwoWayPm;
  service_->Inject(alice_, loopback::PrivateMessage("oscar", "alice", Tags("bell", 2000) + "end"));
  ASSERT_TRUE(PumpUntil([&] {
    const PMEnWindow* w = q_->PMs.PMWin[0].IfLoaded();
    return w && w->TXT.Text().find("end\"") != std::string::npos;
  }));
  EXPECT_EQ(Played("bell"), 1);
  // A line of several lines is still one line.
  Hears("carol", "<sound=pop>one\r<sound=pop>two\r<sound=pop>three", "three\"");
  EXPECT_EQ(Played("pop"), 2);
}

// A sender who sends line after line with a sound hears one of them in a while; another sender is
// heard meanwhile, and once the while is over, the first is heard again.
TEST_F(SentSounds, OneSendersSoundsComeOneInAWhile) {
  for (int i = 1; i <= 5; ++i)
    Hears("bob", "<sound=pop>" + std::to_string(i), Says("bob", std::to_string(i)));
  EXPECT_EQ(Played("pop"), 1);
  Hears("carol", "<sound=bell>ding", Says("carol", "ding"));
  EXPECT_EQ(Played("bell"), 1);
  Hears("BOB", "<sound=bell>again", Says("BOB", "again"));
  EXPECT_EQ(Played("bell"), 1);
  PassSeconds(kSentSoundGapSeconds);
  Hears("bob", "<sound=pop>later", Says("bob", "later"));
  EXPECT_EQ(Played("pop"), 2);
}

}  // namespace
}  // namespace quilm::test
