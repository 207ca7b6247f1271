#pragma once
// The contact windows against the loopback chat service's web side on 127.0.0.1, with the main
// window's part played by the recording MainLink.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contacts/ignore_list_window.h"
#include "contacts/member_search_window.h"
#include "contacts/private_message_window.h"
#include "contacts/profile_viewer_window.h"
#include "contacts/recent_users_window.h"
#include "core/shared_state.h"
#include "loopback/service.h"
#include "render/controls/file_picker.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/loopback_started.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"

namespace quilm::test {

class PeopleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    service_ = StartedLoopback();
    ASSERT_TRUE(service_);
    loopback::Account demo;
    demo.id = "demo";
    demo.password = "demo";
    service_->AddAccount(demo);
    TheSettings().MemberHost = TheSettings().ProfileHost = WebHost();
    link_ = std::make_unique<FakeMainLink>();
  }

  void TearDown() override {
    UserL().Unload();
    Profile().Unload();
    PMEn().Unload();
    Ignore().Unload();
    RecentU().Unload();
    DirF().Unload();
    link_.reset();
    service_.reset();
    ResetSharedState();
  }

  std::string WebHost() const { return "127.0.0.1:" + std::to_string(service_->WebPort()); }

  // The requests the service received whose request line holds `text`.
  std::vector<std::string> Requests(const std::string& text) const {
    std::vector<std::string> out;
    for (const std::string& r : service_->WebRequests())
      if (r.substr(0, r.find("\r\n")).find(text) != std::string::npos) out.push_back(r);
    return out;
  }

  std::unique_ptr<loopback::LoopbackService> service_;
  // What the windows asked of the main window: "command ...", "open ...", in order.
  std::vector<std::string>& Calls() { return link_->calls; }
  std::vector<std::string> CallsButStatus() const { return link_->CallsButStatus(); }

  std::unique_ptr<FakeMainLink> link_;
};

}  // namespace quilm::test
