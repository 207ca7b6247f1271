#pragma once
// The contact windows under the offscreen platform, with the recording stand-in for the main
// window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/buddy_list_window.h"
#include "contacts/private_message_window.h"
#include "core/shared_state.h"
#include "markup/styles.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"

namespace quilm::test {

class ContactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    IntColors();
    TheSession().LogonID = TheSession().OwnID = "me";
  }
  void TearDown() override {
    UnloadAllForms();
    ResetSharedState();
  }
  // The calls of one kind ("command", "send", ...), without the kind.
  std::vector<std::string> Calls(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& call : link_.calls) {
      if (call == kind) out.emplace_back();
      if (call.rfind(kind + " ", 0) == 0) out.push_back(call.substr(kind.size() + 1));
    }
    return out;
  }
  FakeMainLink link_;
};

}  // namespace quilm::test
