#pragma once
// The contact windows under the offscreen platform, with a recording stand-in for the main
// window behind ContactsLink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/contacts_link.h"
#include "contacts/pager_b.h"
#include "contacts/pm_en.h"
#include "core/shared_state.h"
#include "markup/styles.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"

namespace quilm::test {

class RecordingLink : public ContactsLink {
 public:
  void WriteCommand(const std::string& command) override { commands.push_back(command); }
  void ShowStatus(const std::string& hint) override { status = hint; }
  bool Connected() const override { return connected; }
  void SendPkt(const std::string& body, const std::string& kind) override {
    sent.push_back(kind + ":" + body);
  }
  void WaitAck() override { ++waits; }
  void ProcInput(const std::string& line) override { typed.push_back(line); }
  std::string FmtOut(const std::string& text) override { return "<b>" + text; }
  int InputLineHeight() const override { return 24; }

  std::vector<std::string> commands, sent, typed;
  std::string status;
  bool connected = true;
  int waits = 0;
};

class ContactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    IntColors();
    TheSession().OwnID = "me";
    SetContactsLink(&link_);
  }
  void TearDown() override {
    UnloadAllForms();
    SetContactsLink(nullptr);
    ResetSharedState();
  }
  RecordingLink link_;
};

}  // namespace quilm::test
