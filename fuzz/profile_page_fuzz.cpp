// Fuzzes the profile viewer's page reader and request: any page reads without fault, decoding
// never makes a byte 00, the link buttons only get openable addresses, and a request start
// never carries a line break.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "contacts/rules/profile_page.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}
bool Openable(const std::string& text) {
  const auto address = quilm::ProfileLinkAddress(text);
  return !address || address->find_first_of(" \r\n\"<>") == std::string::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const std::string decoded = quilm::DecodeProfileText(page);
  Check(decoded.size() <= page.size());
  Check(page.find('\0') != std::string_view::npos || decoded.find('\0') == std::string::npos);
  quilm::ProfileFields fields;
  fields.user = "hex";
  quilm::ReadD(page, fields);
  for (const std::string& link : fields.links) Check(Openable(link));
  Check(Openable(fields.murl) && Openable(fields.ploc));
  if (const auto start = quilm::ProfileRequestStart(page.substr(0, 64)))
    Check(start->rfind("GET /", 0) == 0 && start->find_first_of("\r\n ", 4) == std::string::npos);
  return 0;
}
