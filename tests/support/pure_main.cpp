// The test main of the libraries that link no Qt: a fresh home folder for every run, then
// GoogleTest. Nothing of the window stack is linked, so these tests also prove the libraries
// stand on their own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
  // Nothing a test writes may land in the real user's folders.
  std::string pattern = (std::filesystem::temp_directory_path() / "quilm-test-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  if (!made) return 2;
  const std::filesystem::path home(made);
  setenv("HOME", home.c_str(), 1);
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    std::string lower(var);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::filesystem::path dir = home / lower;
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    setenv(var, dir.c_str(), 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return result;
}
