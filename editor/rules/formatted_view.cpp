#include "editor/rules/formatted_view.h"

#include "markup/styles.h"

namespace quilm {

std::vector<FormattedRun> FormattedRuns(std::string_view codes) {
  std::vector<FormattedRun> runs;
  FormattedRun format;  // the format in effect; its text is what waits to be added
  const auto flush = [&runs, &format] {
    if (format.text.empty()) return;
    runs.push_back(format);
    format.text.clear();
  };
  std::size_t i = 0;
  while (i < codes.size()) {
    if (codes.compare(i, 2, "\r\n") == 0) {
      format.text += "\r\n";
      flush();
      format = FormattedRun{};
      i += 2;
      continue;
    }
    const std::size_t m = codes.compare(i, 2, "\x1B[") == 0 ? codes.find('m', i + 2) : std::string_view::npos;
    if (m == std::string_view::npos || m == i + 2) {
      // Plain text up to the next place a code or a line break may start.
      const std::size_t next = codes.find_first_of("\x1B\r", i + 1);
      const std::size_t end = next == std::string_view::npos ? codes.size() : next;
      format.text.append(codes, i, end - i);
      i = end;
      continue;
    }
    const std::string_view code = codes.substr(i + 2, m - i - 2);
    FormattedRun next{{}, format.bold, format.italic, format.underline, format.color};
    if (code == "1" || code == "x1") next.bold = code == "1";
    if (code == "2" || code == "x2") next.italic = code == "2";
    if (code == "4" || code == "x4") next.underline = code == "4";
    if (const std::optional<Rgb> rgb = CodeColor(code))
      next.color = rgb->red + 256L * rgb->green + 65536L * rgb->blue;
    if (next.bold != format.bold || next.italic != format.italic || next.underline != format.underline ||
        next.color != format.color) {
      flush();
      format = std::move(next);
    }
    i = m + 1;
  }
  flush();
  return runs;
}

}  // namespace quilm
