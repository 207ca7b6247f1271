#include "platform/richtext/rtf_document.h"

namespace quilm {

void AppendText(RunList& runs, const CharFormat& format, std::string_view text) {
  if (text.empty()) return;
  if (!runs.empty() && !runs.back().isPicture && runs.back().format == format) {
    runs.back().text.append(text);
    return;
  }
  Run run;
  run.format = format;
  run.text.assign(text);
  runs.push_back(std::move(run));
}

std::string PlainText(const RunList& runs) {
  std::size_t size = 0;
  for (const Run& r : runs) size += r.isPicture ? 1 : r.text.size();
  std::string out;
  out.reserve(size);
  for (const Run& r : runs) {
    if (r.isPicture)
      out += ' ';
    else
      out += r.text;
  }
  return out;
}

}  // namespace quilm
