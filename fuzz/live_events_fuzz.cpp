// Fuzzes the live events reader: any page reads without fault, gives the same rows whole or
// cut in two, never more than the table holds, and never a room or text with a control byte.
// The first two bytes pick the cut.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "web/rules/live_events.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool Clean(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return s.find("\xC0\x80") == std::string_view::npos;
}

std::vector<quilm::LiveEvent> Read(std::string_view page, size_t cut) {
  quilm::EventReader reader;
  std::vector<quilm::LiveEvent> out = reader.Feed(page.substr(0, cut));
  for (auto& e : reader.Feed(page.substr(cut))) out.push_back(std::move(e));
  for (auto& e : reader.Finish()) out.push_back(std::move(e));
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view page(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t cut = ((static_cast<size_t>(data[0]) << 8) | data[1]) % (page.size() + 1);
  const auto whole = Read(page, page.size());
  const auto split = Read(page, cut);
  Check(whole.size() == split.size() && whole.size() <= static_cast<size_t>(quilm::kMaxEvents));
  for (size_t i = 0; i < whole.size(); ++i) {
    Check(whole[i].room == split[i].room && whole[i].text == split[i].text);
    Check(Clean(whole[i].room) && Clean(whole[i].text));
  }
  return 0;
}
