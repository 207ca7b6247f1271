#pragma once
// The preferences, font, style and sound windows under the offscreen platform, with the
// recording stand-in for the main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shared_state.h"
#include "markup/styles.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"

namespace quilm::test {

// The window as the user has it in front of them when they click in it: a window loads hidden on
// first touch, and the program shows it.
template <typename T>
T& Shown(T& form) {
  if (!form.Visible()) form.Show();
  return form;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    SetStartupDefaults();
    IntColors();
  }
  void TearDown() override {
    UnloadAllForms();
    ResetSharedState();
  }
  // The calls of one kind ("command", "play", ...), without the kind.
  std::vector<std::string> Calls(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& call : link_.calls)
      if (call.rfind(kind + " ", 0) == 0) out.push_back(call.substr(kind.size() + 1));
    return out;
  }
  // The message boxes asked so far.
  static std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const PromptRecord& r : Script().Asked())
      if (r.kind == "msgbox") out.push_back(r.prompt);
    return out;
  }
  FakeMainLink link_;
};

}  // namespace quilm::test
