#include "platform/richtext/rtf_writer.h"

#include <algorithm>
#include <cmath>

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

void AppendRtfText(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += kRtfLineBreak;
      ++i;
    } else if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c < 0x20 || c >= 0x80) {
      AppendHexByte(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
}

void AppendRtfRun(std::string& out, const Run& run, RtfTables& tables) {
  const CharFormat& f = run.format;
  AppendNumber(out, "\\plain\\f", tables.FontIndex(f.fontName));
  const long halfPoints = std::clamp(std::lround(f.fontSize * 2), 1L, 3276L);
  AppendNumber(out, "\\fs", halfPoints);
  if (f.bold) out += "\\b";
  if (f.italic) out += "\\i";
  if (f.underline) out += "\\ul";
  AppendNumber(out, "\\cf", tables.ColorIndex(f.color));
  if (run.isPicture) {
    out += "{\\pict";
    out += run.picture.header;
    out += "\r\n";
    // Two digits a byte and a line break every 64 bytes, written in place: transcripts full of
    // pictures write a great deal of this.
    const std::string& data = run.picture.data;
    const std::size_t breaks = data.empty() ? 0 : (data.size() - 1) / 64;
    const std::size_t at = out.size();
    out.resize(at + data.size() * 2 + breaks * 2);
    char* p = out.data() + at;
    for (std::size_t i = 0; i < data.size(); ++i) {
      const auto c = static_cast<unsigned char>(data[i]);
      *p++ = kHex[c >> 4];
      *p++ = kHex[c & 15];
      if (i % 64 == 63 && i + 1 < data.size()) {
        *p++ = '\r';
        *p++ = '\n';
      }
    }
    out += '}';
  } else {
    out += ' ';
    AppendRtfText(out, run.text);
  }
}

std::string RtfRun(const Run& run, RtfTables& tables) {
  std::string out;
  AppendRtfRun(out, run, tables);
  return out;
}

std::string WriteRtf(const RunList& runs, const std::string& defaultFont) {
  RtfTables tables(defaultFont);
  std::string body;
  for (const Run& r : runs) AppendRtfRun(body, r, tables);
  std::string out = tables.Header();
  out += body;
  out += kRtfEnd;
  return out;
}

}  // namespace quilm
