#pragma once
// Scanning text for the next byte of a kind, for the RTF reader and writer. Both spend most of
// their time on long stretches of plain text, and a fuzzing build pays for every comparison: the
// bytes are looked up in a table of marks, eight to a test.
#include <array>
#include <cstddef>
#include <string_view>

namespace quilm {

using ByteMarks = std::array<unsigned char, 256>;

// The first position at or after `from` whose byte is marked (non-zero), or the size.
inline std::size_t FindMarked(std::string_view s, std::size_t from, const ByteMarks& marks) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t i = from;
  for (; i + 8 <= s.size(); i += 8) {
    if ((marks[p[i]] | marks[p[i + 1]] | marks[p[i + 2]] | marks[p[i + 3]] | marks[p[i + 4]] |
         marks[p[i + 5]] | marks[p[i + 6]] | marks[p[i + 7]]) != 0) {
      while (marks[p[i]] == 0) ++i;  // a marked byte lies within these eight
      return i;
    }
  }
  while (i < s.size() && marks[p[i]] == 0) ++i;
  return i;
}

}  // namespace quilm
