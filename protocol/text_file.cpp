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
  TextLines reader(contents);
  for (std::string_view line; reader.Next(line);) lines.emplace_back(line);
  return lines;
}

}  // namespace quilm
