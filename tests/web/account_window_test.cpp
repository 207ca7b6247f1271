// The account retrieval against the loopback chat service's account web host (directly and
// through the proxy option) and against a canned host for replies the service never sends.
#include "tests/support/ports.h"
#include "tests/support/user.h"
#include "tests/web/account_fixture.h"
#include "web/rules/account_reply.h"
#include "web/rules/http.h"

namespace quilm::test {
namespace {

TEST_F(AccountTest, DemoRetrievalFillsTheCookieAndAliasesAndEnablesLogOn) {
  LogonWindow& logon = *Logon();
  EXPECT_FALSE(logon.GO.Enabled());
  TheSession().BuddyFlags[0] = 2;
  TheSettings().OptA = kGenderMale;
  GetAcctWindow& a = Retrieve("demo", "demo");
  EXPECT_EQ(a.ST.Caption(), "Connecting...");
  ASSERT_TRUE(PumpUntil(Ended));
  EXPECT_EQ(a.ST.Caption(), "User validated");
  EXPECT_EQ(a.ST.ToolTipText(), "User validated");
  EXPECT_EQ(a.CMD.Caption(), "");
  EXPECT_FALSE(a.Visible());

  const Session& s = TheSession();
  // The cookie is the one the service issued for demo, and it reached the log-on dialog.
  const loopback::Account* owner = service_->Tables().CookieOwner(s.LoginCookie);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->id, "demo");
  EXPECT_EQ(logon.Cookie.Text(), s.LoginCookie);
  EXPECT_EQ(Aliases(), (std::vector<std::string>{"demo", "Demo_Two"}));
  EXPECT_EQ(logon.Names.Text(), "demo");
  EXPECT_TRUE(logon.GO.Enabled());
  EXPECT_EQ(s.OwnID, "demo");
  EXPECT_EQ(s.LoginPass, "demo");
  // Sorted without regard to case, every status bit cleared.
  EXPECT_EQ(Buddies(), (std::vector<std::string>{"Amy", "bob", "zed"}));
  EXPECT_EQ(s.BuddyFlags[0], 0);
  EXPECT_EQ(TheSettings().OptA, kGenderFemale);
  EXPECT_EQ(Logged("/config/login login=demo: cookie issued"), 1);
  EXPECT_EQ(Logged("/config/get_buddylist: buddy list of demo"), 1);
  EXPECT_EQ(ScreenMousePointer(), vbDefault);
}

TEST_F(AccountTest, NeitherPasswordNorCookieReachesTheLogs) {
  loopback::Account carol;
  carol.id = "carol";
  carol.password = "s3cret pass";
  service_->AddAccount(carol);
  for (const bool proxy : {false, true}) {
    if (proxy) {
      TheSettings().OptA |= kUseProxy;
      TheSettings().ProxyHost = "127.0.0.1";
      TheSettings().ProxyPort = service_->WebPort();
    }
    GetAcctWindow& a = Retrieve("carol", "s3cret pass");
    ASSERT_TRUE(PumpUntil(Ended));
    ASSERT_EQ(a.ST.Caption(), "User validated");
    const std::string token = TheSession().LoginCookie.substr(8, 16);  // inside "Y=v=1&n=..."
    for (const std::string& line : log_) {
      EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
      EXPECT_EQ(line.find("passwd"), std::string::npos) << line;
      EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
    EXPECT_EQ(Logged("login=carol: cookie issued"), proxy ? 2 : 1);
  }
}

TEST_F(AccountTest, ARequestThatWouldCarryALineBreakIsNotSent) {
  TheSettings().HomeURL = "http://home.test/\r\nX-Injected: 1";
  TheSession().LoginCookie = "old";
  GetAcctWindow& a = Retrieve("demo", "demo");
  ASSERT_TRUE(PumpUntil(Ended));
  EXPECT_EQ(a.ST.Caption(), kRequestRefused);
  EXPECT_EQ(a.CS.State(), TcpSocket::sckClosed);
  EXPECT_EQ(Logged("/config/"), 0);
  EXPECT_EQ(TheSession().LoginCookie, "old");
}

TEST_F(AccountTest, AWrongPasswordShowsTheFailureAndKeepsTheBuddies) {
  TheSession().BuddyNames[0] = "kept";
  TheSession().OwnID = "demo";
  TheSession().LoginCookie = "old cookie";
  Logon()->Cookie.setText("old cookie");
  // A retrieval abandoned after its log-in was accepted leaves nothing that validates the next.
  CannedWebHost silent;
  silent.replies["/config/login"] = "HTTP/1.0 200 OK\r\nSet-Cookie: Y=v=1&n=x\r\n\r\n";
  const std::string serviceHost = TheSettings().AccountHost;
  TheSettings().AccountHost = "127.0.0.1:" + std::to_string(silent.Port());
  Retrieve("demo", "demo");
  ASSERT_TRUE(PumpUntil([&] { return silent.requests.size() == 2; }));
  ASSERT_EQ(GetAcct()->CMD.Caption(), "*");
  TheSettings().AccountHost = serviceHost;
  Script().AnswerMsgBox(vbOK);
  GetAcctWindow& a = Retrieve("demo", "wrong");
  ASSERT_TRUE(PumpUntil(Ended));
  EXPECT_EQ(a.ST.Caption(), "User not validated");
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(Script().Asked()[0].prompt, kAccountFailure);
  EXPECT_TRUE(a.Visible()) << "the window stays up for another try";
  // A refused log-in takes nothing: the cookie of the last validated retrieval stays.
  EXPECT_EQ(Logon()->Cookie.Text(), "old cookie");
  EXPECT_EQ(TheSession().LoginCookie, "old cookie");
  EXPECT_EQ(TheSession().LoginPass, "");
  // The buddy-list request still went out, and its refusal page replaced nothing.
  EXPECT_EQ(Logged("/config/get_buddylist: no valid cookie"), 1);
  EXPECT_EQ(Buddies(), (std::vector<std::string>{"kept"}));
}

TEST_F(AccountTest, OkAgainFromTheFailureWindowRunsTheNewerRetrievalAlone) {
  Script().AnswerMsgBox(vbOK);
  Script().AnswerModal([](Form& form) {
    auto& a = static_cast<GetAcctWindow&>(form);
    a.Pass.setText("demo");
    Click(a.GO);
    // The validated retrieval hides the window, which ends the modal display.
    EXPECT_TRUE(PumpUntil([&] { return !a.Visible(); }));
  });
  GetAcctWindow& a = RetrieveUnseen("demo", "wrong");
  ASSERT_TRUE(PumpUntil([&] { return Script().Pending() == 0 && Ended(); }));
  // The first handling must not carry on with a request of its own.
  MarkerRequest(service_->WebPort(), "/marker", [&] { return Logged("/marker") == 1; });
  EXPECT_EQ(a.ST.Caption(), "User validated");
  EXPECT_EQ(a.CMD.Caption(), "");
  EXPECT_EQ(Logged("/config/login"), 2);
  EXPECT_EQ(Logged("/config/get_buddylist"), 1);
  EXPECT_EQ(TheSession().LoginPass, "demo");
  EXPECT_FALSE(Logon()->Cookie.Text().empty());
}

TEST_F(AccountTest, AnAbandonedRetrievalLeavesNoReplyBehind) {
  // The host has sent the start of its log-in reply and keeps the connection open.
  CannedWebHost slow;
  slow.partial["/config/login"] = "HTTP/1.0 200 OK\r\n";
  const std::string serviceHost = TheSettings().AccountHost;
  TheSettings().AccountHost = "127.0.0.1:" + std::to_string(slow.Port());
  GetAcctWindow& a = Retrieve("demo", "demo");
  ASSERT_TRUE(PumpUntil([&] { return a.ST.Caption() == "Getting info..."; }));
  // Cancel stops: the start read so far is no refusal and asks for nothing more.
  Click(a.Cnc);
  EXPECT_EQ(a.CS.State(), TcpSocket::sckClosed);
  EXPECT_FALSE(a.Visible());

  Retrieve("demo", "demo");
  ASSERT_TRUE(PumpUntil([&] { return a.ST.Caption() == "Getting info..."; }));
  // OK again: the new retrieval begins with its own log-in.
  TheSettings().AccountHost = serviceHost;
  Click(a.GO);
  ASSERT_TRUE(PumpUntil(Ended));
  EXPECT_EQ(a.ST.Caption(), "User validated");
  EXPECT_TRUE(Script().Asked().empty());
  EXPECT_EQ(Logged("/config/login login=demo: cookie issued"), 1);
  EXPECT_EQ(Logon()->Cookie.Text(), TheSession().LoginCookie);
}

TEST_F(AccountTest, TheProxyOptionReachesTheHostThroughTheProxy) {
  // The service answers only for this name, which resolves nowhere: only the proxy reaches it.
  Start({"account.quilm.test"});
  Settings& set = TheSettings();
  set.AccountHost = "account.quilm.test";
  set.OptA |= kUseProxy;
  set.ProxyHost = "127.0.0.1";
  set.ProxyPort = service_->WebPort();
  GetAcctWindow& a = Retrieve("demo", "demo");
  ASSERT_TRUE(PumpUntil(Ended));
  EXPECT_EQ(a.ST.Caption(), "User validated");
  EXPECT_EQ(Logged("GET account.quilm.test/config/login login=demo: cookie issued"), 1);
  EXPECT_EQ(Logged("GET account.quilm.test/config/get_buddylist: buddy list of demo"), 1);
  EXPECT_TRUE(Logon()->GO.Enabled());
}

TEST_F(AccountTest, StatusAndCommandLabelsStartARetrieval) {
  for (const char* trigger : {"ST ***", "CMD $"}) {
    SCOPED_TRACE(trigger);
    log_.clear();
    GetAcctWindow& a = *GetAcct();
    a.User.setText("demo");
    a.Pass.setText("");  // OK is disabled; the labels start a retrieval all the same
    TheSession().LoginPass.clear();
    ExpectRefusal();
    if (std::string(trigger) == "ST ***")
      a.ST.setCaption("***");
    else
      a.CMD.setCaption("$");
    EXPECT_EQ(a.ST.Caption(), "Connecting...");
    EXPECT_EQ(a.CMD.Caption(), "");
    ASSERT_TRUE(PumpUntil(Ended));
    EXPECT_EQ(Logged("/config/login login=demo: refused"), 1);
  }
}

TEST_F(AccountTest, ASocketErrorShowsItsText) {
  const RefusingPort nobody;
  TheSettings().AccountHost = "127.0.0.1:" + std::to_string(nobody.Port());
  GetAcctWindow& a = Retrieve("demo", "demo");
  ASSERT_TRUE(PumpUntil([&] { return a.ST.Caption() == "Connection refused"; }));
  EXPECT_EQ(a.CS.State(), TcpSocket::sckClosed);
  EXPECT_EQ(ScreenMousePointer(), vbDefault);
}

TEST_F(AccountTest, TheRequestsCarryTheEncodedCredentialsThenTheCookie) {
  CannedWebHost host;
  host.replies["/config/login"] = "HTTP/1.0 200 OK\r\nSet-Cookie: Y=v=1&n=x&p=m; path=/\r\n\r\n";
  host.replies["/config/get_buddylist"] =
      "HTTP/1.0 200 OK\r\n\r\nBEGIN BUDDYLIST\r\nF:anna\r\nEND BUDDYLIST\r\n";
  TheSettings().AccountHost = "127.0.0.1:" + std::to_string(host.Port());
  TheSession().LogonID = TheSession().OwnID = "before";
  Retrieve("d-x y", "p&w=1");
  ASSERT_TRUE(PumpUntil(Ended));
  ASSERT_EQ(host.requests.size(), 2u);
  EXPECT_EQ(host.requests[0].substr(0, host.requests[0].find("\r\n")),
            "GET /config/login?.src=bl&login=d%2Dx+y&passwd=p%26w%3D1&n=1 HTTP/1.0");
  EXPECT_EQ(host.requests[0].find("Cookie:"), std::string::npos);
  EXPECT_NE(host.requests[0].find("\r\nHost: 127.0.0.1:" + std::to_string(host.Port()) + "\r\n"),
            std::string::npos);
  EXPECT_NE(host.requests[1].find("\r\nCookie: Y=v=1&n=x&p=m; PU=t=1; CHT=chid=before&face=\r\n"),
            std::string::npos);
  EXPECT_EQ(TheSession().OwnID, "d-x y");
}

// Header lines that end in LF alone, and a body that holds a CR LF blank line: the header ends
// at its own blank line, and both replies are whole.
TEST_F(AccountTest, AHeaderOfLfLinesEndsAtItsBlankLineWhateverTheBodyHolds) {
  const std::string login = "OK\r\n\r\nWelcome\r\n";
  const std::string buddies = "OK\r\nBEGIN BUDDYLIST\r\nF:anna,bob\r\nEND BUDDYLIST\r\n\r\n";
  CannedWebHost host;
  host.replies["/config/login"] =
      "HTTP/1.0 200 OK\nSet-Cookie: Y=v=1&n=x&p=m; path=/\nContent-Length: " + std::to_string(login.size()) +
      "\n\n" + login;
  host.replies["/config/get_buddylist"] =
      "HTTP/1.0 200 OK\nContent-Length: " + std::to_string(buddies.size()) + "\n\n" + buddies;
  TheSettings().AccountHost = "127.0.0.1:" + std::to_string(host.Port());
  GetAcctWindow& a = Retrieve("demo", "pw");
  ASSERT_TRUE(PumpUntil(Ended));
  EXPECT_EQ(a.ST.Caption(), "User validated");
  EXPECT_EQ(TheSession().LoginCookie, "Y=v=1&n=x&p=m");
  EXPECT_EQ(Buddies(), (std::vector<std::string>{"anna", "bob"}));
}

constexpr char kGarbageLogin[] = "\0\xFF garbage\n\x80\x01";
constexpr char kGarbageBuddies[] = "\x01\x02\r\n\0\0\xFF\n";

// Replies the service would never send: each pair of log-in and buddy-list replies and what
// the retrieval makes of them.
TEST_F(AccountTest, BadRepliesAreReadSafely) {
  const std::string kGoodLogin = "HTTP/1.0 200 OK\r\nSet-Cookie: Y=v=1&n=x; path=/\r\n\r\nOK\r\n";
  const auto http = [](const std::string& body) { return "HTTP/1.0 200 OK\r\n\r\n" + body; };
  std::string manyNames = "BEGIN BUDDYLIST\r\nF:";
  for (int i = 0; i < 257; ++i) manyNames += (i ? "," : "") + std::string("b") + std::to_string(1000 + i);
  manyNames += "\r\nEND BUDDYLIST\r\nBEGIN IDENTITIES\r\nme,you\r\n";
  const struct {
    const char* name;
    std::string login, buddies;
    bool refused;
    std::string status, cookie;
    std::vector<std::string> buddyNames, aliases;
  } cases[] = {
      // No HTTP reply: read as a log-in reply cut short.
      {"garbage log-in reply",
       std::string(kGarbageLogin, sizeof kGarbageLogin - 1),
       http("BEGIN BUDDYLIST\nF:x\n"),
       false,
       "User not validated",
       "",
       {"kept"},
       {"old"}},
      // A log-in reply cut short takes nothing; the buddy-list request still follows.
      {"log-in cut inside its header lines",
       "HTTP/1.0 200 OK\r\nSet-Cookie: Y=v=1&n=ab",
       http("x\n"),
       false,
       "User not validated",
       "",
       {"kept"},
       {"old"}},
      // The reply has ended with the connection: a last line without its line end is read.
      {"a last line without its line end",
       "HTTP/1.0 200 OK\r\n\r\nSet-Cookie: Y=v=1&n=ab",
       http("BEGIN BUDDYLIST\nF:a\nEND BUDDYLIST"),
       false,
       "User validated",
       "Y=v=1&n=ab",
       {"a"},
       {"user"}},
      {"an empty log-in reply", "", "", true, "User not validated", "", {"kept"}, {"old"}},
      {"a reply past any account's size",
       http("OK\r\n" + std::string(kMaxAccountReply, 'x')),
       "",
       false,
       "User not validated",
       "",
       {"kept"},
       {"old"}},
      {"a log-in reply shorter than it says",
       "HTTP/1.0 200 OK\r\nContent-Length: 40\r\nSet-Cookie: Y=v=1&n=x\r\n\r\nOK\r\n",
       "",
       false,
       "User not validated",
       "",
       {"kept"},
       {"old"}},
      {"a buddy list shorter than it says",
       kGoodLogin,
       "HTTP/1.0 200 OK\r\nContent-Length: 99\r\n\r\nBEGIN BUDDYLIST\r\nF:a\r\nEND BUDDYLIST\r\n",
       false,
       "User not validated",
       "",
       {"kept"},
       {"old"}},
      // A validated account's buddies replace the stored ones, also with none.
      {"ok alone", http("ok\n"), http("OK\n"), false, "User validated", "", {}, {"user"}},
      {"buddy list without any line end",
       kGoodLogin,
       http("BEGIN BUDDYLIST\r\nF:b,a"),
       false,
       "User validated",
       "Y=v=1&n=x",
       {"a", "b"},
       {"user"}},
      // No HTTP reply: the retrieval ends with the reason, and takes nothing.
      {"garbage buddy list",
       kGoodLogin,
       std::string(kGarbageBuddies, sizeof kGarbageBuddies - 1),
       false,
       std::string(kReplyNotHttp),
       "",
       {"kept"},
       {"old"}},
      {"a redirected buddy list",
       kGoodLogin,
       "HTTP/1.0 302 Found\r\nLocation: http://elsewhere.test/\r\n\r\n" + http("BEGIN BUDDYLIST\nF:x\n"),
       false,
       RedirectNotFollowed(302),
       "",
       {"kept"},
       {"old"}},
      {"a buddy line without a colon",
       kGoodLogin,
       http("BEGIN BUDDYLIST\nF:b,a\nbroken\nG:c\nEND BUDDYLIST\nBEGIN IDENTITIES\nme\n"),
       false,
       "User validated",
       "Y=v=1&n=x",
       {"a", "b", "c"},
       {"me"}},
      {"a 257th buddy", kGoodLogin, http(manyNames), false, "User validated", "Y=v=1&n=x", {}, {"me", "you"}},
      {"identities",
       kGoodLogin,
       http("BEGIN IDENTITIES\nme, USER ,x\nEND IDENTITIES\n"),
       false,
       "User validated",
       "Y=v=1&n=x",
       {},
       {"me", "USER", "x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSharedState();
    TheSession().BuddyNames[0] = "kept";
    TheSession().BuddyFlags[0] = 2;
    CannedWebHost host;
    host.replies["/config/login"] = c.login;
    host.replies["/config/get_buddylist"] = c.buddies;
    TheSettings().AccountHost = "127.0.0.1:" + std::to_string(host.Port());
    ComboBox& names = Logon()->Names;
    names.Clear();
    names.AddItem("old");
    if (c.refused) Script().AnswerMsgBox(vbOK);
    GetAcctWindow& a = Retrieve("user", "pw");
    ASSERT_TRUE(PumpUntil(Ended));
    EXPECT_EQ(a.ST.Caption(), c.status);
    // Every log-in reply, whole or not, is followed by the buddy-list request.
    ASSERT_EQ(host.requests.size(), 2u);
    EXPECT_EQ(host.requests[1].rfind("GET /config/get_buddylist", 0), 0u);
    EXPECT_EQ(TheSession().BuddyFlags[0], c.status == "User validated" ? 0 : 2);
    EXPECT_EQ(ScreenMousePointer(), vbDefault);
    EXPECT_EQ(TheSession().LoginCookie, c.cookie);
    if (std::string(c.name) == "a 257th buddy") {
      ASSERT_EQ(Buddies().size(), 256u);
      EXPECT_EQ(Buddies().front(), "b1000");
      EXPECT_EQ(Buddies().back(), "b1255");
    } else {
      EXPECT_EQ(Buddies(), c.buddyNames);
    }
    EXPECT_EQ(Aliases(), c.aliases);
    if (c.status == "User validated") {
      EXPECT_EQ(names.Text(), "user");
    }
    if (c.aliases.size() == 3) {
      EXPECT_EQ(names.ListIndex(), 1);
    }
  }
}

TEST_F(AccountTest, TheBoxesSetTheOptionsAndTheKeys) {
  TheSettings().OptB = kForgetPassword;
  TheSettings().OptD = kAlwaysRetrieve;
  GetAcctWindow& a = *GetAcct();
  EXPECT_EQ(a.RemP.Value(), vbUnchecked);
  EXPECT_EQ(a.AlGet.Value(), vbChecked);
  EXPECT_FALSE(a.AlGet.Enabled());
  a.RemP.setValue(vbChecked);
  EXPECT_TRUE(a.AlGet.Enabled());
  a.AlGet.setValue(vbUnchecked);

  // Enter in the password box does nothing while the ID is missing.
  a.Pass.setText("demo");
  bool reachedBox = true;
  PressKeyIn(a.Pass, Qt::Key_Return, &reachedBox);
  EXPECT_FALSE(reachedBox);
  EXPECT_EQ(a.CS.State(), TcpSocket::sckClosed);
  EXPECT_EQ(TheSettings().OptB, kForgetPassword);

  a.User.setText("demo");
  PressKeyIn(a.Pass, Qt::Key_Return);
  EXPECT_EQ(a.ST.Caption(), "Connecting...");
  EXPECT_EQ(TheSettings().OptB, 0);
  EXPECT_EQ(TheSettings().OptD, 0);
  ASSERT_TRUE(PumpUntil(Ended));
}

}  // namespace
}  // namespace quilm::test
