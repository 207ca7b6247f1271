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
  std::string_view operator[](size_t i) const {
    const size_t from = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text.data() + from, ends[i] - from);
  }
};

// The lines of the whole reply. The set is kept from one input to the next, so that its buffers
// are not allocated and touched afresh for every input.
const LineSet& Lines(std::string_view reply) {
  static LineSet lines;
  lines.text.clear();
  lines.ends.clear();
  quilm::LineCarry carry(false);
  const auto take = [&](std::string_view line) {
    lines.text.append(line);
    lines.ends.push_back(lines.text.size());
  };
  carry.Feed(reply, take);
  carry.Finish(take);
  return lines;
}

// Whether the reply cut at `cut` gives exactly the lines of `whole`, compared as they come.
bool SameLines(std::string_view reply, size_t cut, const LineSet& whole) {
  quilm::LineCarry carry(false);
  size_t count = 0;
  bool same = true;
  const auto compare = [&](std::string_view line) {
    same = same && count < whole.ends.size() && line == whole[count];
    ++count;
  };
  carry.Feed(reply.substr(0, cut), compare);
  carry.Feed(reply.substr(cut), compare);
  carry.Finish(compare);
  return same && count == whole.ends.size();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view reply(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = data[0] % (reply.size() + 1);
  const LineSet& whole = Lines(reply);
  Check(SameLines(reply, cut, whole));
  for (size_t i = 0; i < whole.ends.size(); ++i) {
    const std::string_view line = whole[i];
    Check(line.find('\n') == std::string::npos);
    const quilm::MemberLine read = quilm::ReadMemberLine(line, "members.test:8080");
    Check(read.member.empty() || quilm::IsMemberId(read.member));
    if (read.next) Check(*read.next >= 0);
  }
  return 0;
}
