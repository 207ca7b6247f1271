// From the log-on dialog to a room through the real windows, as a new user goes: the account
// window fetches the cookie from the loopback service's web side (directly or through its
// HTTP proxy), the log-on dialog opens the chat connection, and the client enters the room.
#include "tests/mainwin/session_fixture.h"
#include "web/account_window.h"
#include "web/rules/http.h"

namespace quilm::test {
namespace {

class LogOnToRoomTest : public SessionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LogOnToRoomTest, ThroughTheWindowsIntoTheRoom) {
  const bool proxy = GetParam();
  {
    Settings& set = TheSettings();
    if (proxy) {
      // A name that resolves nowhere: only the proxy reaches it.
      set.AccountHost = "account.quilm.test";
      set.OptA |= kUseProxy;
      set.ProxyHost = "127.0.0.1";
      set.ProxyPort = service_->WebPort();
    } else {
      set.AccountHost = "127.0.0.1:" + std::to_string(service_->WebPort());
    }
    LogonWindow& logon = *Logon();
    // The first start knows no account: the account window comes first.
    Script().AnswerModal([](Form& form) {
      auto& a = static_cast<GetAcctWindow&>(form);
      a.User.setText("alice");
      a.Pass.setText("pw");
      Click(a.GO);
      EXPECT_TRUE(PumpUntil([&] { return !a.Visible(); }));
      EXPECT_EQ(a.ST.Caption(), "User validated");
    });
    logon.CMD.setCaption("?");
    Script().AnswerModal([this, proxy](Form& form) {
      auto& l = static_cast<LogonWindow&>(form);
      EXPECT_EQ(l.Names.Text(), "alice");
      EXPECT_FALSE(l.Cookie.Text().empty());
      l.Host.setText("127.0.0.1");
      l.Port.setText(std::to_string(service_->ChatPort()));
      l.SIR.setText(proxy ? "Den" : "Lobby");
      ASSERT_TRUE(l.GO.Enabled());
      Click(l.GO);
    });
    logon.Show(vbModal, q_);
    const std::string room = proxy ? "Den" : "Lobby";
    ASSERT_TRUE(PumpUntil([&] { return Shows("Welcome to " + room + "!"); }));
    EXPECT_TRUE(Shows("Connecting..."));
    EXPECT_EQ(service_->RoomOf(service_->FindClient("alice")), room);
    EXPECT_EQ(TheSession().OwnID, "alice");
    EXPECT_EQ(service_->Tables().CookieOwner(TheSession().LoginCookie)->id, "alice");
  }
}

INSTANTIATE_TEST_SUITE_P(DirectAndProxy, LogOnToRoomTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ThroughTheProxy" : "Directly"; });

}  // namespace
}  // namespace quilm::test
