#pragma once
// A main window talking to the loopback chat service over real sockets on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "loopback/packets.h"
#include "loopback/service.h"
#include "mainwin/quilm.h"
#include "markup/styles.h"
#include "protocol/wire.h"
#include "tests/loopback/raw_client.h"
#include "tests/support/loopback_started.h"
#include "tests/support/owner_drawn_list_rows.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"
#include "web/logon_dialog.h"

namespace quilm::test {

using loopback::ConnectionId;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    IntColors();
    service_ = StartedLoopback();
    ASSERT_TRUE(service_);
    for (const char* id : {"alice", "bob"}) {
      loopback::Account account;
      account.id = id;
      account.password = "pw";
      service_->AddAccount(account);
    }
    TheSettings().EventPort = service_->EventPort();
    q_ = &*MainForm();
    q_->linkSink = [this](const std::string& message) { links_.push_back(message); };
    // Closing the window ends the program; here it ends the test's window only.
    q_->EndProgram = [this] { ++programEnds_; };
  }

  void TearDown() override {
    MainForm().Unload();
    service_.reset();
    SetClockForTests({});
    ResetSharedState();
  }

  std::string Shown() const { return q_->TXT.Text(); }
  bool Shows(const std::string& text) const { return Shown().find(text) != std::string::npos; }
  int CountShown(const std::string& text) const {
    int n = 0;
    for (size_t at = Shown().find(text); at != std::string::npos; at = Shown().find(text, at + 1)) ++n;
    return n;
  }

  // Starts a log-on as the log-on dialog leaves it: the session's values set, CS connecting.
  void StartLogIn(const std::string& cookie, const std::string& room = "Lobby") {
    Session& s = TheSession();
    s.LogonID = s.OwnID = "alice";
    s.LoginCookie = cookie;
    s.RoomName = room;
    s.ChatHost = "127.0.0.1";
    s.ChatPort = service_->ChatPort();
    q_->CS.Connect(s.ChatHost, s.ChatPort);
  }

  // Logs in with a good cookie and waits until the client stands in the room.
  // A second user logged in with a bare protocol client (one process holds one main window).
  std::unique_ptr<loopback::test::RawClient> LogInRaw(const std::string& id) {
    auto client = std::make_unique<loopback::test::RawClient>();
    EXPECT_TRUE(client->Connect(service_->ChatPort()));
    client->Send(SvcLogin, id + "\x01" + service_->IssueCookie(id));
    EXPECT_TRUE(client->Next(SvcLogin));
    return client;
  }
  ConnectionId LogIn(const std::string& room = "Lobby") {
    StartLogIn(service_->IssueCookie("alice"), room);
    EXPECT_TRUE(PumpUntil([&] { return Shows("Welcome to " + room + "!"); }));
    return service_->FindClient("alice");
  }

  // Talk from another user as the service sends it.
  static std::string Talk(const std::string& speaker, const std::string& text) {
    return loopback::TalkLine(SvcTalk, "Lobby", speaker, text);
  }
  // The line the window shows for it.
  static std::string Says(const std::string& speaker, const std::string& text) {
    return speaker + " says, \"" + text + "\"";
  }

  // Sends a keep-alive with a body of its own and waits until the service has it: everything
  // the client wrote before has arrived by then. The marker counts as one more SvcPing.
  void Flush(ConnectionId id) {
    const std::string marker = "flush " + std::to_string(++flushes_);
    q_->SendPkt(marker, Chr(SvcPing));
    ASSERT_TRUE(PumpUntil([&] {
      for (const auto& p : service_->Received(id))
        if (p.service == SvcPing && p.body == marker) return true;
      return false;
    }));
  }

  // Moves the program's clock on by `seconds`; it runs on from there as the real one does.
  void PassSeconds(double seconds) {
    if (!clockMoved_) {
      const double start = Timer();
      const auto started = std::chrono::steady_clock::now();
      SetClockForTests([this, start, started] {
        const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return std::fmod(start + real + passed_, 86400.0);
      });
      clockMoved_ = true;
    }
    passed_ += seconds;
  }

  int Sent(ConnectionId id, uint8_t service) const {
    int n = 0;
    for (const auto& p : service_->Received(id)) n += p.service == service ? 1 : 0;
    return n;
  }

  std::unique_ptr<loopback::LoopbackService> service_;
  Quilm* q_ = nullptr;
  std::vector<std::string> links_;
  int flushes_ = 0;
  int programEnds_ = 0;
  bool clockMoved_ = false;
  double passed_ = 0;
};

}  // namespace quilm::test
