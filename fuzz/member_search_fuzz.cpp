// Fuzzes the member directory's page reader: however a reply is cut into chunks it gives the
// same lines, and a listed member is always a plain chat ID, a next start never negative.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contacts/rules/member_search.h"
#include "web/rules/page_text.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The lines a reader gives, kept in one buffer with the end of each, so that a reply of many
// thousand lines costs no allocation per line.
struct LineSet {
  std::string text;
  std::vector<size_t> ends;
  bool operator==(const LineSet&) const = default;
  std::string_view operator[](size_t i) const {
    const size_t from = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(from, ends[i] - from);
  }
};

LineSet Lines(std::string_view reply, size_t cut) {
  quilm::LineCarry carry(false);
  LineSet lines;
  lines.text.reserve(reply.size());
  const auto take = [&](std::string_view line) {
    lines.text.append(line);
    lines.ends.push_back(lines.text.size());
  };
  carry.Feed(reply.substr(0, cut), take);
  carry.Feed(reply.substr(cut), take);
  carry.Finish(take);
  return lines;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view reply(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = data[0] % (reply.size() + 1);
  const LineSet whole = Lines(reply, reply.size());
  Check(Lines(reply, cut) == whole);
  for (size_t i = 0; i < whole.ends.size(); ++i) {
    const std::string_view line = whole[i];
    Check(line.find('\n') == std::string::npos);
    const quilm::MemberLine read = quilm::ReadMemberLine(line, "members.test:8080");
    Check(read.member.empty() || quilm::IsMemberId(read.member));
    if (read.next) Check(*read.next >= 0);
  }
  return 0;
}
