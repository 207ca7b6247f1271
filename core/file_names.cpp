#include "core/file_names.h"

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

}  // namespace quilm
