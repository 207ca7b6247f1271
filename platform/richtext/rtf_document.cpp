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
  std::string out;
  for (const Run& r : runs) out += r.isPicture ? std::string(" ") : r.text;
  return out;
}

}  // namespace quilm
