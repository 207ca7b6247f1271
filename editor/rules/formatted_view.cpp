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
  // The end of the code that starts at `at`, npos when none does there. The last search for an
  // "m" is remembered: codes with no end behind them are not searched to the end one by one.
  std::size_t searchedFrom = std::string_view::npos, foundM = std::string_view::npos;
  const auto codeEnd = [codes, &searchedFrom, &foundM](std::size_t at) {
    if (codes.compare(at, 2, "\x1B[") != 0) return std::string_view::npos;
    if (searchedFrom > at + 2 || (foundM != std::string_view::npos && foundM < at + 2)) {
      searchedFrom = at + 2;
      foundM = codes.find('m', at + 2);
    }
    return foundM == at + 2 ? std::string_view::npos : foundM;
  };
  std::size_t i = 0;
  while (i < codes.size()) {
    if (codes[i] == '\r') {
      // Codes between CR and LF draw nothing: the view shows a line break there, and the next
      // line starts plain, as ReCode reads it back.
      std::size_t lf = i + 1;
      for (std::size_t m; (m = codeEnd(lf)) != std::string_view::npos;) lf = m + 1;
      if (lf < codes.size() && codes[lf] == '\n') {
        format.text += "\r\n";
        flush();
        format = FormattedRun{};
        i = lf + 1;
        continue;
      }
    }
    const std::size_t m = codeEnd(i);
    if (m == std::string_view::npos) {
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
