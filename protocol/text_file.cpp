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

std::vector<std::string> TextFileLines(const std::string& contents) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < contents.size(); ++i) {
    const char ch = contents[i];
    if (ch == '\r' || ch == '\n') {
      lines.push_back(line);
      line.clear();
      if (ch == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') ++i;
    } else {
      line += ch;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace quilm
