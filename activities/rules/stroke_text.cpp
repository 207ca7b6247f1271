/*
 * Builds and reads the whiteboard stroke text. StrokeBuilder turns a press, moves and a release
 * into one string of fields joined by kListSep (tool, colour, points, a shape's fill flag or a
 * text) and cuts long strokes into pieces; StrokeFields and the Read functions take those fields
 * apart again for GrafDraw, keeping coordinates to 16 bits. WireColor and ARGB2Clr convert between
 * the display colour (red in the low byte) and the wire's ARGB value. A stroke exists only between
 * Press and the Release or cut that returns it.
 */
#include "activities/rules/stroke_text.h"

#include <cmath>
#include <cstring>

#include "core/numbers.h"

namespace quilm {

// Swaps red and blue and sets alpha to FF: display 0x0000FF (red) becomes 0xFFFF0000.
int32_t WireColor(long displayColor) {
  const uint32_t red = static_cast<uint32_t>(displayColor) & 0xFF;
  const uint32_t green = (static_cast<uint32_t>(displayColor) >> 8) & 0xFF;
  const uint32_t blue = (static_cast<uint32_t>(displayColor) >> 16) & 0xFF;
  return static_cast<int32_t>(0xFF000000u | red << 16 | green << 8 | blue);
}

long ARGB2Clr(int32_t value) {
  std::string digits = Hex(value);
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  // Red is the pair of digits 3 and 4, green 5 and 6, blue the last two, whatever the length.
  auto pair = [](std::string_view two) { return static_cast<long>(ParseHex(two).value_or(0)); };
  const long red = pair(std::string_view(digits).substr(2, 2));
  const long green = pair(std::string_view(digits).substr(4, 2));
  // For the digits FFFF0000 this gives red 255, green 0, blue 0, so the result is 255.
  const long blue = pair(std::string_view(digits).substr(digits.size() - 2, 2));
  return blue * 65536 + green * 256 + red;
}

std::string CleanStrokeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\0' || c == kListSep) continue;
    // The bytes C0 80, the two-byte form of NUL, keep the C0 and turn the 80 into '?'.
    if (c == '\x80' && !out.empty() && out.back() == '\xC0') {
      out += '?';
      continue;
    }
    out += c;
  }
  return out;
}

std::string GraffitiBody(std::string_view stroke) {
  std::string body(1, RawMark);
  body += '1';
  body += WireSep;
  body += stroke;
  return body;
}

void StrokeBuilder::Point(int x, int y) {
  buf_ += kListSep;
  buf_ += std::to_string(x);
  buf_ += kListSep;
  buf_ += std::to_string(y);
}

// Field 0 is the tool, 1 the colour, 2 and 3 the first point, and 4 the fill flag for shapes only,
// as GrafDraw reads the head.
void StrokeBuilder::Press(int tool, int32_t color, bool fill, int x, int y) {
  tool_ = tool;
  color_ = color;
  fill_ = fill;
  buf_ = std::to_string(tool);
  buf_ += kListSep;
  buf_ += std::to_string(color);
  Point(x, y);
  if (IsShapeTool(tool)) {
    buf_ += kListSep;
    buf_ += fill ? "true" : "false";
  }
}

std::optional<std::string> StrokeBuilder::Move(bool leftHeld, int x, int y) {
  if (!leftHeld || buf_.empty()) return std::nullopt;
  if (tool_ == kToolPen || tool_ == kToolEraser) Point(x, y);
  if (buf_.size() <= kStrokeCut) return std::nullopt;
  std::string finished = std::move(buf_);
  // The next piece starts at this same point with the same tool, colour and fill, so the pieces
  // join up.
  Press(tool_, color_, fill_, x, y);
  return finished;
}

std::optional<std::string> StrokeBuilder::Release(int x, int y, std::string_view text) {
  if (buf_.empty()) return std::nullopt;
  if (tool_ == kToolText) {
    const std::string clean = CleanStrokeText(text);
    // An empty text returns nothing and leaves the stroke in buf_.
    if (clean.empty()) return std::nullopt;
    buf_ += kListSep;
    buf_ += clean;
  } else if (IsShapeTool(tool_)) {
    Point(x, y);
  }
  std::string finished = std::move(buf_);
  // A moved-from string has an unspecified value, so buf_ is cleared to mark that no stroke is in
  // progress.
  buf_.clear();
  return finished;
}

StrokeFields::StrokeFields(std::string_view data)
    : data_(data), any_(std::memchr(data.data(), kListSep, data.size()) != nullptr), done_(!any_) {}

bool StrokeFields::Next(std::string_view& field) {
  if (done_) return false;
  const void* sep = std::memchr(data_.data() + at_, kListSep, data_.size() - at_);
  if (sep == nullptr) {
    // The last field takes the rest, so "a" followed by a separator gives "a" and then "".
    field = data_.substr(at_);
    done_ = true;
    return true;
  }
  const size_t end = static_cast<size_t>(static_cast<const char*>(sep) - data_.data());
  field = data_.substr(at_, end - at_);
  at_ = end + 1;
  return true;
}

bool StrokeFields::NextCoordinate(int& value, int previous) {
  if (done_) return false;
  const char* const begin = data_.data() + at_;
  const char* const end = data_.data() + data_.size();
  const size_t sign = begin != end && *begin == '-' ? 1 : 0;
  const char* const first = begin + sign;
  // Up to five digits and the byte after them: a sixth digit sends the field to the full reader.
  const char* const stop = end - first > 6 ? first + 6 : end;
  const char* p = first;
  int number = 0;
  for (; p != stop && static_cast<unsigned char>(*p - '0') < 10; ++p) number = number * 10 + (*p - '0');
  const size_t digits = static_cast<size_t>(p - first);
  if (digits >= 1 && digits <= 5 && (p == end || *p == kListSep)) {
    number = sign ? -number : number;
    // "99999" passes the digit test but does not fit 16 bits, so it gives `previous`.
    value = number >= -32768 && number <= 32767 ? number : previous;
    if (p == end)
      done_ = true;
    else
      at_ = static_cast<size_t>(p - data_.data()) + 1;
    return true;
  }
  std::string_view field;
  Next(field);
  // A field starting with a sixth digit, a decimal point or any other byte is read here; this path
  // always returns true because done_ was false.
  value = ReadCoordinate(field, previous);
  return true;
}

int ReadCoordinate(std::string_view field, int previous) {
  // Plain whole numbers, as the window writes them, are read without the general reader.
  const size_t sign = !field.empty() && field[0] == '-' ? 1 : 0;
  if (field.size() > sign && field.size() - sign <= 5) {
    int value = 0;
    size_t i = sign;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
    if (i == field.size()) {
      value = sign ? -value : value;
      return value >= -32768 && value <= 32767 ? value : previous;
    }
  }
  // A number too large to read at all ("1e999") does not fit either.
  const std::optional<double> number = FiniteVal(field);
  if (!number) return previous;
  // With the default rounding mode "1.5" gives 2 and "2.5" also gives 2, since ties go to the even
  // number.
  const double rounded = std::nearbyint(*number);
  return rounded >= -32768 && rounded <= 32767 ? static_cast<int>(rounded) : previous;
}

int32_t ReadColorField(std::string_view field) {
  const double rounded = std::nearbyint(Val(field));
  // A value outside the 32-bit range gives 0, not `previous`.
  return rounded >= -2147483648.0 && rounded <= 2147483647.0 ? static_cast<int32_t>(rounded) : 0;
}

bool ReadFillFlag(std::string_view field) {
  if (field.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i)
    if ((field[i] & ~0x20) != "TRUE"[i]) return false;
  return true;
}

}  // namespace quilm
