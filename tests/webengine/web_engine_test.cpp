// The browser control over the real web engine module, offscreen: a page of the loopback
// service's web side is opened, and the control reports the navigation's start (as the main
// frame), its completion and the page's title; a frame inside a page is reported as a frame.
// Then the browse-together window over it: what a hostile partner announces, and what their page
// does by itself, is judged as the engine opens it; the page opens no boxes; and the window opens
// each page once.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "activities/browse_together_window.h"
#include "core/shared_state.h"
#include "loopback/service.h"
#include "platform/browser_engine.h"
#include "platform/form.h"
#include "platform/net/host_lookup.h"
#include "platform/web_browser.h"
#include "protocol/private_messages.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/keys.h"
#include "tests/support/loopback_started.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"
#include "tests/support/x_server.h"

namespace quilm::test {
namespace {

// The engine finds every ".test" name on this computer, where the tests' servers are, and the
// Cyrillic "а.example.com" (a top-level domain whose names Qt writes in Unicode); the
// window's own lookups answer from the tests' table (SurfOverTheEngine). So a page of "page.test"
// is an ordinary page elsewhere to the window, served here. Set before the engine starts.
// This program adopts the processes its children leave behind, so that an engine process that
// outlives its parent still counts as this program's (EngineProcesses).
const bool kAdoptsOrphans = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;

const bool kResolverRules = [] {
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
          "--host-resolver-rules=\"MAP *.test 127.0.0.1,MAP xn--80a.example.com 127.0.0.1\"");
  return true;
}();

class RealEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    service_ = StartedLoopback();
    ASSERT_TRUE(service_);
    // The module from the program folder, as the client loads it.
    SetBrowserEngineMaker(nullptr);
  }
  std::string Page(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(service_->WebPort()) + "/surf/" + name;
  }
  std::unique_ptr<loopback::LoopbackService> service_;
};

TEST_F(RealEngine, OpensAPageAndReportsItsNavigation) {
  // The graphics sharing the engine needs is set up by the first browser, not by the program's
  // start (where it would load the whole GL driver stack into every client).
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
  Form window;
  WebBrowser browser(window);
  ASSERT_TRUE(browser.Available()) << "the module " << kBrowserEngineModule << " did not load";
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
  std::vector<std::string> started, completed;
  std::string title;
  browser.onBeforeNavigate2 = [&](const std::string& a, bool main, NavigationCause, bool&) {
    started.push_back((main ? "page " : "frame ") + a);
  };
  browser.onNavigateComplete2 = [&](const std::string& a) { completed.push_back(a); };
  browser.onTitleChange = [&](const std::string& t) { title = t; };
  window.Move(0, 0, 800 * 15, 600 * 15);
  browser.Move(0, 0, 800 * 15, 600 * 15);
  window.Show();
  browser.Navigate(Page("harbour.htm"));
  ASSERT_TRUE(PumpUntil([&] { return !completed.empty() && title == "The harbour"; }, 120000));
  EXPECT_EQ(started.front(), "page " + Page("harbour.htm"));
  EXPECT_EQ(completed.back(), Page("harbour.htm"));
  // A page with a frame: the frame's navigation is reported as a frame's.
  started.clear();
  browser.Navigate(Page("framed.htm"));
  ASSERT_TRUE(PumpUntil([&] { return title == "In a frame" && started.size() >= 2; }, 120000));
  EXPECT_EQ(started, (std::vector<std::string>{"page " + Page("framed.htm"), "frame " + Page("hills.htm")}));
}

// A second web server: "/away" sends the browser on to `away`, "/cookie" sets a cookie, a path in
// `pages` is that page, any other path is a page. It keeps every request's head but the icon's.
class SecondServer {
 public:
  SecondServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
          head_[s] += s->readAll().toStdString();
          const std::string& h = head_[s];
          if (h.find("\r\n\r\n") == std::string::npos) return;
          if (h.rfind("GET /favicon.ico ", 0) != 0) requests.push_back(h);
          std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
          if (h.rfind("GET /away ", 0) == 0) reply = "HTTP/1.1 302 Found\r\nLocation: " + away + "\r\n";
          if (h.rfind("GET /cookie ", 0) == 0) reply += "Set-Cookie: kept=1\r\n";
          std::string body = "<html><head><title>Elsewhere</title></head><body>Elsewhere</body></html>";
          for (const auto& [path, page] : pages)
            if (h.rfind("GET " + path + " ", 0) == 0) body = page;
          reply += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
          s->write(reply.data(), static_cast<qint64>(reply.size()));
          s->disconnectFromHost();
        });
      }
    });
  }
  std::string Address(const std::string& path, const std::string& host = "127.0.0.1") const {
    return "http://" + host + ":" + std::to_string(server_.serverPort()) + path;
  }
  std::string Port() const { return std::to_string(server_.serverPort()); }
  // The requests for a path (by any method), the path's end at a blank or "?".
  size_t Reached(const std::string& path) const {
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [&](const std::string& r) {
      const size_t at = r.find(' ');
      return r.compare(at + 1, path.size(), path) == 0 &&
             (r[at + 1 + path.size()] == ' ' || r[at + 1 + path.size()] == '?');
    }));
  }
  std::vector<std::string> requests;
  std::string away;
  std::map<std::string, std::string> pages;

 private:
  QTcpServer server_;
  std::map<QTcpSocket*, std::string> head_;
};

// The memory this program's page processes of the engine (its own children) hold now, in kB.
long EngineMemoryKb() {
  long total = 0;
  const std::string parent = "PPid:\t" + std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream cmd(entry.path() / "cmdline");
    std::string program, arg;
    std::getline(cmd, program, '\0');
    bool renderer = false;
    while (std::getline(cmd, arg, '\0')) renderer = renderer || arg == "--type=renderer";
    if (!program.ends_with("QtWebEngineProcess") || !renderer) continue;
    std::ifstream status(entry.path() / "status");
    std::string line;
    long rss = 0;
    bool ours = false;
    while (std::getline(status, line)) {
      if (line.rfind("VmRSS:", 0) == 0) rss = std::atol(line.c_str() + 6);
      ours = ours || line == parent;
    }
    if (ours) total += rss;
  }
  return total;
}

// After the test above, which sees the engine start.
class SurfOverTheEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    service_ = StartedLoopback();
    ASSERT_TRUE(service_);
    SetBrowserEngineMaker(nullptr);
    ResetSharedState();
    TheSession().OwnID = "me";
    // "far.test" and "page.test" lie elsewhere; "lanbox.test" and the Cyrillic "а.example.com" on the
    // local network; "nowhere.test" is found nowhere (the engine finds them all here).
    SetHostAnswersForTesting([](const std::string& host) -> std::optional<std::vector<std::string>> {
      if (host == "far.test" || host == "page.test") return std::vector<std::string>{"192.0.2.9"};
      if (host == "lanbox.test" || host == "xn--80a.example.com")
        return std::vector<std::string>{"192.168.77.2"};
      return std::nullopt;
    });
  }
  void TearDown() override {
    WebSurf().Unload();
    PumpPosted();
    SetHostAnswersForTesting(nullptr);
  }
  std::string Port() const { return std::to_string(service_->WebPort()); }
  // The requests the service had for a page, by any method.
  size_t Reached(const std::string& name) const {
    const std::string path = " /surf/" + name + " ";
    return static_cast<size_t>(std::count_if(
        service_->WebRequests().begin(), service_->WebRequests().end(),
        [&](const std::string& r) { return r.substr(0, r.find('\r')).find(path) != std::string::npos; }));
  }
  std::string Page(const std::string& name) const { return "http://127.0.0.1:" + Port() + "/surf/" + name; }
  // The requests the service had for a page.
  size_t Requests(const std::string& name) const {
    const std::string line = "GET /surf/" + name + " ";
    return static_cast<size_t>(std::count_if(service_->WebRequests().begin(), service_->WebRequests().end(),
                                             [&](const std::string& r) { return r.rfind(line, 0) == 0; }));
  }
  std::vector<std::string> Sends() const {
    std::vector<std::string> out;
    for (const std::string& c : link_.calls)
      if (c.rfind("send ", 0) == 0) out.push_back(c);
    return out;
  }
  // The window, open on a page of the service that the user typed, with bob as partner.
  WebSurfWindow& OpenOn(const std::string& name) { return OpenAt(Page(name)); }
  // The same for a page at any address.
  WebSurfWindow& OpenAt(const std::string& address) {
    WebSurfWindow& w = *WebSurf();
    w.Show();
    EXPECT_TRUE(w.WebDoc.Available()) << "the module " << kBrowserEngineModule << " did not load";
    EXPECT_TRUE(PumpUntil([&] { return w.ST.Text() == "Ready."; }, 120000));
    w.CMD.setCaption("+bob");
    PressKeyIn(w.ULink, Qt::Key_End);
    PressKey(Qt::Key_A, Qt::ControlModifier);
    TypeKeys(address);
    PressKeyIn(w.ULink, Qt::Key_Return);
    EXPECT_TRUE(PumpUntil([&] { return w.State().LastURL() == address; }, 120000));
    return w;
  }
  std::unique_ptr<loopback::LoopbackService> service_;
  FakeMainLink link_;
};

TEST_F(SurfOverTheEngine, ATypedPageOpensOnceAndGoesOutOnce) {
  WebSurfWindow& w = OpenOn("harbour.htm");
  // The user clicks elsewhere, and a partner's local page brings up the question.
  Click(w.ST);
  Script().ShowRealBoxes(true);
  PressKeyIn(w.ULink, Qt::Key_End);
  Script().AnswerMsgBox(vbNo);
  w.CMD.setCaption("~bob,." + Page("hills.htm"));
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 1; }));
  // Anything the engine would load comes over the same connection or a new one by now.
  w.CMD.setCaption("*" + Page("market.htm"));
  ASSERT_TRUE(PumpUntil([&] { return w.State().LastURL() == Page("market.htm"); }, 120000));
  EXPECT_EQ(Requests("harbour.htm"), 1u);
  EXPECT_EQ(Requests("hills.htm"), 0u);
  EXPECT_EQ(Sends(),
            (std::vector<std::string>{"send E " + CtlPMBody("me", "bob", "$SURL." + Page("harbour.htm")),
                                      "send E " + CtlPMBody("me", "bob", "$SURL." + Page("market.htm"))}));
}

// Extra slashes before the host, which the engine skips: each is asked about, and nothing of it is
// loaded on No; on Yes it opens, and the engine's reading of it does not go back to the partner.
TEST_F(SurfOverTheEngine, AHostilePartnersExtraSlashesAreAskedAbout) {
  WebSurfWindow& w = OpenOn("harbour.htm");
  link_.calls.clear();
  const std::string tail = ":" + Port() + "/surf/hills.htm";
  const std::string addresses[] = {"http:///127.0.0.1" + tail, "http:////127.0.0.1" + tail,
                                   "http:///localhost" + tail, "http:///[::ffff:127.0.0.1]" + tail};
  size_t asked = 0;
  for (const std::string& address : addresses) {
    Script().AnswerMsgBox(vbNo);
    w.CMD.setCaption("~bob,." + address);
    ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == asked + 1; })) << address;
    ++asked;
  }
  Script().AnswerMsgBox(vbYes);
  w.CMD.setCaption("~bob,." + addresses[0]);
  ASSERT_TRUE(PumpUntil([&] { return w.State().LastURL() == Page("hills.htm"); }, 120000));
  EXPECT_EQ(Requests("hills.htm"), 1u);
  EXPECT_TRUE(Sends().empty());
}

// A partner's page that the user let open sends the browser on to another host on this
// computer: that step is asked about as any such page is, and nothing of it loads on No.
TEST_F(SurfOverTheEngine, APartnersPageThatRedirectsToALocalHostIsAskedAbout) {
  WebSurfWindow& w = OpenOn("harbour.htm");
  SecondServer elsewhere;
  elsewhere.away = "http://localhost:" + Port() + "/surf/hills.htm";
  link_.calls.clear();
  Script().AnswerMsgBox(vbYes);
  Script().AnswerMsgBox(vbNo);
  w.CMD.setCaption("~bob,." + elsewhere.Address("/away"));
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 2; }, 120000));
  EXPECT_EQ(Script().Asked()[1].prompt, "bob wants this browser to open " + elsewhere.away +
                                            ", an address on this computer or its local network. Open it?");
  EXPECT_EQ(elsewhere.requests.size(), 1u);
  EXPECT_EQ(Requests("hills.htm"), 0u);
  EXPECT_TRUE(Sends().empty());
}

// A partner's page that the user let open moves by itself to a host on this computer: by a
// script, by a link its script clicks (each asked about, nothing of it loaded on No), by a form it
// posts or a frame it holds (refused without a question). None of it goes back to the partner.
TEST_F(SurfOverTheEngine, APartnersPageThatMovesByItselfToALocalHostIsAskedAboutFirst) {
  WebSurfWindow& w = OpenOn("harbour.htm");
  std::vector<std::string> status;
  w.ST.onChange = [&] { status.push_back(w.ST.Text()); };
  SecondServer elsewhere;
  const std::string local = "http://localhost:" + Port() + "/surf/hills.htm";
  const std::string v6 = "http://[::1]:" + Port() + "/surf/hills.htm";
  const auto page = [](const std::string& body) {
    return "<html><head><title>Later</title></head><body>" + body;
  };
  elsewhere.pages["/script"] =
      page("<script>setTimeout(function() { location.href = '" + local + "'; }, 100);</script>");
  elsewhere.pages["/click"] =
      page("<a id=go href='" + local +
           "'>go</a><script>onload = function() { document.getElementById('go').click(); };</script>");
  elsewhere.pages["/form"] = page("<form method=post action='" + local +
                                  "'><input name=a value=b></form><script>onload = function() { "
                                  "document.forms[0].submit(); };</script>");
  elsewhere.pages["/frame"] = page("<iframe src='" + v6 + "'></iframe><iframe src='" + local + "'></iframe>");
  link_.calls.clear();
  // bob's page, which the user lets open (it is on this computer too).
  Script().AnswerMsgBox(vbYes);
  Script().AnswerMsgBox(vbNo);
  w.CMD.setCaption("~bob,." + elsewhere.Address("/script"));
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 2 || Reached("hills.htm") > 0; }, 120000));
  ASSERT_EQ(Script().Asked().size(), 2u);
  EXPECT_EQ(Script().Asked()[1].prompt, "The page " + elsewhere.Address("/script") +
                                            " wants this browser to open " + local +
                                            ", an address on this computer or its local network. Open it?");
  // A link clicked by the page's script: asked about once the user has gone somewhere himself.
  w.CMD.setCaption("*" + elsewhere.Address("/click"));
  Script().AnswerMsgBox(vbNo);
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 3 || Reached("hills.htm") > 0; }, 120000));
  ASSERT_EQ(Script().Asked().size(), 3u);
  EXPECT_EQ(Script().Asked()[2].prompt, "The page " + elsewhere.Address("/click") +
                                            " wants this browser to open " + local +
                                            ", an address on this computer or its local network. Open it?");
  // A form and frames: refused, no question.
  for (const char* path : {"/form", "/frame"}) {
    status.clear();
    w.CMD.setCaption("*" + elsewhere.Address(path));
    const auto refused = [&](const std::string& address) {
      return std::count(status.begin(), status.end(),
                        "Not opened (on this computer or its network): " + address) > 0;
    };
    ASSERT_TRUE(PumpUntil([&] { return refused(local) || Reached("hills.htm") > 0; }, 120000)) << path;
    if (std::string(path) == "/frame") {
      EXPECT_TRUE(refused(v6));
    }
  }
  EXPECT_EQ(Script().Asked().size(), 3u);
  EXPECT_EQ(Reached("hills.htm"), 0u);
  for (const std::string& sent : Sends()) EXPECT_EQ(sent.find("hills"), std::string::npos) << sent;
}

// A partner's page opens no script boxes: the program goes on, the page hears "no" and sees its
// prompt cancelled, and the alert's text shows on the status line. A page that opens them
// without end is stopped and a blank page takes its place, the status line repainted a few
// times at most on the way; "Alone Here" and closing the window work.
TEST_F(SurfOverTheEngine, APartnersPageOpensNoScriptBoxesAndOneThatOpensThemWithoutEndIsStopped) {
  WebSurfWindow& w = OpenOn("harbour.htm");
  SecondServer elsewhere;
  elsewhere.pages["/boxes"] =
      "<html><head><title>Boxes</title></head><body><script>onload = function() {"
      " alert('alert 1\\n' + 'x'.repeat(100000));"
      " document.title = 'confirm ' + confirm('Sure?') + ' prompt ' + prompt('Name?', 'x'); };"
      "onbeforeunload = function(e) { e.preventDefault(); return 'Stay'; };</script></body></html>";
  elsewhere.pages["/endless"] =
      "<html><head><title>Endless</title></head><body><script>var n = 0;"
      "onload = function() { for (;;) { alert('alert number ' + ++n); confirm('Sure?'); prompt('Name?'); "
      "document.title = 'boxes ' + n; } };</script></body></html>";
  // Any box the engine opens is counted and closed (it would hold the test otherwise).
  int boxes = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      ++boxes;
      box->close();
    }
  });
  watch.start(5);
  std::vector<std::string> status;
  w.ST.onChange = [&] { status.push_back(w.ST.Text()); };
  Script().AnswerMsgBox(vbYes);
  w.CMD.setCaption("~bob,." + elsewhere.Address("/boxes"));
  ASSERT_TRUE(
      PumpUntil([&] { return w.Caption().rfind("confirm false prompt null", 0) == 0 || boxes > 0; }, 120000));
  EXPECT_EQ(boxes, 0);
  const auto alert = std::find_if(status.begin(), status.end(),
                                  [](const std::string& t) { return t.rfind("alert 1 x", 0) == 0; });
  ASSERT_NE(alert, status.end());
  EXPECT_EQ(alert->size(), 200u);

  int repaints = 0;
  w.ST.onChange = [&] { ++repaints; };
  w.CMD.setCaption("~bob,." + elsewhere.Address("/endless"));
  ASSERT_TRUE(PumpUntil([&] { return w.ST.Text() == "Stopped: the page opened box after box." || boxes > 0; },
                        120000));
  EXPECT_EQ(boxes, 0);
  EXPECT_LE(repaints, 10);
  // Nothing of that page goes on: its title no longer changes, and the next page opens.
  const std::string stopped = w.Caption();
  ASSERT_TRUE(PumpTimerTicks(50, 4));
  EXPECT_EQ(w.Caption(), stopped);
  w.CMD.setCaption("*" + Page("market.htm"));
  ASSERT_TRUE(PumpUntil([&] { return w.State().LastURL() == Page("market.htm"); }, 120000));
  link_.calls.clear();
  Click(w.AH);
  EXPECT_EQ(Sends(), std::vector<std::string>{"send E " + CtlPMBody("me", "bob", "$SURX")});
  // The user clicks in a page that then asks to stay when he leaves it: he leaves.
  elsewhere.pages["/stay"] =
      "<html><head><title>Stay</title></head><body style='height: 100%'><script>"
      "onclick = function() { document.title = 'clicked'; };"
      "onbeforeunload = function(e) { e.preventDefault(); return 'Stay'; };</script></body></html>";
  w.CMD.setCaption("*" + elsewhere.Address("/stay"));
  ASSERT_TRUE(PumpUntil([&] { return w.Caption().rfind("Stay", 0) == 0; }, 120000));
  ASSERT_TRUE(PumpUntil([&] {
    Click(w.WebDoc);
    return w.Caption().rfind("clicked", 0) == 0;
  }));
  w.CMD.setCaption("*" + Page("market.htm"));
  ASSERT_TRUE(PumpUntil([&] { return w.State().LastURL() == Page("market.htm") || boxes > 0; }, 120000));
  w.CMD.setCaption("*" + elsewhere.Address("/endless"));
  ASSERT_TRUE(PumpUntil([&] { return w.Caption().rfind("boxes", 0) == 0 || boxes > 0; }, 120000));
  w.Widget()->close();
  EXPECT_TRUE(PumpUntil([&] { return !WebSurf().Loaded(); }));
  EXPECT_EQ(boxes, 0);
}

// A page's own move to an internationalised name is judged by that name: one that resolves to
// the local network is asked about, in its "xn--" form, and nothing of it loads on No. A
// partner's page on such a name opens once the user says yes.
TEST_F(SurfOverTheEngine, AnInternationalisedNameIsJudgedAndOpens) {
  SecondServer elsewhere;
  const std::string target = "http://xn--80a.example.com:" + Port() + "/surf/hills.htm";
  elsewhere.pages["/idn"] =
      "<html><head><title>Idn</title></head><body><script>setTimeout(function() { location.href = "
      "'http://\\u0430.example.com:" +
      Port() + "/surf/hills.htm'; }, 100);</script></body></html>";
  WebSurfWindow& w = OpenAt(elsewhere.Address("/idn", "page.test"));
  Script().AnswerMsgBox(vbNo);
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 1 || Reached("hills.htm") > 0; }, 120000));
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(Script().Asked()[0].prompt, "The page " + elsewhere.Address("/idn", "page.test") +
                                            " wants this browser to open " + target +
                                            ", an address on this computer or its local network. Open it?");
  EXPECT_EQ(Reached("hills.htm"), 0u);
  link_.calls.clear();
  Script().AnswerMsgBox(vbYes);
  w.CMD.setCaption("~bob,." + target);
  ASSERT_TRUE(PumpUntil([&] { return w.State().LastURL() == target; }, 120000));
  EXPECT_EQ(Reached("hills.htm"), 1u);
  EXPECT_TRUE(Sends().empty());
}

// While the page on top is not itself local, nothing it loads or sends reaches a local host: a
// loopback, private or shared address, or a name that resolves locally or to nothing, by every
// kind of request; an ordinary host gets them all. A local page the user opened reaches them.
TEST_F(SurfOverTheEngine, APagesRequestsReachNoLocalHost) {
  SecondServer target;  // the server behind every host below that has one here
  SecondServer pages;
  const struct {
    const char* id;
    std::string host;
    bool local;
  } hosts[] = {
      {"v4", "127.0.0.1", true},         {"localhost", "localhost", true},  {"v6", "[::1]", true},
      {"lanbox", "lanbox.test", true},   {"nowhere", "nowhere.test", true}, {"shared", "100.64.0.1", true},
      {"private", "192.168.77.1", true}, {"far", "far.test", false},
  };
  // How a page makes each kind of request to an address U.
  const std::map<std::string, std::string> kinds = {
      {"img", "new Image().src = U;"},
      {"script", "var s = document.createElement('script'); s.src = U; document.head.appendChild(s);"},
      {"style",
       "var l = document.createElement('link'); l.rel = 'stylesheet'; l.href = U; "
       "document.head.appendChild(l);"},
      {"prefetch",
       "var p = document.createElement('link'); p.rel = 'prefetch'; p.href = U; "
       "document.head.appendChild(p);"},
      {"fetch", "fetch(U, {mode: 'no-cors', method: 'POST', body: 'x'}).catch(function() {});"},
      {"xhr", "var x = new XMLHttpRequest(); x.open('GET', U); x.send();"},
      {"beacon", "navigator.sendBeacon(U, 'x');"},
      {"ws", "try { new WebSocket(U.replace('http', 'ws')); } catch (e) {}"},
      {"frame", "var f = document.createElement('iframe'); f.src = U; document.body.appendChild(f);"},
  };
  std::string script;
  for (const auto& [kind, code] : kinds)
    for (const auto& h : hosts)
      script +=
          "(function(U) { " + code + " })('" + target.Address("/" + kind + "-" + h.id, h.host) + "');\n";
  // A picture elsewhere that is sent on to this computer.
  target.away = target.Address("/redirected", "127.0.0.1");
  script += "new Image().src = '" + target.Address("/away", "far.test") + "';\n";
  pages.pages["/all"] =
      "<html><head><title>All</title></head><body><script>" + script + "</script></body></html>";
  pages.pages["/form"] = "<html><head><title>Form</title></head><body><form method=post action='" +
                         target.Address("/form-lanbox", "lanbox.test") +
                         "'><input name=a value=b></form><script>onload = function() { "
                         "document.forms[0].submit(); };</script></body></html>";

  std::vector<std::string> status;
  for (const bool localPage : {false, true}) {
    SCOPED_TRACE(localPage ? "a local page" : "an ordinary page");
    target.requests.clear();
    WebSurfWindow& w = OpenOn("harbour.htm");
    // What the filter decided for each request, by its path.
    std::map<std::string, bool> refused;
    const auto judge = w.WebDoc.onRequest;
    w.WebDoc.onRequest = [&](const std::string& a, const std::string& top, RequestKind kind, bool& refuse) {
      judge(a, top, kind, refuse);
      const size_t path = a.find('/', a.find("//") + 2);
      if (path != std::string::npos) refused[a.substr(path)] = refuse;
    };
    w.CMD.setCaption("*" + pages.Address("/all", localPage ? "127.0.0.1" : "page.test"));
    const auto decided = [&] {
      if (!refused.count("/redirected")) return false;
      for (const auto& [kind, code] : kinds)
        for (const auto& h : hosts)
          if (kind != "frame" && !refused.count("/" + kind + "-" + h.id)) return false;
      return true;
    };
    ASSERT_TRUE(PumpUntil(decided, 120000));
    EXPECT_EQ(refused["/redirected"], !localPage);
    for (const auto& [kind, code] : kinds)
      for (const auto& h : hosts)
        if (kind != "frame") {
          EXPECT_EQ(refused["/" + kind + "-" + h.id], h.local && !localPage) << kind << " to " << h.host;
        }
    // What may reach a server here all came (the local page's frames reach its own host only, as
    // its navigations do); the rest was refused before it was sent.
    const auto reaches = [&](const std::string& kind, const std::string& id) {
      return id == "far" || (localPage && (kind != "frame" || id == "v4"));
    };
    ASSERT_TRUE(PumpUntil(
        [&] {
          for (const auto& [kind, code] : kinds)
            for (const std::string id : {"v4", "localhost", "lanbox", "nowhere", "far"})
              if (reaches(kind, id) && target.Reached("/" + kind + "-" + id) == 0) return false;
          return true;
        },
        120000));
    for (const auto& [kind, code] : kinds)
      for (const std::string id : {"v4", "localhost", "lanbox", "nowhere"})
        if (!reaches(kind, id)) {
          EXPECT_EQ(target.Reached("/" + kind + "-" + id), 0u) << kind << "-" << id;
        }
    if (!localPage) {
      status.clear();
      w.ST.onChange = [&] { status.push_back(w.ST.Text()); };
      const std::string refusal =
          "Not opened (on this computer or its network): " + target.Address("/form-lanbox", "lanbox.test");
      w.CMD.setCaption("*" + pages.Address("/form", "page.test"));
      ASSERT_TRUE(PumpUntil(
          [&] {
            return std::count(status.begin(), status.end(), refusal) > 0 ||
                   target.Reached("/form-lanbox") > 0;
          },
          120000));
      EXPECT_EQ(target.Reached("/form-lanbox"), 0u);
      w.ST.onChange = nullptr;
    }
    WebSurf().Unload();
    PumpPosted();
  }
}

// A page's own history.back() is its move, not the user's: back to a local page the user had
// typed, it is asked about and goes to the partners no more; the user's own Back opens it.
TEST_F(SurfOverTheEngine, APagesHistoryMoveIsNotTheUsers) {
  SecondServer pages;
  pages.pages["/back"] =
      "<html><head><title>Back</title></head><body><script>onload = function() { setTimeout(function() { "
      "history.back(); }, 100); };</script></body></html>";
  WebSurfWindow& w = OpenOn("harbour.htm");
  const std::string back = pages.Address("/back", "page.test");
  Script().AnswerMsgBox(vbNo);
  w.CMD.setCaption("*" + back);
  ASSERT_TRUE(PumpUntil([&] { return w.State().LastURL() == back; }, 120000));
  ASSERT_TRUE(PumpUntil(
      [&] { return Script().Asked().size() == 1 || w.State().LastURL() == Page("harbour.htm"); }, 120000));
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(Script().Asked()[0].prompt, "The page " + back + " wants this browser to open " +
                                            Page("harbour.htm") +
                                            ", an address on this computer or its local network. Open it?");
  EXPECT_EQ(Requests("harbour.htm"), 1u);
  link_.calls.clear();
  Click(w.WDB);
  ASSERT_TRUE(PumpUntil([&] { return w.State().LastURL() == Page("harbour.htm"); }, 120000))
      << Script().Asked().size() << " " << w.ST.Text();
  EXPECT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(Sends(),
            std::vector<std::string>{"send E " + CtlPMBody("me", "bob", "$SURL." + Page("harbour.htm"))});
}

// The engine's process for a partner's page that allocates without end is ended at its cap, long
// before it has taken the machine's memory.
TEST_F(SurfOverTheEngine, APageThatAllocatesWithoutEndIsStoppedAtItsCap) {
  SecondServer elsewhere;
  elsewhere.pages["/grow"] =
      "<html><head><title>Grow</title></head><body><script>var a = []; onload = function() { "
      "for (;;) a.push(new Array(1000000).fill(1.5)); };</script></body></html>";
  WebSurfWindow& w = OpenOn("harbour.htm");
  long peakKb = 0;
  bool stopped = false;
  w.ST.onChange = [&] { stopped = stopped || w.ST.Text() == "The page has stopped."; };
  w.CMD.setCaption("*" + elsewhere.Address("/grow", "page.test"));
  ASSERT_TRUE(PumpUntil(
      [&] {
        peakKb = std::max(peakKb, EngineMemoryKb());
        return stopped || peakKb > 1500 * 1024;
      },
      120000));
  EXPECT_TRUE(stopped);
  w.ST.onChange = nullptr;
  EXPECT_LT(peakKb, 1500 * 1024);
}

// Each window's browser keeps its cookies to itself: they go with it.
TEST_F(SurfOverTheEngine, CookiesGoWithTheWindow) {
  SecondServer elsewhere;
  WebSurfWindow& w = OpenOn("harbour.htm");
  for (const char* path : {"/cookie", "/page"}) {
    w.CMD.setCaption("*" + elsewhere.Address(path));
    ASSERT_TRUE(PumpUntil([&] { return w.State().LastURL() == elsewhere.Address(path); }, 120000));
  }
  ASSERT_EQ(elsewhere.requests.size(), 2u);
  EXPECT_NE(elsewhere.requests[1].find("\r\nCookie: kept=1\r\n"), std::string::npos);
  WebSurf().Unload();
  PumpPosted();
  WebSurfWindow& again = OpenOn("harbour.htm");
  again.CMD.setCaption("*" + elsewhere.Address("/page"));
  ASSERT_TRUE(PumpUntil([&] { return again.State().LastURL() == elsewhere.Address("/page"); }, 120000));
  ASSERT_EQ(elsewhere.requests.size(), 3u);
  EXPECT_EQ(elsewhere.requests[2].find("Cookie:"), std::string::npos);
}

// The engine's processes that this test program started and that run now: its standing
// processes (the sandbox's zygotes), or all. Only the program's own descendants count: another
// program's engine, or any process of that name, is none of its business. (The test makes the
// program the reaper of its descendants, so one whose parent ended is still counted.)
int EngineProcesses(bool standingOnly = false) {
  struct Process {
    int parent = 0;
    bool counted = false;
  };
  std::map<int, Process> processes;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(") ") == std::string::npos) continue;
    // "pid (name) state parent ...": the name may hold anything, so the fields after it are read
    // from its last parenthesis.
    std::istringstream fields(line.substr(line.rfind(") ") + 2));
    std::string state;
    Process p;
    if (!(fields >> state >> p.parent)) continue;
    if (state != "Z") {  // a zombie has ended, only not yet been waited for
      // The engine's processes write their arguments over again, joined by spaces.
      std::ifstream cmd(entry.path() / "cmdline");
      std::string words(std::istreambuf_iterator<char>(cmd), {});
      std::replace(words.begin(), words.end(), '\0', ' ');
      std::istringstream split(words);
      std::string program, arg;
      split >> program;
      bool standing = false;
      while (split >> arg) standing = standing || arg == "--type=zygote";
      p.counted = program.ends_with("QtWebEngineProcess") && (standing || !standingOnly);
    }
    processes[std::stoi(name)] = p;
  }
  const int self = getpid();
  int count = 0;
  for (const auto& [pid, p] : processes) {
    if (!p.counted) continue;
    // Up the parents to this program, or to one outside it; as many steps as there are processes
    // at most, should the table, read while processes come and go, hold a loop.
    int up = p.parent;
    for (size_t steps = 0; up > 0 && up != self && steps < processes.size(); ++steps) {
      const auto parent = processes.find(up);
      up = parent == processes.end() ? 0 : parent->second.parent;
    }
    if (up == self) ++count;
  }
  return count;
}

// Closing the window ends the engine's process for its page; without the sandbox (as root, so
// here) the engine keeps no standing processes either, and nothing of it outlives the window.
TEST_F(SurfOverTheEngine, ClosingTheWindowEndsTheEnginesProcesses) {
  // An engine process whose parent ends before it comes to this program, not to the system's
  // first process: it stays this program's own, and is counted while it runs.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const int before = EngineProcesses();
  OpenOn("harbour.htm");
  // (The engine may start the page's process only after the navigation has been reported.)
  EXPECT_TRUE(PumpUntil([&] { return EngineProcesses() > before; }));
  WebSurf().Unload();
  const bool noSandbox = geteuid() == 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
  EXPECT_TRUE(PumpUntil([&] { return EngineProcesses() == (noSandbox ? 0 : EngineProcesses(true)); }));
}

// The window opens maximised, as it asks (its place over its client is the platform's test).
TEST_F(SurfOverTheEngine, TheWindowOpensMaximisedOverItsClient) {
  Form client;
  client.Move(300 * 15, 200 * 15, 300 * 15, 200 * 15);
  client.Show();
  ASSERT_TRUE(PumpUntil([&] { return client.Widget()->isVisible(); }));
  WebSurfWindow& w = *WebSurf();
  w.Show(vbModeless, &client);
  ASSERT_TRUE(PumpUntil([&] { return w.ST.Text() == "Ready."; }, 120000));
  EXPECT_TRUE(w.Widget()->isMaximized());
}

// Under a window manager the window, given no place of its own, came up neither maximised nor
// over its client; the offscreen platform does not show that. So the test above runs again in a
// child of this program, on an X server and a window manager of its own.
TEST(UnderAWindowManager, TheWindowOpensMaximised) {
  if (qEnvironmentVariable("QT_QPA_PLATFORM") == "xcb") GTEST_SKIP() << "the child's own run";
  const XServer x;
  ASSERT_FALSE(x.Display().isEmpty()) << "no X server (Xvfb, which scripts/setup installs)";
  const WindowManager wm(x.Display());
  ASSERT_TRUE(wm.Managing()) << "no window manager (openbox, which scripts/setup installs)";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", x.Display());
  env.insert("QT_QPA_PLATFORM", "xcb");
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=SurfOverTheEngine.TheWindowOpensMaximisedOverItsClient"});
  ASSERT_TRUE(child.waitForStarted(10000));
  const bool ended = child.waitForFinished(300000);
  const QByteArray said = child.readAll();
  EXPECT_TRUE(ended);
  EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();
  if (!ended) child.kill();
  child.waitForFinished(10000);
}

}  // namespace
}  // namespace quilm::test
