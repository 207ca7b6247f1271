// The browse-together window over a fake browser engine: the command label, announcing and
// following, the buttons, the start page, and the window without a browser.
#include "activities/browse_together_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/shared_state.h"
#include "platform/net/host_lookup.h"
#include "protocol/private_messages.h"
#include "tests/support/fake_browser.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/keys.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

class SurfWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    TheSession().OwnID = "me";
    TheSettings().HomeURL = "http://home.example/";
    std::filesystem::remove(StartPage());
    // Names are looked up in this table: ".example" names lie elsewhere (unless answerLocal_),
    // ".test" names here.
    SetHostAnswersForTesting([this](const std::string& host) -> std::optional<std::vector<std::string>> {
      if (host.ends_with(".example") && answerLocal_)
        return std::vector<std::string>{"192.0.2.5", "192.168.7.7"};
      if (host.ends_with(".example")) return std::vector<std::string>{"2001:db8::5", "192.0.2.5"};
      if (host.ends_with(".test")) return std::vector<std::string>{"192.0.2.7", "10.0.0.7"};
      return std::nullopt;
    });
  }
  void TearDown() override {
    WebSurf().Unload();
    PumpPosted();
    SetHostAnswersForTesting(nullptr);
  }
  // Waits until the browser was last sent to the address (a partner's page named by a name opens
  // once the name is looked up).
  bool SentTo(const std::string& address) {
    return PumpUntil(
        [&] { return !browsers_.calls.empty() && browsers_.calls.back() == "navigate " + address; });
  }
  static std::string StartPage() { return UserDataFolder() + "WebSurfStart.htm"; }
  // The control code the window sent to a user.
  static std::string Sent(const std::string& to, const std::string& code) {
    return "send E " + CtlPMBody("me", to, code);
  }
  WebSurfWindow& Open() {
    WebSurfWindow& w = *WebSurf();
    w.Show();
    return w;
  }
  std::vector<std::string> Sends() const {
    std::vector<std::string> out;
    for (const std::string& c : link_.calls)
      if (c.rfind("send ", 0) == 0) out.push_back(c);
    return out;
  }
  FakeMainLink link_;
  FakeBrowsers browsers_;
  bool answerLocal_ = false;  // ".example" names resolve to a local address too
};

TEST_F(SurfWindow, LoadsTheStartPageFromTheUsersOwnFolder) {
  WebSurfWindow& w = Open();
  EXPECT_EQ(w.StartPagePath(), StartPage());
  EXPECT_EQ(browsers_.calls, std::vector<std::string>{"navigate " + StartPage()});
  std::ifstream in(StartPage(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), SurfStartPage("http://home.example/") + "\r\n");
  // A start page with content is kept as it is.
  WebSurf().Unload();
  PumpPosted();
  { std::ofstream(StartPage(), std::ios::binary | std::ios::trunc) << "mine"; }
  Open();
  std::ifstream again(StartPage(), std::ios::binary);
  std::stringstream kept;
  kept << again.rdbuf();
  EXPECT_EQ(kept.str(), "mine");
}

TEST_F(SurfWindow, PartnersFollowEachOtherAndStrangersAreSentAway) {
  WebSurfWindow& w = Open();
  // The start page is never announced, nor completed pages, frames or local files.
  browsers_.Opens("file://" + StartPage());
  w.CMD.setCaption("+bob");
  w.CMD.setCaption("+Amy");
  EXPECT_EQ(w.CMD.Caption(), "");
  ASSERT_EQ(w.Users.ListCount(), 2);
  EXPECT_EQ(w.Users.List(0), "Amy");
  EXPECT_EQ(w.Users.Text(), "Amy");
  browsers_.calls.clear();

  browsers_.Starts("http://b.example/");
  EXPECT_EQ(w.ST.Text(), "Please wait...  http://b.example/");
  EXPECT_EQ(w.ULink.Text(), "http://b.example/");
  browsers_.Starts("http://ads.example/frame", false);
  browsers_.Starts("file:///etc/hosts");
  EXPECT_EQ(Sends(), (std::vector<std::string>{Sent("Amy", "$SURL.http://b.example/"),
                                               Sent("bob", "$SURL.http://b.example/")}));
  browsers_.Completes("http://b.example/");
  EXPECT_EQ(w.ST.Text(), "Ready.");
  EXPECT_EQ(w.State().LastURL(), "http://b.example/");

  // A partner's page is opened once, unless it is the page already open.
  link_.calls.clear();
  w.CMD.setCaption("~BOB,.http://c.example/");
  ASSERT_TRUE(SentTo("http://c.example/"));
  w.CMD.setCaption("~BOB,.http://c.example/");
  w.CMD.setCaption("~amy,.HTTP://B.EXAMPLE/");
  EXPECT_EQ(w.CMD.Caption(), "~amy,.HTTP://B.EXAMPLE/");
  w.CMD.setCaption("~amy,.javascript:alert(1)");
  EXPECT_EQ(browsers_.calls, std::vector<std::string>{"navigate http://c.example/"});
  EXPECT_EQ(w.ST.Text(), "Not followed (only web pages are): javascript:alert(1)");
  w.CMD.setCaption("~mallory,.http://evil.example/");
  EXPECT_EQ(w.CMD.Caption(), "");
  EXPECT_EQ(Sends(), std::vector<std::string>{Sent("mallory", "$SURX")});
  EXPECT_EQ(browsers_.calls.size(), 1u);

  // "-" drops a partner; "Alone Here" tells the others and empties the list.
  w.CMD.setCaption("-AMY");
  link_.calls.clear();
  Click(w.AH);
  EXPECT_EQ(w.Users.ListCount(), 0);
  EXPECT_EQ(Sends(), std::vector<std::string>{Sent("bob", "$SURX")});
}

TEST_F(SurfWindow, APageGoesOutOnceAndLoadsOnceOnEachSide) {
  WebSurfWindow& w = Open();
  w.CMD.setCaption("+bob");
  browsers_.Opens("http://a.example/");
  link_.calls.clear();
  browsers_.calls.clear();
  // bob's page opens here and is not announced back to him.
  w.CMD.setCaption("~bob,.http://b.example/");
  ASSERT_TRUE(SentTo("http://b.example/"));
  EXPECT_EQ(browsers_.calls.size(), 1u);
  browsers_.Starts("http://b.example/");
  EXPECT_TRUE(Sends().empty());
  browsers_.Completes("http://b.example/");
  // The user's own page goes out once; bob's echo of it, come before it completed, opens nothing.
  browsers_.calls.clear();
  browsers_.Starts("http://c.example/");
  EXPECT_EQ(Sends(), std::vector<std::string>{Sent("bob", "$SURL.http://c.example/")});
  w.CMD.setCaption("~bob,.http://c.example/");
  browsers_.Completes("http://c.example/");
  EXPECT_TRUE(browsers_.calls.empty());
  // A page the user opens again after following bob's is announced as ever.
  w.CMD.setCaption("~bob,.http://d.example/");
  ASSERT_TRUE(SentTo("http://d.example/"));
  browsers_.Opens("http://d.example/");
  browsers_.Starts("http://b.example/");
  EXPECT_EQ(Sends().back(), Sent("bob", "$SURL.http://b.example/"));
  EXPECT_EQ(Sends().size(), 2u);
}

TEST_F(SurfWindow, APartnersPageOnThisComputerOrItsNetworkIsOpenedOnlyWhenTheUserSaysYes) {
  WebSurfWindow& w = Open();
  w.CMD.setCaption("+bob");
  browsers_.calls.clear();
  // Asked after the command that brought it, one question a host.
  Script().AnswerMsgBox(vbYes);
  w.CMD.setCaption("~bob,.http://127.0.0.1:8080/surf/");
  EXPECT_TRUE(browsers_.calls.empty());
  EXPECT_TRUE(Script().Asked().empty());
  ASSERT_TRUE(PumpUntil([&] { return !browsers_.calls.empty(); }));
  EXPECT_EQ(browsers_.calls, std::vector<std::string>{"navigate http://127.0.0.1:8080/surf/"});
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(Script().Asked()[0].prompt,
            "bob wants this browser to open http://127.0.0.1:8080/surf/, an address on this computer or its "
            "local network. Open it?");
  EXPECT_EQ(Script().Asked()[0].style, vbYesNo + vbQuestion + vbDefaultButton2 + vbRaisedByOthers);
  browsers_.Opens("http://127.0.0.1:8080/surf/");
  w.CMD.setCaption("~bob,.http://127.0.0.1:8080/surf/hills.htm");
  EXPECT_EQ(browsers_.calls.back(), "navigate http://127.0.0.1:8080/surf/hills.htm");
  // No: nothing opens, and the status line says why.
  browsers_.calls.clear();
  Script().AnswerMsgBox(vbNo);
  w.CMD.setCaption("~bob,.http://192.168.1.1/admin");
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 2; }));
  EXPECT_TRUE(browsers_.calls.empty());
  EXPECT_EQ(w.ST.Text(), "Not followed (on this computer or its network): http://192.168.1.1/admin");
  // A partner who leaves before the question is not followed, and nothing is asked.
  w.CMD.setCaption("~bob,.http://[::1]/");
  w.CMD.setCaption("-bob");
  ASSERT_TRUE(PumpTimerTicks(1, 3));
  EXPECT_EQ(Script().Asked().size(), 2u);
  EXPECT_TRUE(browsers_.calls.empty());
}

// The question goes by the host the browser would open, however the address is written: a "\"
// that the browser keeps in the user name, a soft hyphen it drops, escaped full-width digits it
// reads as digits.
TEST_F(SurfWindow, APartnersLocalPageIsAskedAboutWhateverItsSpelling) {
  WebSurfWindow& w = Open();
  w.CMD.setCaption("+bob");
  browsers_.calls.clear();
  const std::string addresses[] = {
      "http://evil.example\\@127.0.0.1/",
      "http://127.0.0\xAD.1/",
      "http://LOCALHOST\xAD/",
      "http://%EF%BC%91%EF%BC%99%EF%BC%92.168.1.1/",
  };
  size_t asked = 0;
  for (const std::string& address : addresses) {
    Script().AnswerMsgBox(vbNo);
    w.CMD.setCaption("~bob,." + address);
    ASSERT_TRUE(browsers_.calls.empty()) << address;
    ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == asked + 1; })) << address;
    ++asked;
    EXPECT_TRUE(browsers_.calls.empty()) << address;
  }
}

// The host is the one the engine connects to: extra slashes before it are skipped, as the engine
// skips them; names of the user's own network, and names that resolve to a local address, are
// local too. Each is asked about (after a look-up for a name) and opens nothing when refused.
TEST_F(SurfWindow, APartnersAddressIsJudgedByTheHostTheEngineConnectsTo) {
  WebSurfWindow& w = Open();
  w.CMD.setCaption("+bob");
  browsers_.calls.clear();
  const std::string local[] = {
      "http:///127.0.0.1:8080/surf/",
      "http:////127.0.0.1/",
      "http:///localhost/",
      "http:///[::ffff:127.0.0.1]/",
      "http://\\10.0.0.1/",
      "http://router/",
      "http://nas.lan/",
      "http://printer.local/",
      "http://wiki.internal/",
      "http://hub.home.arpa/",
      "http://intranet.test/",
  };
  size_t asked = 0;
  for (const std::string& address : local) {
    Script().AnswerMsgBox(vbNo);
    w.CMD.setCaption("~bob,." + address);
    ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == asked + 1; })) << address;
    ++asked;
    EXPECT_NE(Script().Asked().back().prompt.find(address), std::string::npos);
    EXPECT_TRUE(browsers_.calls.empty()) << address;
  }
  // An address with no host opens nothing.
  w.CMD.setCaption("~bob,.http:///");
  EXPECT_EQ(w.ST.Text(), "Not followed (only web pages are): http:///");
  // Yes: the page opens as the engine reads it, and that reading goes back to nobody.
  Script().AnswerMsgBox(vbYes);
  w.CMD.setCaption("~bob,.http:///127.0.0.1:8080/surf/");
  ASSERT_TRUE(SentTo("http:///127.0.0.1:8080/surf/"));
  EXPECT_TRUE(browsers_.Starts("http://127.0.0.1:8080/surf/"));
  browsers_.Completes("http://127.0.0.1:8080/surf/");
  EXPECT_TRUE(Sends().empty());
}

// What the engine is about to open for a partner is judged again, as the engine read it: where
// that reading differs from ours, and where the partner's page redirects, a local host is asked
// about all the same. The user's own navigations are never asked about.
TEST_F(SurfWindow, TheEnginesReadingOfAPartnersPageHasTheLastWord) {
  WebSurfWindow& w = Open();
  w.CMD.setCaption("+bob");
  browsers_.calls.clear();
  w.CMD.setCaption("~bob,.http://odd.example/");
  ASSERT_TRUE(SentTo("http://odd.example/"));
  Script().AnswerMsgBox(vbNo);
  EXPECT_FALSE(browsers_.Starts("http://192.168.0.1/"));
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 1; }));
  EXPECT_EQ(w.ST.Text(), "Not followed (on this computer or its network): http://192.168.0.1/");
  EXPECT_EQ(browsers_.calls.size(), 1u);

  // A partner's page that redirects to this computer.
  w.CMD.setCaption("~bob,.http://away.example/");
  ASSERT_TRUE(SentTo("http://away.example/"));
  EXPECT_TRUE(browsers_.Starts("http://away.example/"));
  Script().AnswerMsgBox(vbYes);
  EXPECT_FALSE(browsers_.Starts("http://127.0.0.1:631/", true, NavigationCause::kRedirect));
  ASSERT_TRUE(SentTo("http://127.0.0.1:631/"));
  EXPECT_TRUE(browsers_.Starts("http://127.0.0.1:631/"));
  browsers_.Completes("http://127.0.0.1:631/");
  // A name that resolves to a local address, met on the way.
  w.CMD.setCaption("~bob,.http://twice.example/");
  ASSERT_TRUE(SentTo("http://twice.example/"));
  EXPECT_TRUE(browsers_.Starts("http://twice.example/"));
  Script().AnswerMsgBox(vbNo);
  EXPECT_FALSE(browsers_.Starts("http://printer.test/", true, NavigationCause::kRedirect));
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 3; }));
  EXPECT_TRUE(Sends().empty()) << "a partner's page went back to them";

  // A name is looked up for each page: what it resolves to may have changed.
  answerLocal_ = true;
  Script().AnswerMsgBox(vbNo);
  w.CMD.setCaption("~bob,.http://twice.example/again");
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 4; }));
  EXPECT_EQ(browsers_.calls.back(), "navigate http://twice.example/");

  // The user's own: going back to a page opened before.
  EXPECT_TRUE(browsers_.Starts("http://10.1.1.1/", true, NavigationCause::kHistory));
  EXPECT_EQ(Script().Asked().size(), 4u);
}

// What a page does by itself (a script, a link, a form, a frame, a redirection) is judged as a
// partner's page is: a frame or a form never reaches a local host, and nothing of it is announced.
TEST_F(SurfWindow, APagesFramesAndFormsNeverReachALocalHost) {
  WebSurfWindow& w = Open();
  w.CMD.setCaption("+bob");
  browsers_.Opens("http://a.example/");
  link_.calls.clear();
  browsers_.calls.clear();
  const struct {
    const char* address;
    bool mainFrame;
    NavigationCause cause;
  } refused[] = {
      {"http://127.0.0.1:631/", false, NavigationCause::kOther},
      {"http://[::1]/", false, NavigationCause::kRedirect},
      {"http://router/", false, NavigationCause::kForm},
      {"http://100.64.0.5/admin", true, NavigationCause::kForm},
      {"http:///192.168.1.1/", true, NavigationCause::kForm},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(browsers_.Starts(c.address, c.mainFrame, c.cause)) << c.address;
    EXPECT_EQ(w.ST.Text(), std::string("Not opened (on this computer or its network): ") + c.address);
  }
  ASSERT_TRUE(PumpTimerTicks(1, 3));
  EXPECT_TRUE(Script().Asked().empty());
  EXPECT_TRUE(Sends().empty());
  EXPECT_TRUE(browsers_.calls.empty());
  // Elsewhere, and a frame going back to a page it had, go ahead; so do frames that reach no
  // host (the engine keeps a page's own content and files to themselves).
  EXPECT_TRUE(browsers_.Starts("http://ads.example/frame", false, NavigationCause::kOther));
  for (const char* none : {"about:blank", "about:srcdoc", "data:text/html,<p>x", "blob:http://a.example/0-1"})
    EXPECT_TRUE(browsers_.Starts(none, false, NavigationCause::kOther)) << none;
  EXPECT_TRUE(browsers_.Starts("http://10.0.0.1/", false, NavigationCause::kHistory));
  EXPECT_TRUE(browsers_.Starts("http://b.example/search", true, NavigationCause::kForm));
  EXPECT_EQ(Sends(), std::vector<std::string>{Sent("bob", "$SURL.http://b.example/search")});
  // A page on a local host the user opened himself has its own host's frames and forms.
  browsers_.Opens("http://192.168.5.5/");
  EXPECT_TRUE(browsers_.Starts("http://192.168.5.5:8080/frame", false, NavigationCause::kOther));
  EXPECT_TRUE(browsers_.Starts("http://192.168.5.5/login", true, NavigationCause::kForm));
  EXPECT_FALSE(browsers_.Starts("http://192.168.5.6/", false, NavigationCause::kOther));
}

// A page that moves itself to a local host is asked about, once: after a No it asks no more
// until the user goes somewhere himself, and a question never opens while another is open.
TEST_F(SurfWindow, APageThatMovesToALocalHostIsAskedAboutOnce) {
  WebSurfWindow& w = Open();
  w.CMD.setCaption("+bob");
  browsers_.Opens("http://a.example/");
  link_.calls.clear();
  browsers_.calls.clear();
  Script().AnswerMsgBox(vbNo);
  EXPECT_FALSE(browsers_.Starts("http://192.168.1.1/", true, NavigationCause::kOther));
  EXPECT_TRUE(Script().Asked().empty());
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 1; }));
  EXPECT_EQ(Script().Asked()[0].prompt,
            "The page http://a.example/ wants this browser to open http://192.168.1.1/, an address on this "
            "computer or its local network. Open it?");
  EXPECT_EQ(Script().Asked()[0].style, vbYesNo + vbQuestion + vbDefaultButton2 + vbRaisedByOthers);
  EXPECT_EQ(w.ST.Text(), "Not opened (on this computer or its network): http://192.168.1.1/");
  for (const char* again : {"http://10.0.0.1/", "http://127.0.0.1/"}) {
    EXPECT_FALSE(browsers_.Starts(again, true, NavigationCause::kRedirect)) << again;
    EXPECT_FALSE(browsers_.Starts(again, true, NavigationCause::kOther)) << again;
  }
  ASSERT_TRUE(PumpTimerTicks(1, 3));
  EXPECT_EQ(Script().Asked().size(), 1u);
  EXPECT_TRUE(browsers_.calls.empty());
  EXPECT_TRUE(Sends().empty());

  // The user goes somewhere: its page may ask again, and on Yes it moves, as the user's move does.
  w.ULink.setText("http://c.example/");
  Click(w.GO);
  browsers_.Opens("http://c.example/");
  link_.calls.clear();
  browsers_.calls.clear();
  Script().AnswerMsgBox(vbYes);
  EXPECT_FALSE(browsers_.Starts("http://127.0.0.1:8080/x", true, NavigationCause::kOther));
  ASSERT_TRUE(SentTo("http://127.0.0.1:8080/x"));
  EXPECT_TRUE(browsers_.Starts("http://127.0.0.1:8080/x"));
  EXPECT_EQ(Sends(), std::vector<std::string>{Sent("bob", "$SURL.http://127.0.0.1:8080/x")});
  EXPECT_TRUE(browsers_.Starts("http://127.0.0.1:9090/frame", false, NavigationCause::kOther));

  // A name is looked up before the page moves there.
  browsers_.Opens("http://c.example/");
  browsers_.calls.clear();
  EXPECT_FALSE(browsers_.Starts("http://d.example/", true, NavigationCause::kOther));
  ASSERT_TRUE(SentTo("http://d.example/"));
  EXPECT_TRUE(browsers_.Starts("http://d.example/"));
  Script().AnswerMsgBox(vbNo, [&] {
    // While the question is open: a partner's local page waits for it to close, the page's
    // next try is refused.
    w.CMD.setCaption("~bob,.http://10.9.9.9/");
    EXPECT_FALSE(browsers_.Starts("http://10.0.0.8/", true, NavigationCause::kOther));
    ASSERT_TRUE(PumpTimerTicks(1, 3));
    EXPECT_EQ(Script().Asked().size(), 3u);
  });
  Script().AnswerMsgBox(vbNo);
  EXPECT_FALSE(browsers_.Starts("http://printer.test/", true, NavigationCause::kOther));
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 4; }));
  EXPECT_EQ(Script().Asked()[2].prompt,
            "The page http://d.example/ wants this browser to open http://printer.test/, an address on this "
            "computer or its local network. Open it?");
  EXPECT_EQ(Script().Asked()[3].prompt,
            "bob wants this browser to open http://10.9.9.9/, an address on this computer or its local "
            "network. Open it?");
  // Going back, forward or reloading is the user's own.
  EXPECT_TRUE(browsers_.Starts("http://127.0.0.1:8080/x", true, NavigationCause::kHistory));

  // A partner's page that sends the browser on to local hosts again and again as it loads: asked
  // about once; a page the partner announces next may be asked about again.
  w.ULink.setText("http://e.example/");
  Click(w.GO);
  browsers_.Opens("http://e.example/");
  w.CMD.setCaption("~bob,.http://loop.example/");
  ASSERT_TRUE(SentTo("http://loop.example/"));
  EXPECT_TRUE(browsers_.Starts("http://loop.example/"));
  Script().AnswerMsgBox(vbNo);
  EXPECT_FALSE(browsers_.Starts("http://10.0.0.5/", true, NavigationCause::kRedirect));
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 5; }));
  EXPECT_EQ(Script().Asked()[4].prompt.rfind("bob wants this browser to open http://10.0.0.5/", 0), 0u);
  for (const char* again : {"http://10.0.0.6/", "http://10.0.0.7/"})
    EXPECT_FALSE(browsers_.Starts(again, true, NavigationCause::kRedirect)) << again;
  ASSERT_TRUE(PumpTimerTicks(1, 3));
  EXPECT_EQ(Script().Asked().size(), 5u);
  Script().AnswerMsgBox(vbNo);
  w.CMD.setCaption("~bob,.http://10.0.0.9/");
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 6; }));

  // The engine brings a refused page's move again after the partner announced a page of his own
  // and before that page starts: it is not asked about a second time. The partner's page, once
  // started, may ask.
  w.CMD.setCaption("~bob,.http://f.example/");
  ASSERT_TRUE(SentTo("http://f.example/"));
  EXPECT_FALSE(browsers_.Starts("http://10.0.0.7/", true, NavigationCause::kRedirect));
  ASSERT_TRUE(PumpTimerTicks(1, 3));
  EXPECT_EQ(Script().Asked().size(), 6u);
  EXPECT_TRUE(browsers_.Starts("http://f.example/"));
  Script().AnswerMsgBox(vbNo);
  EXPECT_FALSE(browsers_.Starts("http://10.0.0.4/", true, NavigationCause::kOther));
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 7; }));
}

// Judged closed: a web address whose host cannot be read (an internationalised host written in
// a code page that has no letters for it) is refused, whoever's move it is; a page's own history
// move is judged as its other moves are; a name that resolves to nothing is asked about rather
// than opened.
TEST_F(SurfWindow, UnreadableHostsAPagesHistoryMovesAndNamesFoundNowhereAreJudgedClosed) {
  WebSurfWindow& w = Open();
  w.CMD.setCaption("+bob");
  browsers_.Opens("http://a.example/");
  browsers_.calls.clear();
  link_.calls.clear();
  const std::string unreadable = "http://?.example.com/";
  const struct {
    bool mainFrame;
    NavigationCause cause;
  } moves[] = {{true, NavigationCause::kOther},
               {false, NavigationCause::kOther},
               {true, NavigationCause::kForm},
               {true, NavigationCause::kRedirect},
               {true, NavigationCause::kPageHistory}};
  for (const auto& m : moves) {
    EXPECT_FALSE(browsers_.Starts(unreadable, m.mainFrame, m.cause)) << static_cast<int>(m.cause);
    EXPECT_EQ(w.ST.Text(), "Not opened (on this computer or its network): " + unreadable);
  }
  w.CMD.setCaption("~bob,.http://b.example/");
  ASSERT_TRUE(SentTo("http://b.example/"));
  EXPECT_FALSE(browsers_.Starts(unreadable));
  EXPECT_EQ(w.ST.Text(), "Not followed (only web pages are): " + unreadable);

  // The page goes back to a local page the user had opened: asked about, not opened.
  Script().AnswerMsgBox(vbNo);
  EXPECT_FALSE(browsers_.Starts("http://127.0.0.1/mine", true, NavigationCause::kPageHistory));
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 1; }));
  EXPECT_EQ(Script().Asked()[0].prompt.rfind("The page http://a.example/ wants this browser to open "
                                             "http://127.0.0.1/mine,",
                                             0),
            0u);
  // A name found nowhere, by a page's move and by a partner.
  w.ULink.setText("http://c.example/");
  Click(w.GO);
  browsers_.Opens("http://c.example/");
  browsers_.calls.clear();
  link_.calls.clear();
  Script().AnswerMsgBox(vbNo);
  EXPECT_FALSE(browsers_.Starts("http://gone.invalid/", true, NavigationCause::kOther));
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 2; }));
  Script().AnswerMsgBox(vbNo);
  w.CMD.setCaption("~bob,.http://gone.invalid/x");
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 3; }));
  EXPECT_EQ(Script().Asked()[2].prompt.rfind("bob wants this browser to open http://gone.invalid/x,", 0), 0u);
  EXPECT_TRUE(browsers_.calls.empty());
  EXPECT_TRUE(Sends().empty());
}

// The question waits among the program's questions raised by others and acts when it is
// answered: meanwhile the window goes on (the user opens a page of his own), and a second
// partner's page is asked about after the first answer, not over it.
TEST_F(SurfWindow, TheQuestionActsWhenItIsAnswered) {
  WebSurfWindow& w = Open();
  w.CMD.setCaption("+bob");
  browsers_.Opens("http://a.example/");
  browsers_.calls.clear();
  Script().AnswerMsgBoxLater();
  w.CMD.setCaption("~bob,.http://10.1.1.1/");
  ASSERT_TRUE(PumpUntil([&] { return Script().RaisedUp(); }));
  w.ULink.setText("http://c.example/");
  Click(w.GO);
  browsers_.Opens("http://c.example/");
  w.CMD.setCaption("~bob,.http://10.2.2.2/");
  ASSERT_TRUE(PumpTimerTicks(1, 3));
  EXPECT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(browsers_.calls, std::vector<std::string>{"navigate http://c.example/"});
  Script().AnswerMsgBox(vbNo);
  ASSERT_TRUE(Script().AnswerRaised(vbYes));
  EXPECT_EQ(browsers_.calls.back(), "navigate http://10.1.1.1/");
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 2; }));
  EXPECT_EQ(Script().Asked()[1].prompt.rfind("bob wants this browser to open http://10.2.2.2/,", 0), 0u);
  EXPECT_EQ(browsers_.calls.size(), 2u);
}

// The address box holds the page's address among its items; the focus leaving it (a click on
// the page, the question coming up) opened that item again: the first address typed into a
// fresh window was opened and announced twice, and every question reloaded the page.
TEST_F(SurfWindow, LeavingTheAddressBoxOpensNothing) {
  WebSurfWindow& w = Open();
  browsers_.Opens("file://" + StartPage());
  w.CMD.setCaption("+bob");
  browsers_.calls.clear();
  link_.calls.clear();
  // The user types over the start page's address and presses Enter, then clicks elsewhere.
  PressKeyIn(w.ULink, Qt::Key_End);
  PressKey(Qt::Key_A, Qt::ControlModifier);
  TypeKeys("http://a.example/");
  PressKeyIn(w.ULink, Qt::Key_Return);
  ASSERT_EQ(browsers_.calls, std::vector<std::string>{"navigate http://a.example/"});
  browsers_.Starts("http://a.example/");
  Click(w.ST);
  browsers_.Completes("http://a.example/");
  EXPECT_EQ(browsers_.calls.size(), 1u);
  EXPECT_EQ(Sends(), std::vector<std::string>{Sent("bob", "$SURL.http://a.example/")});
  // The question about a partner's local page comes up with the focus in the address box.
  Script().ShowRealBoxes(true);
  PressKeyIn(w.ULink, Qt::Key_End);
  Script().AnswerMsgBox(vbNo);
  w.CMD.setCaption("~bob,.http://192.168.1.1/");
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 1; }));
  PumpPosted();
  EXPECT_EQ(browsers_.calls.size(), 1u);
}

TEST_F(SurfWindow, TheAddressBoxAndTheToolBar) {
  WebSurfWindow& w = Open();
  w.CMD.setCaption("+bob");
  browsers_.Opens("http://a.example/");
  browsers_.calls.clear();
  link_.calls.clear();
  w.ULink.setText("http://z.example/");
  bool reachedBox = true;
  PressKeyIn(w.ULink, Qt::Key_Return, &reachedBox);
  EXPECT_FALSE(reachedBox);
  Click(w.GO);
  // Esc forgets the page, so opening it again is announced again.
  PressKeyIn(w.ULink, Qt::Key_Escape);
  for (CommandButton* b : {&w.WDX, &w.WDB, &w.WDF, &w.WDR}) Click(*b);
  w.CMD.setCaption("*http://link.example/");
  EXPECT_EQ(browsers_.calls,
            (std::vector<std::string>{"navigate http://z.example/", "navigate http://z.example/", "stop",
                                      "stop", "back", "forward", "reload", "navigate http://link.example/"}));
  browsers_.Starts("http://a.example/");
  EXPECT_EQ(Sends(), std::vector<std::string>{Sent("bob", "$SURL.http://a.example/")});
  browsers_.last->onTitle(ToQString("Page"));
  EXPECT_EQ(w.Caption(), "Page - Quilm's Surf the Web");
  browsers_.last->onStatusText(ToQString("http://hover.example/"));
  EXPECT_EQ(w.ST.Text(), "http://hover.example/");
  Hover(w.AD);
  EXPECT_EQ(link_.status, "Add user(s) to surf buddy list");
}

TEST_F(SurfWindow, AddAsksForANameAndClosingTellsThePartners) {
  WebSurfWindow& w = Open();
  Script().AnswerMsgBox(vbNo);
  Script().AnswerInput("carol");
  Click(w.AD);
  Script().AnswerMsgBox(vbNo);
  Script().AnswerInput("");
  Click(w.AD);
  Script().AnswerMsgBox(vbCancel);
  Click(w.AD);
  EXPECT_EQ(Script().Asked()[0].prompt,
            "Do you want to go through the online user's list looking for a chatter?");
  EXPECT_EQ(Script().Asked()[1].prompt, "Enter the name of the person to add:");
  EXPECT_EQ(link_.CallsButStatus(), std::vector<std::string>{"command */surf carol"});
  w.CMD.setCaption("+carol");
  w.CMD.setCaption("+bob");
  link_.calls.clear();
  WebSurf().Unload();
  EXPECT_EQ(link_.calls, (std::vector<std::string>{Sent("bob", "$SURX"), Sent("carol", "$SURX")}));
}

TEST_F(SurfWindow, WithoutABrowserTheListStillWorks) {
  browsers_.available = false;
  WebSurfWindow& w = Open();
  EXPECT_FALSE(w.WebDoc.Available());
  EXPECT_EQ(w.ST.Text(),
            "No web browser is available here: pages cannot be shown, but the surf list still works.");
  w.CMD.setCaption("+bob");
  w.CMD.setCaption("~bob,.http://b.example/");  // nothing to open it in, nothing breaks
  Click(w.WDR);
  EXPECT_EQ(w.Users.List(0), "bob");
  EXPECT_TRUE(browsers_.calls.empty());
}

}  // namespace
}  // namespace quilm::test
