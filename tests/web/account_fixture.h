#pragma once
// The account window against real web hosts on 127.0.0.1: the loopback chat service's web
// side, or a canned host that answers each path with fixed bytes (for replies the service
// would never send).
#include <gtest/gtest.h>

#include <QTcpSocket>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "loopback/service.h"
#include "platform/net/tcp_socket.h"
#include "platform/system.h"
#include "tests/support/loopback_started.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"
#include "web/account_window.h"
#include "web/logon_dialog.h"
#include "web/rules/http.h"
#include "web/web_fetch.h"

namespace quilm::test {

// Answers every request with the bytes given for its path, then closes; a path with bytes in
// `partial` gets them and the connection stays open; a request for another path waits for ever.
class CannedWebHost {
 public:
  std::map<std::string, std::string> replies;  // path (without the query) -> reply bytes
  std::map<std::string, std::string> partial;  // path -> the start of a reply that never ends
  std::vector<std::string> requests;           // every request text, in order

  CannedWebHost() {
    listener_.Bind(0, "127.0.0.1");
    listener_.onConnectionRequest = [this](long id) {
      auto conn = std::make_unique<TcpSocket>();
      TcpSocket* c = conn.get();
      auto text = std::make_shared<std::string>();
      c->onDataArrival = [this, c, text](long) {
        std::string data;
        c->GetData(data);
        *text += data;
        if (text->find("\r\n\r\n") == std::string::npos) return;
        requests.push_back(*text);
        const size_t from = text->find(' ') + 1;
        const size_t to = text->find_first_of("? ", from);
        const std::string path = text->substr(from, to - from);
        if (const auto start = partial.find(path); start != partial.end()) {
          c->SendData(start->second);
          return;
        }
        const auto reply = replies.find(path);
        if (reply == replies.end()) return;  // a path without a reply is never answered
        c->SendData(reply->second);
        c->Close();  // what was sent still goes out before the end
      };
      c->Accept(id);
      conns_.push_back(std::move(conn));
    };
    listener_.Listen();
  }
  int Port() const { return listener_.LocalPort(); }

 private:
  TcpSocket listener_;
  std::vector<std::unique_ptr<TcpSocket>> conns_;
};

class AccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    Start({});
  }

  void TearDown() override {
    GetAcct().Unload();
    Logon().Unload();
    service_.reset();
    setScreenMousePointer(vbDefault);
    ResetSharedState();
  }

  // (Re)starts the loopback service with demo (password demo) and friend.
  void Start(std::vector<std::string> webHosts) {
    service_.reset();
    loopback::ServiceOptions options;
    options.webHosts = std::move(webHosts);
    service_ = StartedLoopback(std::move(options));
    ASSERT_TRUE(service_);
    loopback::Account demo;
    demo.id = "demo";
    demo.password = "demo";
    demo.aliases = {"Demo_Two"};
    demo.buddies = {"zed", "Amy", "bob"};
    demo.gender = 'f';
    service_->AddAccount(demo);
    loopback::Account other;
    other.id = "friend";
    other.password = "friend";
    service_->AddAccount(other);
    service_->SetLog([this](const std::string& line) { log_.push_back(line); });
    TheSettings().AccountHost = "127.0.0.1:" + std::to_string(service_->WebPort());
  }

  // Fills the window's boxes and presses OK, as the user does in the shown window: a refusal
  // then only says so, the window being on the screen already.
  GetAcctWindow& Retrieve(const std::string& user, const std::string& pass) {
    GetAcctWindow& a = *GetAcct();
    a.Show();
    a.User.setText(user);
    a.Pass.setText(pass);
    Click(a.GO);
    return a;
  }

  // Fills the boxes of the window not shown and starts a retrieval as the program does on its
  // own (the buddy list asking for a fresh one): a refusal then brings the window up.
  GetAcctWindow& RetrieveUnseen(const std::string& user, const std::string& pass) {
    GetAcctWindow& a = *GetAcct();
    EXPECT_FALSE(a.Visible());
    a.User.setText(user);
    a.Pass.setText(pass);
    a.CMD.setCaption("$");
    return a;
  }

  // Sends a request of the test's own to the web host at `port` and waits until `arrived` says
  // the host has it: requests the window made before it have arrived by then.
  static void MarkerRequest(int port, const std::string& path, const std::function<bool()>& arrived) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    ASSERT_TRUE(PumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: marker\r\n\r\n";
    socket.write(request.data(), static_cast<qint64>(request.size()));
    ASSERT_TRUE(PumpUntil(arrived));
  }

  static bool Ended() {
    const std::string st = GetAcct()->ST.Caption();
    return st == "User validated" || st == "User not validated" || st == kRequestRefused ||
           st == kReplyTooLong || st == kReplyNotHttp || st.rfind("The host sent the page elsewhere", 0) == 0;
  }

  // The web requests the service logged whose line holds `text`.
  int Logged(const std::string& text) const {
    int n = 0;
    for (const std::string& line : log_)
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }

  static std::vector<std::string> Aliases() {
    std::vector<std::string> out;
    ComboBox& names = Logon()->Names;
    for (int i = 0; i < names.ListCount(); ++i) out.push_back(names.List(i));
    return out;
  }

  static std::vector<std::string> Buddies() {
    std::vector<std::string> out;
    for (const std::string& name : TheSession().BuddyNames) {
      if (name.empty()) break;
      out.push_back(name);
    }
    return out;
  }

  // Answers the refused log-in's message box and closes the account window it brings up (a
  // retrieval the user did not start from the window).
  static void ExpectRefusal() {
    Script().AnswerMsgBox(vbOK);
    Script().AnswerModal([](Form& form) { Click(static_cast<GetAcctWindow&>(form).Cnc); });
  }

  std::unique_ptr<loopback::LoopbackService> service_;
  std::vector<std::string> log_;
};

}  // namespace quilm::test
