#include "mainwin/rules/data_files.h"

#include "protocol/text_file.h"

namespace quilm {

int CountThoughts(std::string_view contents) {
  std::vector<std::string> lines = TextFileLines(contents);
  // TextFileLines keeps a last line without a line end; it is not a thought.
  if (!contents.empty() && contents.back() != '\r' && contents.back() != '\n' && !lines.empty())
    lines.pop_back();
  int count = 0;
  for (const std::string& line : lines)
    if (!line.empty() && count < 32767) ++count;
  return count;
}

}  // namespace quilm
