/*
 * String helpers that count positions from 1, counted in bytes, with 0 for not found, plus a case
 * mapping for a single-byte code page held in two constexpr tables. The case-blind compare and
 * search look bytes up in these tables. Starts below 1 count as 1, and starts or lengths past the
 * end give 0 or an empty result.
 */
#include "core/strings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/byte_scan.h"

namespace quilm {

int Len(std::string_view s) {
  return static_cast<int>(s.size());
}

// InStr(2, "abcb", "b") searches from index 1 and returns 2. A start one past the end still
// searches, so an empty find there returns Len + 1.
int InStr(int start, std::string_view s, std::string_view find) {
  if (start < 1) start = 1;
  if (static_cast<std::size_t>(start - 1) > s.size()) return 0;
  const auto pos = s.find(find, static_cast<std::size_t>(start - 1));
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

namespace {

// The case pairs of the code page: A-Z, the accented capitals from 0xC0 (not the multiplication
// sign 0xD7), Š Œ Ž and Ÿ. Kept as tables because case-blind searches look up every byte.
struct CaseTables {
  unsigned char lower[256];
  unsigned char upper[256];
  // Every byte first maps to itself, so digits, punctuation and unpaired bytes keep their value in
  // both tables.
  constexpr CaseTables() : lower(), upper() {
    for (int c = 0; c < 256; ++c) lower[c] = upper[c] = static_cast<unsigned char>(c);
    auto pair = [&](int capital, int small) {
      lower[capital] = static_cast<unsigned char>(small);
      upper[small] = static_cast<unsigned char>(capital);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    // Each capital's small form lies 32 above it (0xC9 and 0xE9); 0xD7, 0xF7 and 0xDF stay
    // unpaired.
    for (int c = 0xC0; c <= 0xDE; ++c)
      if (c != 0xD7) pair(c, c + 32);
    pair(0x8A, 0x9A);
    pair(0x8C, 0x9C);
    pair(0x8E, 0x9E);
    pair(0x9F, 0xFF);
  }
};

constexpr CaseTables kCase;

}  // namespace

unsigned char LowerByte(unsigned char c) {
  return kCase.lower[c];
}

unsigned char UpperByte(unsigned char c) {
  return kCase.upper[c];
}

std::string LCase(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(LowerByte(static_cast<unsigned char>(c)));
  return out;
}

std::string UCase(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return out;
}

bool EqualsCI(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Eight bytes at a time, the last ones padded alike: words that are equal, or equal once A to
  // Z are lowered, need no lookup; only a word with a byte from 128 on is compared by the table.
  const std::size_t n = a.size();
  for (std::size_t i = 0; i < n; i += 8) {
    // Only the last block can be shorter than 8; its zero padding is equal in both words, so it
    // never makes them differ.
    const std::size_t k = std::min<std::size_t>(8, n - i);
    char x[8] = {}, y[8] = {};
    std::memcpy(x, a.data() + i, k);
    std::memcpy(y, b.data() + i, k);
    const std::uint64_t wx = LoadWord(x), wy = LoadWord(y);
    if (wx == wy) continue;
    if (((wx | wy) & kHighs) == 0) {
      if (LowerAsciiWord(wx) != LowerAsciiWord(wy)) return false;
      continue;
    }
    // A block with a byte from 128 on is compared byte by byte through the table, all of its bytes
    // included.
    for (std::size_t j = 0; j < k; ++j)
      if (kCase.lower[static_cast<unsigned char>(x[j])] != kCase.lower[static_cast<unsigned char>(y[j])])
        return false;
  }
  return true;
}

int InStrCI(int start, std::string_view s, std::string_view find) {
  if (start < 1) start = 1;
  if (static_cast<std::size_t>(start - 1) > s.size()) return 0;
  // An empty find matches at the start, as InStr does; a start past the end has already returned
  // 0.
  if (find.empty()) return start;
  if (find.size() > s.size()) return 0;
  // Only the places of the first letter, in either case, are compared.
  const unsigned char first = static_cast<unsigned char>(find[0]);
  const char lower = static_cast<char>(kCase.lower[first]);
  // The capital is taken from the lowered byte, so a lower-case first letter also finds its
  // capital; for an unpaired byte both are equal and a single search serves.
  const char upper = static_cast<char>(kCase.upper[kCase.lower[first]]);
  const std::size_t last = s.size() - find.size();
  std::size_t nextLower = s.find(lower, static_cast<std::size_t>(start - 1));
  std::size_t nextUpper = upper == lower ? nextLower : s.find(upper, static_cast<std::size_t>(start - 1));
  while (true) {
    const std::size_t i = std::min(nextLower, nextUpper);
    // last is the final index where find still fits, so a candidate beyond it ends the search.
    if (i == std::string_view::npos || i > last) return 0;
    if (EqualsCI(s.substr(i, find.size()), find)) return static_cast<int>(i) + 1;
    // Only the cursors standing at i advance, and when upper equals lower they move together, so
    // each place is tried once.
    if (i == nextLower) nextLower = s.find(lower, i + 1);
    if (i == nextUpper) nextUpper = upper == lower ? nextLower : s.find(upper, i + 1);
  }
}

int InStrRev(std::string_view s, std::string_view find, int start) {
  // The value -1 means the end. start is the last position a match may end on: InStrRev("abab",
  // "ab", 3) searches from index 1 and returns 1.
  if (start == -1) start = Len(s);
  if (start < 1 || start > Len(s)) return 0;
  if (find.empty()) return start;
  if (static_cast<int>(find.size()) > start) return 0;
  const auto pos = s.rfind(find, static_cast<std::size_t>(start) - find.size());
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string_view MidView(std::string_view s, int start, int length) {
  if (start < 1) start = 1;
  // A negative length takes the rest of the text, and substr shortens a length that runs past the
  // end.
  if (static_cast<std::size_t>(start - 1) >= s.size() || length == 0) return {};
  const auto from = static_cast<std::size_t>(start - 1);
  if (length < 0) return s.substr(from);
  return s.substr(from, static_cast<std::size_t>(length));
}

std::string Mid(std::string_view s, int start, int length) {
  return std::string(MidView(s, start, length));
}

std::string Left(std::string_view s, int length) {
  if (length <= 0) return {};
  return std::string(s.substr(0, static_cast<std::size_t>(length)));
}

std::string Right(std::string_view s, int length) {
  if (length <= 0) return {};
  if (static_cast<std::size_t>(length) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - static_cast<std::size_t>(length)));
}

std::string LTrim(std::string_view s) {
  // Only blanks are trimmed, not tabs or line breaks.
  const auto first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string RTrim(std::string_view s) {
  const auto last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string_view TrimView(std::string_view s) {
  // Most texts have nothing to trim, which their two ends tell.
  if (!s.empty() && s.front() != ' ' && s.back() != ' ') return s;
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string Trim(std::string_view s) {
  return std::string(TrimView(s));
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string out;
  out.reserve(size);
  for (const std::string_view part : parts) out.append(part);
  return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view sep) {
  std::vector<std::string> out;
  // Empty pieces are kept, so Split("a,,b", ",") gives "a", "" and "b"; n separators always give n
  // + 1 pieces.
  if (sep.empty()) {
    out.emplace_back(s);
    return out;
  }
  std::size_t from = 0;
  for (;;) {
    const auto pos = s.find(sep, from);
    if (pos == std::string_view::npos) {
      out.emplace_back(s.substr(from));
      return out;
    }
    out.emplace_back(s.substr(from, pos - from));
    from = pos + sep.size();
  }
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with) {
  // An empty find would match everywhere, so the text comes back unchanged. Matches never overlap,
  // because the search resumes after each one.
  if (find.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t from = 0;
  for (;;) {
    const auto pos = s.find(find, from);
    if (pos == std::string_view::npos) break;
    out.append(s.substr(from, pos - from));
    out.append(with);
    from = pos + find.size();
  }
  out.append(s.substr(from));
  return out;
}

std::string Chr(int code) {
  // Only the low byte is kept, so Chr(321) is "A".
  return std::string(1, static_cast<char>(code & 0xFF));
}

int Asc(std::string_view s) {
  // The byte is read unsigned, so 0xE9 gives 233; an empty text gives 0.
  return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
}

std::string Space(int n) {
  return StringOf(n, ' ');
}

std::string StringOf(int n, char c) {
  return n > 0 ? std::string(static_cast<std::size_t>(n), c) : std::string();
}

std::optional<std::string> CommandArgument(std::string_view value) {
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    // Any byte below 0x20, or 0x7F, refuses the whole value.
    if (c < 0x20 || c == 0x7F) return std::nullopt;
  }
  return std::string(value);
}

}  // namespace quilm
