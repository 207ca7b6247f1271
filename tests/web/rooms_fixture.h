#pragma once
// The room windows against the loopback chat service (its web side serves the room directory
// from the data file shipped with it) on 127.0.0.1, with a recording main window link.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "loopback/service.h"
#include "platform/system.h"
#include "tests/loopback/raw_client.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "web/club_search_window.h"
#include "web/favourite_rooms_window.h"
#include "web/live_events_window.h"
#include "web/private_room_dialog.h"
#include "web/room_selector_window.h"

namespace quilm::test {

class RoomsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    loopback::ServiceOptions options;
    options.chatPort = options.eventPort = options.webPort = 0;
    service_ = std::make_unique<loopback::LoopbackService>(options);
    for (const char* id : {"demo", "friend", "stranger"}) {
      loopback::Account a;
      a.id = id;
      a.password = id;
      service_->AddAccount(a);
    }
    service_->SetLog([this](const std::string& line) { log_.push_back(line); });
    std::string why;
    ASSERT_TRUE(service_->Start(&why)) << why;
    Session& s = TheSession();
    s.LogonID = s.OwnID = "demo";
    s.LoginCookie = service_->IssueCookie("demo");
    UseWebHost("127.0.0.1:" + std::to_string(service_->WebPort()));
  }

  void TearDown() override {
    for (FormHolderBase* holder :
         std::initializer_list<FormHolderBase*>{&ClubL(), &EveL(), &FavR(), &CRoom(), &Rooms()})
      holder->Unload();
    chat_.clear();
    service_.reset();
    setScreenMousePointer(vbDefault);
    ResetSharedState();
  }

  static void UseWebHost(const std::string& host) {
    Settings& set = TheSettings();
    set.RoomListHost = set.ChatWebHost = set.ClubSearchHost = host;
  }

  // The lines handed to the typed-input processor through the command box.
  std::vector<std::string> Typed() const {
    std::vector<std::string> out;
    for (const std::string& call : link_.calls)
      if (call.rfind("command *", 0) == 0) out.push_back(call.substr(9));
    return out;
  }

  // A chat client of the loopback service logged in as `id`.
  loopback::test::RawClient& Chat(const std::string& id) {
    chat_.push_back(std::make_unique<loopback::test::RawClient>());
    loopback::test::RawClient& c = *chat_.back();
    EXPECT_TRUE(c.Connect(service_->ChatPort()));
    c.Send(loopback::kSvcLogin, id + "\x01" + service_->IssueCookie(id));
    EXPECT_TRUE(c.Next(loopback::kSvcLogin));
    return c;
  }
  // Joins a room; the reply's status (0 when it was let in).
  static int Join(loopback::test::RawClient& c, const std::string& room) {
    const size_t before = c.packets.size();
    c.Send(loopback::kSvcCommand, "join " + room);
    int status = -1;
    PumpUntil([&] {
      for (size_t i = before; i < c.packets.size(); ++i) {
        const auto& p = c.packets[i];
        if (p.service == loopback::kSvcJoin || p.service == loopback::kSvcCommand) {
          status = p.service == loopback::kSvcJoin ? 0 : p.status;
          return true;
        }
      }
      return false;
    });
    return status;
  }

  // The loaded selector once its fetch for `mode` has ended.
  static bool FetchDone(int mode) {
    RoomsWindow* w = Rooms().IfLoaded();
    return w && w->ListMode == mode && w->ST.Caption() == "Done.";
  }

  static int IndexOf(const ListBox& list, const std::string& text) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == text) return i;
    return -1;
  }

  int Logged(const std::string& part) const {
    int n = 0;
    for (const std::string& line : log_)
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }

  FakeMainLink link_;
  std::vector<std::string> log_;
  std::unique_ptr<loopback::LoopbackService> service_;
  std::vector<std::unique_ptr<loopback::test::RawClient>> chat_;
};

}  // namespace quilm::test
