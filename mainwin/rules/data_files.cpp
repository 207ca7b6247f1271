#include "mainwin/rules/data_files.h"

#include "protocol/text_file.h"

namespace quilm {

int CountThoughts(std::string_view contents) {
  int count = 0;
  TextLines lines(contents);
  // A last line without a line end is not a thought.
  for (std::string_view line; lines.Next(line);)
    if (lines.Ended() && !line.empty() && count < 32767) ++count;
  return count;
}

}  // namespace quilm
