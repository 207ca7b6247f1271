#include "protocol/text_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quilm {

bool ReadTextFile(const std::string& path, std::string& contents) {
  // A folder in the file's place would throw from the read, and a pipe would never end it.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::vector<std::string> TextFileLines(std::string_view contents) {
  std::vector<std::string> lines;
  TextLines reader(contents);
  for (std::string_view line; reader.Next(line);) lines.emplace_back(line);
  return lines;
}

}  // namespace quilm
