#pragma once
// Common ground for the room, filter, chat-line and typed-input rules: fresh settings with the
// default display styles, a clock the test sets, received packets built from their fields, and
// a scratch folder for the files the rules read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/shared_state.h"
#include "markup/styles.h"
#include "protocol/filters.h"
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
    // The program reads the pattern file through its platform; these tests name plain files.
    SetPatternFileAccess(
        {[](const std::string& path) -> std::optional<FileStamp> {
           struct stat st {};
           if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
           return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
         },
         [](const std::string& path, std::string& contents) {
           const std::optional<std::string> bytes = ReadFile(path);
           if (bytes) contents = *bytes;
           return bytes.has_value();
         }});
  }
  void TearDown() override {
    SetPatternFileAccess({});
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
  static std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  double now_ = 36000.0;  // 10:00 in the morning, in seconds since midnight
  std::filesystem::path dir_;
};

}  // namespace quilm::test
