#include "protocol/text_file.h"

namespace quilm {

std::vector<std::string> TextFileLines(std::string_view contents) {
  std::vector<std::string> lines;
  TextLines reader(contents);
  for (std::string_view line; reader.Next(line);) lines.emplace_back(line);
  return lines;
}

}  // namespace quilm
