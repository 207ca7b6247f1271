/*
 * Checks received file names and shapes the names that files are saved under, all by byte tests on
 * the name alone.
 */
#include "core/file_names.h"

namespace quilm {

bool IsBareFileName(std::string_view name) {
  // A name holding ".." anywhere fails, even "a..b".
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

bool IsIgnoredAtNameEnd(char c) {
  return c == ' ' || c == '.' || c == '\xA0';
}

std::string SavedFileName(std::string_view name) {
  std::string saved(name);
  if (!saved.empty() && saved[0] == '.') saved[0] = '_';
  // Walks back from the end while the byte there is one a desktop passes over: "x.sh. " becomes
  // "x.sh__".
  for (std::size_t at = saved.size(); at > 0 && IsIgnoredAtNameEnd(saved[at - 1]); --at) saved[at - 1] = '_';
  for (char& c : saved) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) c = '_';
  }
  return saved;
}

std::string NumberedFileName(std::string_view name, int n) {
  const std::size_t dot = name.rfind('.');
  // A dot at position 0 is not an extension, so ".bashrc" gives ".bashrc (2)".
  const std::size_t cut = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
  return std::string(name.substr(0, cut)) + " (" + std::to_string(n) + ")" + std::string(name.substr(cut));
}

}  // namespace quilm
