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
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "activities/browse_together_window.h"
#include "core/shared_state.h"
#include "loopback/service.h"
#include "platform/browser_engine.h"
#include "platform/form.h"
#include "platform/web_browser.h"
#include "protocol/private_messages.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/keys.h"
#include "tests/support/loopback_started.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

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
  std::string Address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
  }
  std::vector<std::string> requests;
  std::string away;
  std::map<std::string, std::string> pages;

 private:
  QTcpServer server_;
  std::map<QTcpSocket*, std::string> head_;
};

// After the test above, which sees the engine start.
class SurfOverTheEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    service_ = StartedLoopback();
    ASSERT_TRUE(service_);
    SetBrowserEngineMaker(nullptr);
    ResetSharedState();
    TheSession().OwnID = "me";
  }
  void TearDown() override {
    WebSurf().Unload();
    PumpPosted();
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
  WebSurfWindow& OpenOn(const std::string& name) {
    WebSurfWindow& w = *WebSurf();
    w.Show();
    EXPECT_TRUE(w.WebDoc.Available()) << "the module " << kBrowserEngineModule << " did not load";
    EXPECT_TRUE(PumpUntil([&] { return w.ST.Text() == "Ready."; }, 120000));
    w.CMD.setCaption("+bob");
    PressKeyIn(w.ULink, Qt::Key_End);
    PressKey(Qt::Key_A, Qt::ControlModifier);
    TypeKeys(Page(name));
    PressKeyIn(w.ULink, Qt::Key_Return);
    EXPECT_TRUE(PumpUntil([&] { return w.State().LastURL() == Page(name); }, 120000));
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

// A partner's page that opens script boxes one after another opens none: the program goes on, the
// page hears "no" and sees its prompt cancelled, and "Alone Here" and closing the window work.
TEST_F(SurfOverTheEngine, APartnersPageOpensNoScriptBoxes) {
  WebSurfWindow& w = OpenOn("harbour.htm");
  SecondServer elsewhere;
  elsewhere.pages["/boxes"] =
      "<html><head><title>Boxes</title></head><body><script>var n = 0;"
      "function boxes() { for (var i = 0; i < 20; ++i) { ++n; alert('alert ' + n + '\\n' + "
      "'x'.repeat(100000));"
      " document.title = 'confirm ' + confirm('Sure?') + ' prompt ' + prompt('Name?', 'x') + ' ' + n; }"
      " setTimeout(boxes, 0); }"
      "onload = boxes; onbeforeunload = function(e) { e.preventDefault(); return 'Stay'; "
      "};</script></body></html>";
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
  Script().AnswerMsgBox(vbYes);
  w.CMD.setCaption("~bob,." + elsewhere.Address("/boxes"));
  ASSERT_TRUE(PumpUntil([&] { return w.Caption().rfind("confirm false prompt null 4", 0) == 0 || boxes > 0; },
                        120000));
  EXPECT_EQ(boxes, 0);
  EXPECT_EQ(w.ST.Text().rfind("alert ", 0), 0u);
  EXPECT_LE(w.ST.Text().size(), 200u);
  EXPECT_EQ(w.ST.Text().find('\n'), std::string::npos);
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
  w.CMD.setCaption("*" + elsewhere.Address("/boxes"));
  ASSERT_TRUE(PumpUntil([&] { return w.Caption().rfind("confirm false", 0) == 0 || boxes > 0; }, 120000));
  w.Widget()->close();
  EXPECT_TRUE(PumpUntil([&] { return !WebSurf().Loaded(); }));
  EXPECT_EQ(boxes, 0);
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

}  // namespace
}  // namespace quilm::test
