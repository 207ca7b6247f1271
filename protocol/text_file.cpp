#include "protocol/text_file.h"

#include <fstream>
#include <iterator>

namespace quilm {

bool ReadTextFile(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::vector<std::string> TextFileLines(std::string_view contents) {
  std::vector<std::string> lines;
  // Each line is found with one search for its end and copied once.
  std::size_t from = 0;
  while (from < contents.size()) {
    const std::size_t end = contents.find_first_of("\r\n", from);
    if (end == std::string_view::npos) {
      lines.emplace_back(contents.substr(from));
      break;
    }
    lines.emplace_back(contents.substr(from, end - from));
    from = end + 1;
    if (contents[end] == '\r' && from < contents.size() && contents[from] == '\n') ++from;
  }
  return lines;
}

}  // namespace quilm
