#pragma once
// A fresh folder of its own for each test, under the temporary folder.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace quilm::test {

inline std::filesystem::path FreshFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  const char* made = mkdtemp(pattern.data());
  return made ? std::filesystem::path(made) : std::filesystem::path();
}

}  // namespace quilm::test
