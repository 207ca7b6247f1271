// The proxy settings window, and the version check against the loopback service's version file.
#include <QApplication>
#include <QDialog>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "tests/support/fake_main_link.h"
#include "tests/support/ports.h"
#include "tests/support/user.h"
#include "tests/web/account_fixture.h"
#include "web/proxy_settings_window.h"
#include "web/rules/http.h"
#include "web/version_window.h"

namespace quilm::test {
namespace {

// Opens the proxy window modally from the account window's "Proxy..." and acts on it.
void WithProxyWindow(const std::function<void(ProxyWindow&)>& act) {
  Script().AnswerModal([&](Form& form) { act(static_cast<ProxyWindow&>(form)); });
  GetAcct()->Show();
  Click(GetAcct()->Prx);
  EXPECT_FALSE(ProxyC().IfLoaded());  // unloaded on OK and on Cancel
}

TEST_F(AccountTest, ProxyWindowLoadsEnablesAndStores) {
  Settings& set = TheSettings();
  set.ProxyHost = "proxy.test";
  set.ProxyPort = 3128;
  set.OptA = kGenderMale;
  WithProxyWindow([](ProxyWindow& p) {
    EXPECT_EQ(p.Caption(), "Proxy config:");
    EXPECT_TRUE(p.NoProxy.Value());
    EXPECT_FALSE(p.UseProxy.Value());
    EXPECT_FALSE(p.PHT.Enabled());
    EXPECT_FALSE(p.PPT.Enabled());
    EXPECT_EQ(p.PHT.Text(), "proxy.test");
    EXPECT_EQ(p.PPT.Text(), "3128");
    EXPECT_TRUE(p.GO.Enabled());
    // OK is enabled while "I DO use a proxy." has a host and a real port.
    p.UseProxy.setValue(true);
    EXPECT_FALSE(p.NoProxy.Value());
    EXPECT_TRUE(p.PHT.Enabled());
    const struct {
      std::string host, port;
      bool ok;
    } cases[] = {{"proxy.test", "3128", true},   {"", "3128", false},        {"  ", "3128", false},
                 {"proxy.test", "", false},      {"proxy.test", "x", false}, {"proxy.test", "0", false},
                 {"proxy.test", "65536", false}, {"p", "65535", true}};
    for (const auto& c : cases) {
      p.PHT.setText(c.host);
      p.PPT.setText(c.port);
      EXPECT_EQ(p.GO.Enabled(), c.ok) << c.host << ":" << c.port;
    }
    // Without a proxy the boxes change nothing and OK stays enabled.
    p.PHT.setText("");
    p.NoProxy.setValue(true);
    EXPECT_TRUE(p.GO.Enabled());
    p.PHT.setText("  other.test  ");
    p.PPT.setText("8888");
    Click(p.GO);
  });
  // Stored also without the proxy; only the proxy bit of OptA changes.
  EXPECT_EQ(set.ProxyHost, "other.test");
  EXPECT_EQ(set.ProxyPort, 8888);
  EXPECT_EQ(set.OptA, kGenderMale);

  WithProxyWindow([](ProxyWindow& p) {
    p.UseProxy.setValue(true);
    p.PPT.setText("1080");
    Click(p.Cncl);
  });
  EXPECT_EQ(set.OptA, kGenderMale);
  EXPECT_EQ(set.ProxyPort, 8888);

  WithProxyWindow([](ProxyWindow& p) {
    p.UseProxy.setValue(true);
    Click(p.GO);
  });
  EXPECT_EQ(set.OptA, kGenderMale | kUseProxy);

  // Opened with the proxy on and no host: OK disabled.
  set.ProxyHost.clear();
  WithProxyWindow([](ProxyWindow& p) {
    EXPECT_TRUE(p.UseProxy.Value());
    EXPECT_FALSE(p.NoProxy.Value());
    EXPECT_FALSE(p.GO.Enabled());
    Click(p.Cncl);
  });
}

TEST_F(AccountTest, ProxyChosenInTheWindowCarriesTheRetrieval) {
  Start({"account.quilm.test"});
  TheSettings().AccountHost = "account.quilm.test";
  const int port = service_->WebPort();
  WithProxyWindow([port](ProxyWindow& p) {
    p.UseProxy.setValue(true);
    p.PHT.setText("127.0.0.1");
    p.PPT.setText(std::to_string(port));
    Click(p.GO);
  });
  GetAcctWindow& a = Retrieve("demo", "demo");
  ASSERT_TRUE(PumpUntil(Ended));
  EXPECT_EQ(a.ST.Caption(), "User validated");
  EXPECT_EQ(Logged("GET account.quilm.test/config/login"), 1);
  // And off again: the host is asked directly, which the proxy's name cannot reach.
  WithProxyWindow([](ProxyWindow& p) {
    p.NoProxy.setValue(true);
    Click(p.GO);
  });
  TheSettings().AccountHost = "127.0.0.1:" + std::to_string(port);
  Start({});
  TheSettings().AccountHost = "127.0.0.1:" + std::to_string(service_->WebPort());
  Retrieve("demo", "demo");
  ASSERT_TRUE(PumpUntil(Ended));
  EXPECT_EQ(a.ST.Caption(), "User validated");
  EXPECT_EQ(Logged("GET 127.0.0.1/config/login"), 1);
}

class VersionTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    TheSettings().VersionHost = "127.0.0.1:" + std::to_string(service_->WebPort());
  }
  void TearDown() override {
    Update().Unload();
    AccountTest::TearDown();
  }
  // The links the main window was asked to open.
  std::vector<std::string> Opened() const {
    std::vector<std::string> out;
    for (const std::string& call : main_.calls)
      if (call.rfind("open ", 0) == 0) out.push_back(call.substr(5));
    return out;
  }
  // A version file announcing `version` of `date` with `size` bytes, then `more` lines.
  static std::string File(const std::string& version, const std::string& date, const std::string& size,
                          const std::string& more = "") {
    return "VER:" + version + "\r\nDTI:" + date + "\r\nFSZ:" + size + "\r\n" + more;
  }
  // The check's message boxes so far.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& r : Script().Asked())
      if (r.kind == "msgbox") out.push_back(r.prompt);
    return out;
  }
  FakeMainLink main_;
};

const std::string kNewer = std::string(kNewerVersion) + "\r\n" + kChooseDownload;

TEST_F(VersionTest, TheVisibleCheckReportsEveryOutcome) {
  const struct {
    const char* name;
    std::optional<std::string> file;
    std::string box;
  } cases[] = {
      {"newer", File("99.0.0", "01/01/2999 00:00", "1"), kNewer},
      {"same", File("0.1.0", "01/01/1990 00:00", "1"), kUpToDate},
      {"older", File("0.0.9", "01/01/2999 00:00", "1"), kUpToDate},
      // A check that finds no version ends with that failure, never with "up to date".
      {"malformed", std::string("\x01\xFF garbage\r\nVER:\r\nDTI:soon\r\n"),
       "Error:\r\nThe version file names no version that can be read."},
      {"empty", std::string(), "Error:\r\nThe version file is empty."},
      {"absent", std::nullopt, "Error:\r\nThe web space has no version file (404 Not Found)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script().Reset();
    service_->SetVersionFile(c.file);
    Script().AnswerMsgBox(vbCancel);  // the newer box's Cancel, or the up-to-date box's OK
    ShowVersionCheck();
    UpdateWindow& u = *Update();
    ASSERT_TRUE(PumpUntil([] { return Script().Pending() == 0; }));
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    EXPECT_TRUE(u.Visible());                                // a visible check leaves the window open
    EXPECT_EQ(u.LGO.Picture().Width(), u.LGO.Width() / 15);  // with its logo, drawn as it showed
    EXPECT_EQ(u.MV.Caption(), "0.1.0");
    EXPECT_EQ(u.MD.Caption().size(), 16u);
    EXPECT_EQ(u.RecvText, "");
    Click(u.GO);
    EXPECT_FALSE(Update().IfLoaded());
  }
}

TEST_F(VersionTest, TheFileFillsTheWindowTheServerListAndTheChat) {
  LogonWindow& logon = *Logon();
  logon.Host.setText("chosen.test");
  service_->SetVersionFile(
      File("99.1", "2999-01-02 03:04", "4096",
           "LNK:http://dl.test/q.zip\r\nXSV:one.test\r\nSVR:two.test\r\n"
           "NTE:Notes here\r\nMSG:Read this||please\r\nEND\r\nLNK:ftp://late.test/\r\n"));
  Script().AnswerMsgBox(vbCancel);
  ShowVersionCheck();
  UpdateWindow& u = *Update();
  ASSERT_TRUE(PumpUntil([] { return Script().Pending() == 0; }));
  EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(kNewerVersion) + "\r\nRead this\r\nplease\r\n" +
                                              kChooseDownload});
  EXPECT_EQ(u.LV.Caption(), "99.1");
  EXPECT_EQ(u.LD.Caption(), "01/02/2999 03:04");
  EXPECT_EQ(u.LS.Caption(), "4096");
  EXPECT_EQ(u.DLN.Caption(), "http://dl.test/q.zip");
  EXPECT_NE(u.MSG.Text().find("Notes here"), std::string::npos);
  // The list changes; the host the user chose stays.
  ASSERT_EQ(logon.Host.ListCount(), 2);
  EXPECT_EQ(logon.Host.List(0), "one.test");
  EXPECT_EQ(logon.Host.List(1), "two.test");
  EXPECT_EQ(logon.Host.Text(), "chosen.test");
  Click(u.DLN);
  EXPECT_EQ(Opened(), std::vector<std::string>{"http://dl.test/q.zip"});

  // A later check keeps the earlier message; a link that is no web address does not open.
  Script().Reset();
  service_->SetVersionFile(File("0.0.1", "01/01/2000 00:00", "1", "LNK:file:///etc/passwd\r\n"));
  Script().AnswerMsgBox(vbOK);
  DoubleClick(u.LGO);
  ASSERT_TRUE(PumpUntil([] { return Script().Pending() == 0; }));
  EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(kUpToDate) + "\r\nRead this\r\nplease"});
  Click(u.DLN);
  EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(VersionTest, TheSilentCheckSpeaksOnlyOfANewerVersionWhenAskedTo) {
  const std::string newer = File("99.0", "01/01/2999 00:00", "1");
  // Option off: nothing is said, and the window goes.
  service_->SetVersionFile(newer);
  log_.clear();
  StartSilentVersionCheck();
  ASSERT_TRUE(PumpUntil([] { return !Update().IfLoaded(); }));
  EXPECT_TRUE(Script().Asked().empty());
  EXPECT_EQ(Logged("ver.Quilm.html: version file"), 1);
  // Up to date or absent: nothing either, whatever the option.
  TheSettings().OptA |= kCheckUpdatesOnStartup;
  for (const std::optional<std::string>& file :
       {std::optional<std::string>(File("0.0.9", "01/01/2999 00:00", "1")), std::optional<std::string>()}) {
    service_->SetVersionFile(file);
    StartSilentVersionCheck();
    ASSERT_TRUE(PumpUntil([] { return !Update().IfLoaded(); }));
    EXPECT_TRUE(Script().Asked().empty());
  }
  // Option on and newer: the box; its OK shows the window.
  service_->SetVersionFile(newer);
  Script().AnswerMsgBox(vbOK);
  Script().AnswerModal([](Form& form) { Click(static_cast<UpdateWindow&>(form).GO); });
  StartSilentVersionCheck();
  ASSERT_TRUE(PumpUntil([] { return Script().Pending() == 0; }));
  EXPECT_EQ(Boxes(), std::vector<std::string>{kNewer});
}

TEST_F(VersionTest, TheMenuTurnsASilentCheckVisibleAndErrorsAreShownOnlyThen) {
  // A silent check under way, then the menu (or any other showing): it reports as a visible one.
  service_->SetVersionFile(File("0.1.0", "01/01/1990 00:00", "1"));
  service_->ShapeWebReplies([] {
    loopback::WebReplyShape slow;
    slow.cuts = {10, 20, 30};
    slow.gapMs = 20;
    return slow;
  }());
  for (const bool menu : {true, false}) {
    SCOPED_TRACE(menu ? "the menu" : "a plain showing");
    Script().Reset();
    StartSilentVersionCheck();
    Script().AnswerMsgBox(vbOK);
    if (menu) {
      ShowVersionCheck();
      EXPECT_EQ(Update()->CMD.Caption(), "");
    } else {
      Update()->Show();
    }
    ASSERT_TRUE(PumpUntil([] { return Script().Pending() == 0; }));
    EXPECT_EQ(Boxes(), std::vector<std::string>{kUpToDate});
    EXPECT_TRUE(Update()->Visible());
    Update().Unload();
  }
  service_->ShapeWebReplies({});

  // No web space at all: the visible check says so, the silent one says nothing.
  const RefusingPort nobody;
  TheSettings().VersionHost = "127.0.0.1:" + std::to_string(nobody.Port());
  Script().Reset();
  Script().AnswerMsgBox(vbOK);
  Script().AnswerMsgBox(vbOK);
  ShowVersionCheck();
  ASSERT_TRUE(PumpUntil([] { return Script().Pending() == 1; }));
  ASSERT_TRUE(PumpRoundTrip());
  // A failure ends with the failure: no word of being up to date.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error:\r\nConnection refused"}));
  Update().Unload();
  Script().Reset();
  StartSilentVersionCheck();
  ASSERT_TRUE(PumpUntil([] { return !Update().IfLoaded(); }));
  EXPECT_TRUE(Script().Asked().empty());
}

TEST_F(VersionTest, ClosingTheWindowEndsItsCheck) {
  // A web space that takes the request and holds its answer.
  QTcpServer space;
  ASSERT_TRUE(space.listen(QHostAddress::LocalHost, 0));
  TheSettings().VersionHost = "127.0.0.1:" + std::to_string(space.serverPort());
  Script().Reset();
  ShowVersionCheck();
  ASSERT_TRUE(PumpUntil([&] { return space.hasPendingConnections(); }));
  QTcpSocket* peer = space.nextPendingConnection();
  ASSERT_TRUE(PumpUntil([&] { return peer->bytesAvailable() > 0; }));

  // The answer and the server's close have reached the client's side when the user closes the
  // window: the connection ends with the window, and nothing of the check comes after it.
  peer->write(File("9.9.9", "01/01/2030 00:00", "1").c_str());
  peer->disconnectFromHost();
  ASSERT_TRUE(peer->state() == QAbstractSocket::UnconnectedState || peer->waitForDisconnected(10000));
  ASSERT_TRUE(Update()->Visible());
  QTest::mouseClick(Update()->GO.Widget(), Qt::LeftButton);
  EXPECT_FALSE(Update().IfLoaded());
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_TRUE(Script().Asked().empty());
}

// The check's boxes belong to the version window: one opens over it, and the window is in front
// again after it, also when the user turned to the main window while the check ran.
TEST_F(VersionTest, TheChecksErrorBoxOpensOverTheWindowAndLeavesItInFront) {
  FormHolder<Form> main;
  main->Move(10 * 15, 10 * 15, 500 * 15, 400 * 15);
  main->Show();
  // A web space that takes the request and holds its answer.
  QTcpServer space;
  ASSERT_TRUE(space.listen(QHostAddress::LocalHost, 0));
  TheSettings().VersionHost = "127.0.0.1:" + std::to_string(space.serverPort());
  Script().Reset();
  Update()->Show(vbModeless, &*main);
  QWidget* window = Update()->Widget();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == window; }));
  ASSERT_TRUE(PumpUntil([&] { return space.hasPendingConnections(); }));
  QTcpSocket* peer = space.nextPendingConnection();
  ASSERT_TRUE(PumpUntil([&] { return peer->bytesAvailable() > 0; }));
  // The user drags the window aside and clicks into the main window.
  Update()->Move(290 * 15, 200 * 15);
  main->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == main->Widget(); }));

  Script().ShowRealBoxes(true);
  int inspected = 0;
  Script().InspectRealBoxes([&](QDialog& box) {
    ++inspected;
    EXPECT_TRUE(window->frameGeometry().contains(box.frameGeometry().center()))
        << "box at " << box.x() << "," << box.y() << ", window at " << window->x() << "," << window->y();
  });
  Script().AnswerMsgBox(vbOK);
  peer->disconnectFromHost();  // nothing said
  ASSERT_TRUE(PumpUntil([] { return Script().Pending() == 0; }));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error:\r\nThe web space sent no reply."});
  EXPECT_EQ(inspected, 1);
  EXPECT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == window; }))
      << "the version window is behind the main window";
  EXPECT_TRUE(Update()->Visible());
}

TEST_F(VersionTest, TheCheckNeverGoesThroughTheProxy) {
  // The proxy option changes only the request text: the request still goes straight to the
  // web space, in the proxy's form.
  CannedWebHost space;
  space.replies["HTTP://127.0.0.1:" + std::to_string(space.Port()) + "/quilm/ver.Quilm.html"] =
      File("0.1.0", "01/01/1990 00:00", "1");
  TheSettings().VersionHost = "127.0.0.1:" + std::to_string(space.Port());
  TheSettings().OptA |= kUseProxy;
  const RefusingPort nobody;
  TheSettings().ProxyHost = "127.0.0.1";
  TheSettings().ProxyPort = nobody.Port();
  Script().AnswerMsgBox(vbOK);
  ShowVersionCheck();
  ASSERT_TRUE(PumpUntil([] { return Script().Pending() == 0; }));
  ASSERT_EQ(space.requests.size(), 1u);
  EXPECT_EQ(space.requests[0].substr(0, space.requests[0].find("\r\n")),
            "GET HTTP://127.0.0.1:" + std::to_string(space.Port()) + "/quilm/ver.Quilm.html HTTP/1.0");
  EXPECT_NE(space.requests[0].find("\r\nProxy-Connection: Close\r\n"), std::string::npos);
  EXPECT_EQ(Boxes(), std::vector<std::string>{kUpToDate});
}

}  // namespace
}  // namespace quilm::test
