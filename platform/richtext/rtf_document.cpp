#include "platform/richtext/rtf_document.h"

namespace quilm {

void AppendText(RunList& runs, const CharFormat& format, std::string_view text) {
  if (text.empty()) return;
  if (!runs.empty() && !runs.back().isPicture && runs.back().format == format) {
    runs.back().text.append(text);
    return;
  }
  // Made in place: a run moved into the list moves each of its strings again.
  Run& run = runs.emplace_back();
  run.format = format;
  run.text.assign(text);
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
