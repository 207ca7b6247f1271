/*
 * Checks SaveFileReplacing, which writes new contents in place of a file. It returns "" on success
 * or an error message naming the file. Each test works in its own folder, and ExpectOnlyTarget
 * checks that nothing but the target is left there after a save, even a failed one.
 */
#include "core/file_save.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace quilm {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder sits under $HOME and is named after the running test, so tests never share files.
    dir_ = fs::path(getenv("HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
  }
  // Nothing but the target may be left in the folder.
  void ExpectOnlyTarget() {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
      EXPECT_EQ(e.path().filename(), "QuilmCL.dat");
      ++n;
    }
    EXPECT_LE(n, 1);
  }
  fs::path dir_;
};

TEST_F(FileSave, ReplacesTheOldFileAndKeepsItsPermissions) {
  const fs::path file = dir_ / "QuilmCL.dat";
  EXPECT_EQ(SaveFileReplacing(file, "first"), "");
  chmod(file.c_str(), 0640);
  // The explicit length of 12 keeps the embedded NUL, showing the contents are written byte for
  // byte.
  EXPECT_EQ(SaveFileReplacing(file, std::string("second\0bytes", 12)), "");
  EXPECT_EQ(Contents(file), std::string("second\0bytes", 12));
  struct stat st {};
  stat(file.c_str(), &st);
  // Replacing keeps the 0640 set on the old file, while ownerOnly forces 0600.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(SaveFileReplacing(file, "third", {.ownerOnly = true}), "");
  stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ExpectOnlyTarget();
}

TEST_F(FileSave, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  const fs::path file = dir_ / "QuilmCL.dat";
  ASSERT_EQ(SaveFileReplacing(file, "old contents"), "");

  // The disk fills up while the new file is written: the file size limit stands in for it.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  // A 64-byte limit against 4096 bytes makes the write fail partway.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error = SaveFileReplacing(file, std::string(4096, 'x'));
  // The limit is restored at once, so the reads below and later tests write normally.
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_NE(error, "");
  EXPECT_NE(error.find("QuilmCL.dat"), std::string::npos) << error;
  EXPECT_EQ(Contents(file), "old contents");
  ExpectOnlyTarget();

  // A folder that is not there, and a target that is a folder.
  EXPECT_NE(SaveFileReplacing(dir_ / "missing" / "QuilmCL.dat", "x"), "");
  fs::create_directories(dir_ / "sub" / "inside");
  EXPECT_NE(SaveFileReplacing(dir_ / "sub", "x"), "");
  // The failed save left the folder and its contents in place.
  EXPECT_TRUE(fs::is_directory(dir_ / "sub" / "inside"));
}

}  // namespace
}  // namespace quilm
