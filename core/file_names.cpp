#include "core/file_names.h"

#include <filesystem>

#include "core/strings.h"

namespace quilm {

bool IsBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

std::string SavedFileName(std::string_view name) {
  std::string saved(name);
  if (!saved.empty() && saved[0] == '.') saved[0] = '_';
  return saved;
}

std::string FileInFolderAnyCase(const std::string& folder, const std::string& name) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(folder + name, ec)) return folder + name;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (EqualsCI(file, name)) return folder + file;
  }
  return folder + name;
}

}  // namespace quilm
