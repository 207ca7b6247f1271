#include "markup/styles.h"

#include <array>
#include <utility>

#include "core/shared_state.h"
#include "core/strings.h"

namespace quilm {
namespace {

struct StyleDefault {
  unsigned char red, green, blue, flags;
};

// Styles 1 to 19; style 0 has no default.
constexpr std::array<StyleDefault, 19> kStyleDefaults{{
    {192, 0, 0, 1},    // 1 user names
    {0, 0, 192, 0},    // 2 user speech
    {192, 0, 192, 0},  // 3 emotes
    {192, 0, 192, 0},  // 4 emotions
    {192, 0, 192, 0},  // 5 private messages
    {0, 0, 0, 1},      // 6 entering
    {0, 0, 0, 1},      // 7 leaving
    {0, 0, 0, 0},      // 8 buddies
    {0, 0, 192, 5},    // 9 highlighted name
    {0, 0, 255, 4},    // 10 links
    {192, 0, 192, 1},  // 11 event star name
    {0, 0, 255, 0},    // 12 event star speech
    {192, 0, 192, 1},  // 13 event asker name
    {0, 0, 255, 0},    // 14 event asker speech
    {0, 0, 0, 0},     {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
}};

struct TagDefault {
  const char* tag;
  const char* code;
};

constexpr std::array<TagDefault, 16> kColorTagDefaults{{
    {"<black>", "30"},
    {"<blue>", "31"},
    {"<green>", "34"},
    {"<aqua>", "32"},
    {"<red>", "38"},
    {"<pink>", "36"},
    {"<yellow>", "39"},
    {"<grey>", "#C0C0C0"},
    {"<lblack>", "33"},
    {"<cyan>", "#0000FF"},
    {"<lgreen>", "#00FF00"},
    {"<laqua>", "#00FFFF"},
    {"<orange>", "37"},
    {"<lpink>", "35"},
    {"<lyellow>", "#FFFF00"},
    {"<white>", "#FFFFFF"},
}};

constexpr std::array<Rgb, 16> kFixedColors{{
    {0, 0, 0},
    {0, 0, 192},
    {0, 192, 192},
    {128, 128, 128},
    {0, 192, 0},
    {255, 0, 255},
    {192, 0, 192},
    {255, 0, 0},
    {192, 0, 0},
    {192, 192, 0},
    {192, 192, 192},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 255, 0},
    {255, 255, 255},
}};

std::string Hex2(int v) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[(v >> 4) & 15], digits[v & 15]};
}

// Reads a pair of digits as far as they are hexadecimal.
int HexPair(std::string_view pair) {
  int v = 0;
  for (char c : pair) {
    const int d = HexDigit(c);
    if (d < 0) break;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

std::string AttrCode(std::string_view code) {
  std::string out;
  out.reserve(code.size() + 3);
  out += kEsc;
  out += '[';
  out += code;
  out += 'm';
  return out;
}

void IntColors() {
  Settings& s = TheSettings();
  for (std::size_t i = 0; i < kStyleDefaults.size(); ++i) {
    const auto& d = kStyleDefaults[i];
    s.DispStyles[i + 1] = std::string{static_cast<char>(d.red), static_cast<char>(d.green),
                                      static_cast<char>(d.blue), static_cast<char>(d.flags)};
  }
  for (std::size_t i = 0; i < kColorTagDefaults.size(); ++i) {
    s.ColorTags[i].Tag = kColorTagDefaults[i].tag;
    s.ColorTags[i].Code = AttrCode(kColorTagDefaults[i].code);
  }
}

void GetStyle(std::string_view style, int& red, int& green, int& blue, int& bold, int& italic,
              int& underline) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(style[i]); };
  if (style.size() > 0) red = byte(0);
  if (style.size() > 1) green = byte(1);
  if (style.size() > 2) blue = byte(2);
  const int flags = style.size() > 3 ? byte(3) : 0;
  bold = (flags & 1) ? -1 : 0;
  italic = (flags & 2) ? -1 : 0;
  underline = (flags & 4) ? -1 : 0;
}

const std::string& StyleCode(int n) {
  static const std::string none;
  if (n < 0 || n > 19) return none;
  // Asked for several times a line: each style's codes are kept with the setting they were made
  // from, and made again when it changes.
  struct Made {
    std::string from;
    std::string codes;
    bool valid = false;
  };
  thread_local std::array<Made, 20> made;
  const std::string& style = TheSettings().DispStyles[static_cast<std::size_t>(n)];
  Made& kept = made[static_cast<std::size_t>(n)];
  if (kept.valid && kept.from == style) return kept.codes;
  int red = 0, green = 0, blue = 0, bold = 0, italic = 0, underline = 0;
  GetStyle(style, red, green, blue, bold, italic, underline);
  // Written into one string: many lines carry several styles.
  std::string out;
  out.reserve(40);
  auto code = [&](std::string_view body) {
    out += kEsc;
    out += '[';
    out += body;
    out += 'm';
  };
  const std::string hex = "#" + Hex2(red) + Hex2(green) + Hex2(blue);
  code(hex);
  code(bold ? "1" : "x1");
  code(italic ? "2" : "x2");
  code(underline ? "4" : "x4");
  if (n == 1 || n == 9 || n == 13) code("s0");
  if (n == 0) code("x^");
  kept.from = style;
  kept.codes = std::move(out);
  kept.valid = true;
  return kept.codes;
}

bool FixedColor(std::string_view code, Rgb& colour) {
  if (code.size() != 2 || code[0] < '3' || code[0] > '4' || code[1] < '0' || code[1] > '9') return false;
  const int n = (code[0] - '0') * 10 + (code[1] - '0');
  if (n < 30 || n > 45) return false;
  colour = kFixedColors[static_cast<std::size_t>(n - 30)];
  return true;
}

Rgb HexColor(std::string_view digits) {
  // Read as if padded to six digits with zeros in front, without making the padded copy: every
  // colour code of every received line comes through here.
  const std::size_t pad = digits.size() < 6 ? 6 - digits.size() : 0;
  const std::size_t size = digits.size() + pad;
  auto pair = [&](std::size_t at) {
    auto digit = [&](std::size_t i) { return i < pad ? '0' : digits[i - pad]; };
    const char two[2] = {digit(at), digit(at + 1)};
    return HexPair(std::string_view(two, 2));
  };
  return {pair(0), pair(2), pair(size - 2)};
}

std::optional<Rgb> CodeColor(std::string_view code) {
  Rgb c;
  if (FixedColor(code, c)) return c;
  if (!code.empty() && code[0] == '#') return HexColor(code.substr(1));
  return std::nullopt;
}

}  // namespace quilm
