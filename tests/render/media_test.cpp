/*
 * Checks the media helpers that decide what an event sound, a sound tag or a clicked link turns
 * into, and the calls they make through a fake main link that records each device action as a
 * string. The decision functions are checked as tables of input and expected outcome. PlayEvt and
 * OpenURL are checked through the recorded call list, which the tests clear between steps.
 * Settings and session fields are set directly before each call, and the help-page test makes and
 * removes its own folder.
 */
#include "render/media.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/files.h"
#include "tests/markup/markup_fixture.h"
#include "tests/support/fake_main_link.h"

namespace quilm::test {
namespace {

// The message line the outlet records after a link could not be opened and its text went to the
// clipboard.
const std::string kFailed =
    "msg Failed to launch associated application.  Link was copied to the clipboard instead.";

class Media : public MarkupTest {
 protected:
  // Stands in for the platform's devices and windows, which live outside this library.
  FakeMainLink outlet;
};

TEST_F(Media, EventSoundDecision) {
  auto& events = TheSettings().SoundEvents;
  // Each entry's first character picks the action and the rest names the file; the table below
  // pins which entries beep, play or do nothing.
  events[0] = "\x81";
  events[1] = "\x80/snd/enter.wav";
  // The explicit length keeps the leading NUL, which building the string from a plain C string
  // would stop at, leaving it empty.
  events[2] = std::string("\x00/snd/enter.wav", 16);  // disabled "play"
  events[3] = "\x01";                                 // disabled "beep"
  events[4] = "";
  events[5] = "x/snd/a.wav";
  struct Case {
    int slot;
    SoundAction want;
  };
  const Case cases[] = {{0, SoundAction::Beep},  {1, SoundAction::PlayFile}, {2, SoundAction::None},
                        {3, SoundAction::None},  {4, SoundAction::None},     {5, SoundAction::None},
                        {20, SoundAction::None}, {-1, SoundAction::None}};
  // Slots 20 and -1 lie outside the filled entries and must give None rather than read past the
  // table.
  for (const auto& c : cases) EXPECT_EQ(EventSound(c.slot), c.want) << c.slot;

  PlayEvt(0);
  PlayEvt(1);
  PlayEvt(2);
  // Only the beep and the playable file reach the outlet; the disabled slot and slot 99 record
  // nothing.
  PlayEvt(99);
  EXPECT_EQ(outlet.calls, (std::vector<std::string>{"beep", "play /snd/enter.wav"}));
}

TEST(SoundNames, OnlyBareNamesBecomeFiles) {
  const std::pair<const char*, bool> names[] = {
      {"ding", true}, {"my sound.v2", true}, {"", false},      {"../etc/x", false},
      {"a/b", false}, {"a\\b", false},       {"c:x", false},   {"..", false},
      {".", false},   {"a\nb", false},       {"a\x7F", false}, {"caf\xE9", true},
  };
  // Separators of either kind, a drive colon, dot names and control bytes are refused, while
  // spaces, inner dots and upper-half bytes pass.
  for (const auto& [name, ok] : names) EXPECT_EQ(IsBareFileName(name), ok) << name;
  EXPECT_EQ(SoundTagFile("/snd", "ding"), "/snd/ding.wav");
  // A trailing slash on the folder is not doubled.
  EXPECT_EQ(SoundTagFile("/snd/", "ding"), "/snd/ding.wav");
  EXPECT_EQ(SoundTagFile("/snd", "../../home/x"), "");
}

TEST_F(Media, LinkDecisionTable) {
  struct Case {
    std::string url;
    long optB;
    LinkRoute route;
    std::string address;
  };
  // A one-character string holding NUL, put in front of a link to mark it as coming from the
  // client.
  const std::string z(1, '\0');
  const Case cases[] = {
      {"http://a.b/c", 0, LinkRoute::Shell, "http://a.b/c"},
      {"HTTPS://a.b", 0, LinkRoute::Shell, "HTTPS://a.b"},
      {"ftp://f.b/x", 0, LinkRoute::Shell, "ftp://f.b/x"},
      {"mailto:x@y.z", 0, LinkRoute::Shell, "mailto:x@y.z"},
      {"www.a.com", 0, LinkRoute::Shell, "http://www.a.com"},
      {"ftp.a.com", 0, LinkRoute::Shell, "ftp://ftp.a.com"},
      {"http://a.b/setup.exe", 0, LinkRoute::Shell, "http://a.b/setup.exe"},
      {"http://a.b", 0x100, LinkRoute::Surf, "http://a.b"},
      {"mailto:x@y.z", 0x100, LinkRoute::Surf, "mailto:x@y.z"},   // the option wins even for mail
      {z + "http://a.b", 0x100, LinkRoute::Shell, "http://a.b"},  // 00: always the shell
      // Never run, never opened as a local file or script.
      {"setup.exe", 0, LinkRoute::Refuse, ""},
      {"C:\\x.exe", 0, LinkRoute::Refuse, ""},
      {"/usr/bin/xterm", 0, LinkRoute::Refuse, ""},
      {z + "/usr/bin/xterm", 0, LinkRoute::Refuse, ""},
      {"file:///etc/passwd", 0, LinkRoute::Refuse, ""},
      {"javascript:alert(1)", 0x100, LinkRoute::Refuse, ""},
      {"http://", 0, LinkRoute::Refuse, ""},
      {"", 0, LinkRoute::Refuse, ""},
  };
  for (const auto& c : cases) {
    const LinkDecision d = DecideLink(c.url, c.optB);
    EXPECT_EQ(d.route, c.route) << c.url;
    if (c.route != LinkRoute::Refuse) {
      // A refused link's address is not checked, since nothing is opened with it.
      EXPECT_EQ(d.address, c.address) << c.url;
    }
  }
}

TEST_F(Media, HelpPageInTheProgramFolderOpensOnlyFromTheClient) {
  const auto dir = std::filesystem::temp_directory_path() /
                   (std::string("quilm-media-").append(std::to_string(::getpid())));
  std::filesystem::create_directories(dir);
  const std::string appDir = dir.string() + "/";
  TheSession().AppDir = appDir;
  for (const char* name : {"quilm.hlp", "quilm"}) std::ofstream(appDir + name) << "x";
  const std::string z(1, '\0');

  EXPECT_EQ(DecideLink(z + appDir + "quilm.hlp", 0x100, FileExists).route, LinkRoute::Shell);
  // Without option 0x100 the help file is handed on as a file URL built from the full path.
  EXPECT_EQ(DecideLink(z + appDir + "quilm.hlp", 0, FileExists).address, "file://" + appDir + "quilm.hlp");
  EXPECT_EQ(DecideLink(appDir + "quilm.hlp", 0, FileExists).route, LinkRoute::Refuse);  // not from the client
  EXPECT_EQ(DecideLink(z + appDir + "quilm", 0, FileExists).route, LinkRoute::Refuse);  // the program itself
  EXPECT_EQ(DecideLink(z + appDir + "other.hlp", 0, FileExists).route, LinkRoute::Refuse);  // missing
  EXPECT_EQ(DecideLink(z + appDir + "../x.hlp", 0, FileExists).route, LinkRoute::Refuse);
  std::filesystem::remove_all(dir);
}

TEST_F(Media, OpenURLFallsBackToTheClipboard) {
  OpenURL("http://a.b");
  EXPECT_EQ(outlet.calls, (std::vector<std::string>{"open http://a.b"}));

  outlet.calls.clear();
  outlet.openerWorks = false;  // any failure of the opener counts
  OpenURL(std::string(1, '\0') + "www.a.com");
  // The opener is tried with the expanded address, but the clipboard gets the text as given,
  // without its NUL mark.
  EXPECT_EQ(outlet.calls, (std::vector<std::string>{"open http://www.a.com", "clip www.a.com", kFailed}));

  outlet.calls.clear();
  OpenURL("evil.exe");
  // A refused link is never opened and goes straight to the clipboard.
  EXPECT_EQ(outlet.calls, (std::vector<std::string>{"clip evil.exe", kFailed}));

  outlet.calls.clear();
  TheSettings().OptB = 0x100;
  OpenURL("www.a.com");
  EXPECT_EQ(outlet.calls, (std::vector<std::string>{"surf http://www.a.com"}));
}

}  // namespace
}  // namespace quilm::test
