// The transfer's file on disk, read ahead and written behind in runs.
#include "activities/disk_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace quilm {
namespace {

struct TempFolder {
  TempFolder() : path(std::filesystem::temp_directory_path() / ("disk-file-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string File(const char* name) const { return (path / name).string(); }
  std::filesystem::path path;
};

// `n` bytes that repeat only every 251, so a byte read from the wrong place shows; `shift` makes
// each call's bytes differ from another's.
std::string Pattern(std::size_t n, int shift) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(shift)) % 251);
  return s;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DiskFile, ReadsWhatIsWhereverItIsPositioned) {
  TempFolder dir;
  const std::string path = dir.File("from");
  const std::string bytes = Pattern(3 * DiskFile::kRunBytes + 123, 1);
  std::ofstream(path, std::ios::binary) << bytes;
  DiskFile file;
  std::string error;
  ASSERT_TRUE(file.Open(path, false, error));
  EXPECT_EQ(file.Length(), static_cast<std::int64_t>(bytes.size()));
  // Chunk after chunk across the runs read ahead, then back into the run held and far ahead.
  std::string got;
  for (std::string chunk; !(chunk = file.Read(1024)).empty();) got += chunk;
  EXPECT_EQ(got, bytes);
  const std::vector<std::pair<std::int64_t, std::size_t>> reads = {
      {5, 1024}, {3, 10}, {70'000, 1024}, {DiskFile::kRunBytes - 1, 2}, {0, 200'000}, {196'700, 1024}};
  for (const auto& [at, n] : reads) {
    file.Seek(at);
    EXPECT_EQ(file.Read(n), bytes.substr(static_cast<std::size_t>(at), n)) << at;
  }
}

TEST(DiskFile, WritesBehindReachTheFileByFlushCloseOrAMove) {
  TempFolder dir;
  const std::string path = dir.File("to");
  std::ofstream(path, std::ios::binary) << Pattern(5000, 2);
  DiskFile file;
  std::string error;
  ASSERT_TRUE(file.Open(path, true, error));
  std::string expected = Pattern(5000, 2);
  const std::string run = Pattern(3000, 3);
  file.Seek(4000);
  for (std::size_t i = 0; i < run.size(); i += 1000)
    ASSERT_TRUE(file.Write(std::string_view(run).substr(i, 1000)));
  expected.replace(4000, 1000, run.substr(0, 1000));
  expected += run.substr(1000);
  EXPECT_EQ(file.Length(), 7000);
  // Reading and writing elsewhere both see and keep what was written.
  file.Seek(3990);
  EXPECT_EQ(file.Read(20), expected.substr(3990, 20));
  file.Seek(10);
  ASSERT_TRUE(file.Write("xyz"));
  expected.replace(10, 3, "xyz");
  ASSERT_TRUE(file.Flush());
  EXPECT_EQ(Contents(path), expected);
  // A run longer than the one held goes out as it fills; Close puts the rest down.
  const std::string big = Pattern(2 * DiskFile::kRunBytes + 7, 4);
  file.Seek(7000);
  for (std::size_t i = 0; i < big.size(); i += 1024)
    ASSERT_TRUE(file.Write(std::string_view(big).substr(i, 1024)));
  file.Close();
  EXPECT_EQ(Contents(path), expected + big);
}

TEST(DiskFile, AWriteThatCannotReachTheFileFailsLater) {
  TempFolder dir;
  const std::string path = dir.File("limited");
  // The process may not make files over 10,000 bytes: a write past that fails.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old;
  limit.rlim_cur = 10'000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  DiskFile file;
  std::string error;
  ASSERT_TRUE(file.Open(path, true, error));
  const std::string chunk = Pattern(1024, 5);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(file.Write(chunk));  // held behind
  EXPECT_FALSE(file.Flush());
  EXPECT_FALSE(file.Write(chunk));  // and every write after it
  file.Close();
  // Filling a whole run reports the failure at once.
  ASSERT_TRUE(file.Open(path, true, error));
  bool failed = false;
  for (std::size_t put = 0; put < DiskFile::kRunBytes && !failed; put += chunk.size())
    failed = !file.Write(chunk);
  EXPECT_TRUE(failed);
  file.Close();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
}

}  // namespace
}  // namespace quilm
