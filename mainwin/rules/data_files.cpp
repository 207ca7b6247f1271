#include "mainwin/rules/data_files.h"

#include "core/strings.h"
#include "protocol/text_file.h"

namespace quilm {

std::vector<MacroRecord> MacroRecords(std::string_view contents) {
  std::vector<MacroRecord> macros;
  bool started = false;
  MacroRecord* open = nullptr;  // the macro whose body is being read
  for (const std::string& line : TextFileLines(std::string(contents))) {
    // A header line met again, inside a macro too, only marks the start once more: every
    // reader of the file skips it.
    if (line == "%START%") {
      started = true;
      continue;
    }
    if (!started) continue;
    if (open) {
      if (UCase(line) == "%ENDMACRO%") {
        open = nullptr;
      } else {
        open->lines.push_back(line);
      }
      continue;
    }
    const int b = InStr(line, "]");
    if (b == 0) continue;  // waiting for a name line
    macros.push_back({Left(line, b - 1), {Mid(line, b + 1)}});
    open = &macros.back();
  }
  return macros;
}

std::vector<std::string> MacroNames(std::string_view contents) {
  std::vector<std::string> names;
  for (const MacroRecord& m : MacroRecords(contents))
    if (!Trim(m.name).empty()) names.push_back(m.name);
  return names;
}

int CountThoughts(std::string_view contents) {
  std::vector<std::string> lines = TextFileLines(std::string(contents));
  // TextFileLines keeps a last line without a line end; it is not a thought.
  if (!contents.empty() && contents.back() != '\r' && contents.back() != '\n' && !lines.empty())
    lines.pop_back();
  int count = 0;
  for (const std::string& line : lines)
    if (!line.empty() && count < 32767) ++count;
  return count;
}

}  // namespace quilm
