#pragma once
// Scanning text for the next byte of a kind, eight bytes to a test. The readers and writers of
// long texts (RTF, the wire's text encoding) spend most of their time on long stretches of plain
// text, and a fuzzing build pays for every comparison and every load.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quilm {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Eight bytes of `at`, in the machine's order.
inline std::uint64_t LoadWord(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Where the run of bytes below 128 that starts at `from` ends: 32 bytes at a time (four words
// tested as one), then a word at a time, then a byte at a time.
inline std::size_t PlainRunEnd(std::string_view text, std::size_t from) {
  const std::size_t n = text.size();
  const char* s = text.data();
  std::size_t p = from;
  while (p + 32 <= n &&
         ((LoadWord(s + p) | LoadWord(s + p + 8) | LoadWord(s + p + 16) | LoadWord(s + p + 24)) & kHighs) ==
             0)
    p += 32;
  while (p + 8 <= n && (LoadWord(s + p) & kHighs) == 0) p += 8;
  while (p < n && static_cast<unsigned char>(s[p]) < 0x80) ++p;
  return p;
}

// Where `c` first stands in `text` at or after `from`, or npos: a plain memchr, without the
// checks of a library search that a fuzzing build pays for on every line.
inline std::size_t FindByte(std::string_view text, char c, std::size_t from = 0) {
  if (from >= text.size()) return std::string_view::npos;
  const void* at = std::memchr(text.data() + from, c, text.size() - from);
  return at == nullptr ? std::string_view::npos
                       : static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
}

// A table of marked bytes (non-zero), for FindMarked.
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

// Eight bytes at once: the high bit of each byte of the result is set where a byte of `w` is
// zero (and possibly in bytes above the first such one, never below it).
constexpr std::uint64_t ZeroBytes(std::uint64_t w) {
  return (w - kOnes) & ~w & kHighs;
}

// Eight bytes at once: the high bit of each byte of the result is set exactly where the byte of
// `w` is `c` (no more, unlike ZeroBytes), so the bits can be counted.
constexpr std::uint64_t EqualBytes(std::uint64_t w, unsigned char c) {
  constexpr std::uint64_t kLows = ~kHighs;
  const std::uint64_t t = w ^ (kOnes * c);
  return ~(((t & kLows) + kLows) | t | kLows);
}

// Eight bytes at once: A to Z become a to z; every other byte, those from 128 on included,
// stays as it is. Adding 0x3F to a byte below 128 sets its high bit from "A" on, adding 0x25
// from beyond "Z" on, and neither sum carries into the next byte.
constexpr std::uint64_t LowerAsciiWord(std::uint64_t w) {
  const std::uint64_t low = w & ~kHighs;
  const std::uint64_t fromA = (low + kOnes * 0x3F) & kHighs;
  const std::uint64_t pastZ = (low + kOnes * 0x25) & kHighs;
  return w | ((fromA & ~pastZ & ~w & kHighs) >> 2);
}

// The first position at or after `from` whose byte is one of `bytes` (at most a handful), or the
// size. The same as FindMarked with those bytes marked, but eight bytes go in one load and one
// test, without a lookup a byte: a sanitized build checks every load it makes.
template <std::size_t N>
std::size_t FindAnyOf(std::string_view s, std::size_t from, const std::array<unsigned char, N>& bytes) {
  const char* p = s.data();
  std::size_t i = from;
  for (; i + 8 <= s.size(); i += 8) {
    const std::uint64_t w = LoadWord(p + i);
    std::uint64_t hits = 0;
    for (const unsigned char b : bytes) hits |= ZeroBytes(w ^ (kOnes * b));
    if (hits != 0) {
      // Little-endian: the lowest marked byte comes first in the text.
      if constexpr (std::endian::native == std::endian::little)
        return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
      break;
    }
  }
  for (; i < s.size(); ++i) {
    for (const unsigned char b : bytes)
      if (static_cast<unsigned char>(p[i]) == b) return i;
  }
  return i;
}

}  // namespace quilm
