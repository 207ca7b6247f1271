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

// The first escaped byte at or after `from`, eight bytes to a load and a test: control bytes and
// bytes from 0x80 are found by their ranges, the three specials as bytes.
std::size_t FindEscaped(std::string_view text, std::size_t from) {
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + i, 8);
      const std::uint64_t hits = (w & kHighs) | ((w - kOnes * 0x20) & ~w & kHighs) |
                                 ZeroBytes(w ^ (kOnes * '\\')) | ZeroBytes(w ^ (kOnes * '{')) |
                                 ZeroBytes(w ^ (kOnes * '}'));
      if (hits != 0) return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    }
  }
  return FindMarked(text, i, kEscapedByte);
}

// What stands in RTF for the escaped byte at `i`: its escape (in `room` when made there), and
// how many bytes of the text it takes (two for a CR LF pair).
struct Escape {
  std::string_view text;
  std::size_t takes;
};
Escape EscapeAt(std::string_view text, std::size_t i, char (&room)[4]) {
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

// What AppendRtfText writes beyond the text's own bytes: what its escapes add.
std::size_t EscapesGrowth(std::string_view text) {
  std::size_t extra = 0;
  char room[4];
  for (std::size_t i = FindEscaped(text, 0); i < text.size();) {
    const Escape e = EscapeAt(text, i, room);
    extra += e.text.size() - e.takes;
    i = FindEscaped(text, i + e.takes);
  }
  return extra;
}

}  // namespace

void AppendRtfText(std::string& out, std::string_view text) {
  char room[4];
  for (std::size_t i = 0; i < text.size();) {
    // Plain bytes go in whole stretches.
    const std::size_t plain = FindEscaped(text, i);
    out.append(text.data() + i, plain - i);
    if (plain == text.size()) break;
    const Escape e = EscapeAt(text, plain, room);
    out += e.text;
    i = plain + e.takes;
  }
}

namespace {

void AppendRtfFormat(std::string& out, const CharFormat& f, RtfTables& tables) {
  AppendNumber(out, "\\plain\\f", tables.FontIndex(f.fontName));
  const long halfPoints = std::clamp(std::lround(f.fontSize * 2), 1L, 3276L);
  AppendNumber(out, "\\fs", halfPoints);
  if (f.bold) out += "\\b";
  if (f.italic) out += "\\i";
  if (f.underline) out += "\\ul";
  AppendNumber(out, "\\cf", tables.ColorIndex(f.color));
}

}  // namespace

void AppendRtfTextRun(std::string& out, const CharFormat& format, std::string_view text, RtfTables& tables) {
  AppendRtfFormat(out, format, tables);
  out += ' ';
  AppendRtfText(out, text);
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
  std::size_t size = kRtfEnd.size();
  for (const Run& r : runs) {
    tables.FontIndex(r.format.fontName);
    tables.ColorIndex(r.format.color);
    size +=
        64 + (r.isPicture ? r.picture.header.size() + r.picture.data.size() * 2 + r.picture.data.size() / 32
                          : r.text.size() + EscapesGrowth(r.text));
  }
  std::string out = tables.Header();
  out.reserve(out.size() + size);
  for (const Run& r : runs) AppendRtfRun(out, r, tables);
  out += kRtfEnd;
  return out;
}

}  // namespace quilm
