#include "platform/richtext/rtf_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/byte_scan.h"

namespace quilm {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned char c) {
  out += "\\'";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

void AppendNumber(std::string& out, std::string_view word, long n) {
  out += word;
  out += std::to_string(n);
}

// Font names end at ";" in the font table, so that and every special byte is escaped.
std::string EscapeFontName(std::string_view name) {
  std::string out;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ';' || c == '\\' || c == '{' || c == '}' || c < 0x20 || c >= 0x80)
      AppendHexByte(out, c);
    else
      out += ch;
  }
  return out;
}

}  // namespace

RtfTables::RtfTables(std::string defaultFont) {
  Reset(std::move(defaultFont));
}

void RtfTables::Reset(std::string defaultFont) {
  fonts_.assign(1, std::move(defaultFont));
  colors_.clear();
  // The indices the kept words name go with the tables.
  words_.clear();
  nextWords_ = 0;
}

int RtfTables::FontIndex(const std::string& name) {
  auto it = std::find(fonts_.begin(), fonts_.end(), name);
  if (it != fonts_.end()) return static_cast<int>(it - fonts_.begin());
  fonts_.push_back(name);
  return static_cast<int>(fonts_.size()) - 1;
}

int RtfTables::ColorIndex(long color) {
  color &= 0xFFFFFF;
  auto it = std::find(colors_.begin(), colors_.end(), color);
  if (it != colors_.end()) return static_cast<int>(it - colors_.begin()) + 1;
  colors_.push_back(color);
  return static_cast<int>(colors_.size());
}

const std::string& RtfTables::FormatWords(const CharFormat& f) {
  for (const KeptWords& kept : words_)
    if (kept.format == f) return kept.words;
  ++wordsMade_;
  std::string out;
  AppendNumber(out, "\\plain\\f", FontIndex(f.fontName));
  const long halfPoints = std::clamp(std::lround(f.fontSize * 2), 1L, 3276L);
  AppendNumber(out, "\\fs", halfPoints);
  if (f.bold) out += "\\b";
  if (f.italic) out += "\\i";
  if (f.underline) out += "\\ul";
  AppendNumber(out, "\\cf", ColorIndex(f.color));
  if (words_.size() < kKeptWords) {
    words_.push_back({f, std::move(out)});
    return words_.back().words;
  }
  KeptWords& slot = words_[nextWords_];
  nextWords_ = (nextWords_ + 1) % kKeptWords;
  slot = {f, std::move(out)};
  return slot.words;
}

std::string RtfTables::Header() const {
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    AppendNumber(out, "{\\f", static_cast<long>(i));
    out += "\\fnil\\fcharset0 ";
    out += EscapeFontName(fonts_[i]);
    out += ";}";
  }
  out += "}\r\n{\\colortbl ;";
  for (long c : colors_) {
    AppendNumber(out, "\\red", c & 0xFF);
    AppendNumber(out, "\\green", (c >> 8) & 0xFF);
    AppendNumber(out, "\\blue", (c >> 16) & 0xFF);
    out += ';';
  }
  out += "}\r\n\\viewkind4\\uc1\\pard";
  return out;
}

// The bytes that text does not carry as they are, looked up instead of compared one by one.
constexpr ByteMarks BuildEscapedBytes() {
  ByteMarks escaped{};
  for (std::size_t c = 0; c < 256; ++c) escaped[c] = c < 0x20 || c >= 0x80 ? 1 : 0;
  escaped['\\'] = 1;
  escaped['{'] = 1;
  escaped['}'] = 1;
  return escaped;
}

constexpr ByteMarks kEscapedByte = BuildEscapedBytes();

namespace {

// Eight bytes at once: the high bit of each byte that text does not carry as it is (each of them,
// with no false marks, so that the marks can be counted): control bytes and bytes from 0x80 by
// their ranges, the three specials as bytes.
constexpr std::uint64_t EscapedBytes(std::uint64_t w) {
  const std::uint64_t control = ~((w & ~kHighs) + kOnes * (0x80 - 0x20)) & ~w & kHighs;
  return (w & kHighs) | control | EqualBytes(w, '\\') | EqualBytes(w, '{') | EqualBytes(w, '}');
}

// The eight-byte scans take the first byte of the text as the lowest of the number.
static_assert(std::endian::native == std::endian::little);

constexpr bool SameEscapedBytes() {
  for (std::size_t c = 0; c < 256; ++c)
    if (EscapedBytes(kOnes * c) != (kEscapedByte[c] != 0 ? kHighs : 0)) return false;
  return true;
}
static_assert(SameEscapedBytes());

// The `count` (0 to 8) bytes at `at` as one number, the first lowest, the rest zero.
std::uint64_t LoadBytes(const char* at, std::size_t count) {
  std::uint64_t w = 0;
  std::memcpy(&w, at, count);
  return w;
}

// The bytes of a number that `count` (0 to 7) bytes fill, as marks.
constexpr std::uint64_t FirstBytesMarks(std::size_t count) {
  return kHighs & ((std::uint64_t{1} << (8 * count)) - 1);
}

// What stands in RTF for the escaped byte at `i`: its escape (in `room` when made there), and
// how many bytes of the text it takes (two for a CR LF pair).
struct Escape {
  std::string_view text;
  std::size_t takes;
};
constexpr Escape EscapeAt(std::string_view text, std::size_t i, char (&room)[4]) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return {kRtfLineBreak, 2};
  if (c == '\t') return {"\\tab ", 1};
  room[0] = '\\';
  if (c == '\\' || c == '{' || c == '}') {
    room[1] = static_cast<char>(c);
    return {std::string_view(room, 2), 1};
  }
  room[1] = '\'';
  room[2] = kHex[c >> 4];
  room[3] = kHex[c & 15];
  return {std::string_view(room, 4), 1};
}

// Each escaped byte's escape on its own, as EscapeAt writes it, kept in a table made from
// EscapeAt at compile time; a CR, which may begin a pair, is looked at apart while writing.
struct ByteEscape {
  char text[8] = {};  // eight bytes, so that it can be copied in one piece
  unsigned char size = 0;
};

constexpr std::array<ByteEscape, 256> BuildByteEscapes() {
  std::array<ByteEscape, 256> escapes{};
  for (std::size_t c = 0; c < 256; ++c) {
    if (kEscapedByte[c] == 0) continue;
    const char one[1] = {static_cast<char>(c)};
    char room[4] = {};
    const Escape e = EscapeAt(std::string_view(one, 1), 0, room);
    for (std::size_t k = 0; k < e.text.size(); ++k) escapes[c].text[k] = e.text[k];
    escapes[c].size = static_cast<unsigned char>(e.text.size());
  }
  return escapes;
}

constexpr std::array<ByteEscape, 256> kByteEscape = BuildByteEscapes();

// The escape of a CR LF pair, the same way.
constexpr ByteEscape BuildPairEscape() {
  ByteEscape pair;
  char room[4] = {};
  const Escape e = EscapeAt("\r\n", 0, room);
  for (std::size_t k = 0; k < e.text.size(); ++k) pair.text[k] = e.text[k];
  pair.size = static_cast<unsigned char>(e.text.size());
  return pair;
}

constexpr ByteEscape kPairEscape = BuildPairEscape();

// What a CR LF pair adds less than its two bytes escaped apart.
constexpr std::size_t PairSaves() {
  char room[4] = {};
  const Escape pair = EscapeAt("\r\n", 0, room);
  return kByteEscape['\r'].size + kByteEscape['\n'].size - (pair.text.size() - pair.takes) - 2;
}

// Writes the escape of the escaped byte at `i` at `q` and moves `q` past it; gives how many
// bytes of the text it took.
std::size_t WriteEscape(char*& q, std::string_view text, std::size_t i, char (&room)[4]) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c == '\r') {
    const Escape e = EscapeAt(text, i, room);
    std::memcpy(q, e.text.data(), e.text.size());
    q += e.text.size();
    return e.takes;
  }
  const ByteEscape& e = kByteEscape[c];
  std::memcpy(q, e.text, e.size);
  q += e.size;
  return 1;
}

// The growth of the escaped bytes among the eight of `w` whose high bits are in `valid`, counted
// by kind rather than byte by byte: an escape in hex ("\'hh", control bytes and bytes from 0x80)
// adds three bytes, a tab's "\tab " one more than that, and "\\", "\{" and "\}" one each. The
// CR LF pairs among them are added to `pairs` (`crAtEnd` carries a CR that ends one eight into
// the next).
constexpr std::size_t WordGrowth(std::uint64_t w, std::uint64_t valid, std::size_t& pairs, std::uint64_t& crAtEnd) {
  const std::uint64_t control = ~((w & ~kHighs) + kOnes * (0x80 - 0x20)) & ~w & kHighs & valid;
  const std::uint64_t hex = (w & kHighs) | control;
  const std::uint64_t specials = EqualBytes(w, '\\') | EqualBytes(w, '{') | EqualBytes(w, '}');
  const std::uint64_t cr = EqualBytes(w, '\r');
  const std::uint64_t lf = EqualBytes(w, '\n');
  pairs += static_cast<std::size_t>(std::popcount(cr & (lf >> 8)) + std::popcount(crAtEnd & (lf >> 7)));
  crAtEnd = cr >> 63;
  return static_cast<std::size_t>(3 * std::popcount(hex) + std::popcount(specials) +
                                  std::popcount(EqualBytes(w, '\t')));
}

// WordGrowth gives each escaped byte's growth as its escape in the table has it.
constexpr bool SameGrowth() {
  for (std::size_t c = 0; c < 256; ++c) {
    std::size_t pairs = 0;
    std::uint64_t crAtEnd = 0;
    const std::size_t want = kEscapedByte[c] != 0 ? 8 * (kByteEscape[c].size - 1u) : 0;
    if (WordGrowth(kOnes * c, kHighs, pairs, crAtEnd) != want) return false;
  }
  return true;
}
static_assert(SameGrowth());

// What AppendRtfText writes beyond the text's own bytes: what its escapes add. Sixteen bytes go
// at a time, without a test of their own: each escaped byte among them adds its own escape's
// growth, and each CR LF pair (side by side within the sixteen, or across two) gives some back.
std::size_t EscapesGrowth(std::string_view text) {
  const char* s = text.data();
  std::size_t left = text.size();
  std::size_t extra = 0;
  std::size_t pairs = 0;
  std::uint64_t crAtEnd = 0;
  for (; left >= 16; left -= 16, s += 16) {
    std::uint64_t w[2];
    std::memcpy(w, s, sizeof w);
    extra += WordGrowth(w[0], kHighs, pairs, crAtEnd) + WordGrowth(w[1], kHighs, pairs, crAtEnd);
  }
  if (left >= 8) {
    extra += WordGrowth(LoadWord(s), kHighs, pairs, crAtEnd);
    left -= 8;
    s += 8;
  }
  // The last few bytes, the rest of the eight zero: those are no text and add nothing.
  if (left > 0) extra += WordGrowth(LoadBytes(s, left), FirstBytesMarks(left), pairs, crAtEnd);
  return extra - pairs * PairSaves();
}

// Writes the text with its escapes at `q`, which has room for exactly that.
void WriteEscaped(char* q, std::string_view text) {
  const char* s = text.data();
  const std::size_t n = text.size();
  char room[4];
  std::size_t i = 0;
  // Plain bytes go sixteen at a time while at least 24 are left: the sixteen are copied whole,
  // and the escape of the first escaped byte among them is written over the part past the plain
  // ones, as eight bytes of which only its own count. The room left is never less than the text
  // left, and at least nine bytes of text are left at that escape.
  while (n - i >= 24) {
    std::uint64_t w[2];
    std::memcpy(w, s + i, sizeof w);
    const std::uint64_t first = EscapedBytes(w[0]);
    const std::uint64_t second = EscapedBytes(w[1]);
    std::memcpy(q, w, sizeof w);
    if ((first | second) == 0) {
      q += 16;
      i += 16;
      continue;
    }
    // The first escaped byte: among the first eight, or else among the second.
    const auto inFirst = static_cast<unsigned>(std::countr_zero(first));
    const std::uint64_t secondOnly = std::uint64_t{0} - (inFirst >> 6);
    const std::size_t plain = (inFirst + (static_cast<unsigned>(std::countr_zero(second)) & secondOnly)) / 8;
    q += plain;
    i += plain;
    const auto c = static_cast<unsigned char>(s[i]);
    const bool pair = c == '\r' && s[i + 1] == '\n';
    const ByteEscape& e = pair ? kPairEscape : kByteEscape[c];
    std::memcpy(q, e.text, sizeof e.text);
    q += e.size;
    i += pair ? 2 : 1;
  }
  // Then eight at a time, the same way, the escape written as long as it is.
  while (i + 8 <= n) {
    const std::uint64_t w = LoadWord(s + i);
    const std::uint64_t marks = EscapedBytes(w);
    std::memcpy(q, &w, 8);
    if (marks == 0) {
      q += 8;
      i += 8;
      continue;
    }
    const std::size_t plain = static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    q += plain;
    i += plain;
    i += WriteEscape(q, text, i, room);
  }
  while (i < n) {
    const std::size_t count = n - i;
    const std::uint64_t w = LoadBytes(s + i, count);
    const std::uint64_t marks = EscapedBytes(w) & FirstBytesMarks(count);
    if (marks == 0) {
      std::memcpy(q, &w, count);
      return;
    }
    const std::size_t plain = static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    std::memcpy(q, &w, plain);
    q += plain;
    i += plain;
    i += WriteEscape(q, text, i, room);
  }
}

}  // namespace

namespace {

// The text with its escapes, `growth` being what EscapesGrowth gives for it: written in place
// into room for all of it.
void AppendEscaped(std::string& out, std::string_view text, std::size_t growth) {
  const std::size_t at = out.size();
  out.resize(at + text.size() + growth);
  WriteEscaped(out.data() + at, text);
}

}  // namespace

void AppendRtfText(std::string& out, std::string_view text) {
  AppendEscaped(out, text, EscapesGrowth(text));
}

namespace {

void AppendRtfFormat(std::string& out, const CharFormat& f, RtfTables& tables) {
  out += tables.FormatWords(f);
}

// A text run whose escapes add `growth` bytes (EscapesGrowth of the text).
void AppendTextRun(std::string& out, const CharFormat& format, std::string_view text, std::size_t growth,
                   RtfTables& tables) {
  AppendRtfFormat(out, format, tables);
  out += ' ';
  AppendEscaped(out, text, growth);
}

}  // namespace

void AppendRtfTextRun(std::string& out, const CharFormat& format, std::string_view text, RtfTables& tables) {
  AppendTextRun(out, format, text, EscapesGrowth(text), tables);
}

void AppendRtfPictureDigits(std::string& out, std::string_view data) {
  // Written in place: transcripts full of pictures write a great deal of this.
  const std::size_t breaks = data.empty() ? 0 : (data.size() - 1) / 64;
  const std::size_t at = out.size();
  out.resize(at + data.size() * 2 + breaks * 2);
  char* p = out.data() + at;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  for (std::size_t line = 0; line < data.size(); line += 64) {
    if (line > 0) {
      *p++ = '\r';
      *p++ = '\n';
    }
    const std::size_t end = std::min(data.size(), line + 64);
    std::size_t i = line;
    // Eight bytes to a test of the loop's end.
    for (; i + 8 <= end; i += 8) {
      for (std::size_t j = 0; j < 8; ++j) {
        p[2 * j] = kHex[bytes[i + j] >> 4];
        p[2 * j + 1] = kHex[bytes[i + j] & 15];
      }
      p += 16;
    }
    for (; i < end; ++i) {
      *p++ = kHex[bytes[i] >> 4];
      *p++ = kHex[bytes[i] & 15];
    }
  }
}

namespace {

void AppendPictureGroupStart(std::string& out, const CharFormat& format, const RtfPicture& picture,
                             RtfTables& tables) {
  AppendRtfFormat(out, format, tables);
  out += "{\\pict";
  out += picture.header;
  out += "\r\n";
}

}  // namespace

void AppendRtfPictureRun(std::string& out, const CharFormat& format, const RtfPicture& picture,
                         RtfTables& tables, std::string_view digits) {
  AppendPictureGroupStart(out, format, picture, tables);
  out += digits;
  out += '}';
}

void AppendRtfPictureRun(std::string& out, const CharFormat& format, const RtfPicture& picture,
                         RtfTables& tables) {
  AppendPictureGroupStart(out, format, picture, tables);
  AppendRtfPictureDigits(out, picture.data);
  out += '}';
}

void AppendRtfRun(std::string& out, const Run& run, RtfTables& tables) {
  if (run.isPicture)
    AppendRtfPictureRun(out, run.format, run.picture, tables);
  else
    AppendRtfTextRun(out, run.format, run.text, tables);
}

std::string RtfRun(const Run& run, RtfTables& tables) {
  std::string out;
  AppendRtfRun(out, run, tables);
  return out;
}

std::string WriteRtf(const RunList& runs, const std::string& defaultFont) {
  // The tables take their entries in the order the runs first use them, so they can be filled
  // before the runs are written: the text is then written once, behind its header, into a
  // string sized for it, rather than written apart and copied.
  RtfTables tables(defaultFont);
  // Room for all of it, escapes counted, so that the text is never moved while it is written.
  // Each text's escapes are counted once, here, and the count kept for writing it.
  std::size_t size = kRtfEnd.size();
  std::vector<std::size_t> growth;
  growth.reserve(runs.size());
  for (const Run& r : runs) {
    tables.FontIndex(r.format.fontName);
    tables.ColorIndex(r.format.color);
    growth.push_back(r.isPicture ? 0 : EscapesGrowth(r.text));
    size += 64 + (r.isPicture ? r.picture.header.size() + r.picture.data.size() * 2 + r.picture.data.size() / 32
                              : r.text.size() + growth.back());
  }
  std::string out = tables.Header();
  out.reserve(out.size() + size);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& r = runs[i];
    if (r.isPicture)
      AppendRtfPictureRun(out, r.format, r.picture, tables);
    else
      AppendTextRun(out, r.format, r.text, growth[i], tables);
  }
  out += kRtfEnd;
  return out;
}

}  // namespace quilm
