// Fuzzes the reading of the version file: any reply must read without fault, keep its values
// free of line breaks, never show a date it could not read as one, and decide "newer" only for
// a version and a date that read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "web/rules/version_file.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}
bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const quilm::VersionFile file = quilm::ParseVersionFile(reply);
  for (const auto* value : {&file.link, &file.version, &file.date, &file.size})
    if (*value) Check(!HasLineBreak(**value));
  for (const auto& step : file.servers) Check(!HasLineBreak(step.host));
  if (file.date) {
    const std::string shown = quilm::ShowDate(*file.date);
    // A date is shown as "mm/dd/yyyy hh:mm", nothing else.
    if (quilm::ReadDateTime(*file.date)) {
      Check(shown.size() == 16 && shown[2] == '/' && shown[5] == '/' && shown[10] == ' ' && shown[13] == ':');
      for (const size_t at : {0, 1, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15})
        Check(shown[at] >= '0' && shown[at] <= '9');
    }
  }
  const quilm::VersionFacts own{"1.0.0", "01/01/2020 00:00", "1"};
  const quilm::VersionFacts latest{file.version.value_or(""), file.date.value_or(""), file.size.value_or("")};
  if (quilm::IsNewerVersion(own, latest)) {
    Check(quilm::ReadVersion(latest.version).has_value());
    Check(quilm::ReadDateTime(latest.date).has_value());
  }
  if (file.link && quilm::IsVersionLinkOpenable(*file.link)) Check(file.link->find(' ') == std::string::npos);
  // The problem a reply is reported with is one line of printable text, and a reply without one
  // names a version that reads.
  const std::string problem = quilm::VersionReplyProblem(reply, file);
  for (const char c : problem) Check(static_cast<unsigned char>(c) >= 0x20 && c != '\x7F');
  if (problem.empty()) Check(file.version && quilm::ReadVersion(*file.version));
  return 0;
}
