#pragma once
// Common ground for the room, filter, chat-line and typed-input rules: fresh settings with the
// default display styles, a clock the test sets, received packets built from their fields, and
// a scratch folder for the files the rules read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/shared_state.h"
#include "markup/styles.h"
#include "protocol/packet.h"
#include "protocol/wire.h"
#include "tests/protocol/bytes.h"

namespace quilm::test {

// ESC "[" + code + "m", written out here rather than taken from the code under test.
inline std::string E(std::string_view code) {
  return "\x1B[" + std::string(code) + "m";
}

// A packet as the server sends it, read back through the packet reader.
inline ParsedPacket Received(int service, std::initializer_list<std::string_view> fields, int status = 0) {
  return ParsePacket(test::ServerPkt(service, status, test::Fields(fields)));
}

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    IntColors();
    TheSession().OwnID = "me";
    TheSession().RoomName = "Lobby";
    TheSession().AvatarCount = 100;
    SetClockForTests([this] { return now_; });
    dir_ = std::filesystem::path(std::getenv("HOME")) /
           ("rules-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    SetClockForTests({});
    ResetSharedState();
    std::filesystem::remove_all(dir_);
  }

  // Writes a file into the scratch folder and returns its path.
  std::string WriteFile(const std::string& name, std::string_view contents) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
  }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  double now_ = 36000.0;  // 10:00 in the morning, in seconds since midnight
  std::filesystem::path dir_;
};

}  // namespace quilm::test
