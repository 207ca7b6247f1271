/*
 * Reads numbers from text and formats them back. LeadingNumber reads hex and octal after "&H" or
 * "&O" itself and hands decimal text to strtod. Val and FiniteVal differ only in how an unreadable
 * or overflowing result is reported. The C functions round and then clamp to 32 or 16 bits.
 */
#include "core/numbers.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace quilm {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads digits from position i until one fails, so "&H1G" reads as 1.
double RadixVal(std::string_view t, std::size_t i, int radix) {
  std::uint64_t v = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (radix == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (radix == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    if (d < 0 || d >= radix) break;
    v = v * radix + static_cast<std::uint64_t>(d);
    // Overflow: no number fits (Val reads it as 0).
    if (v > 0xFFFFFFFFull) return std::numeric_limits<double>::infinity();
  }
  // Up to four hex digits read as a 16-bit value, up to eight as 32-bit: both are signed.
  if (v <= 0xFFFF && radix == 16 && v >= 0x8000) return static_cast<double>(static_cast<std::int16_t>(v));
  // Values of 0x80000000 and up wrap to negative 32-bit numbers in either radix: "&HFFFFFFFF"
  // gives -1, as does "&HFFFF" through the 16-bit rule above.
  if (v >= 0x80000000ull)
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
  return static_cast<double>(v);
}

// The leading number as strtod reads it: infinite when it does not fit a double.
double LeadingNumber(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && IsBlank(t[i])) ++i;
  // Only an h or o directly after the ampersand selects a radix; any other text after "&" reads as
  // no number.
  if (i + 1 < t.size() && t[i] == '&') {
    const char k = t[i + 1];
    if (k == 'h' || k == 'H') return RadixVal(t, i + 2, 16);
    if (k == 'o' || k == 'O') return RadixVal(t, i + 2, 8);
  }
  // Gather the number's characters, dropping inner blanks, then let strtod read them.
  std::string num;
  bool digits = false, point = false, exponent = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (IsBlank(c)) continue;
    if (c >= '0' && c <= '9') {
      num += c;
      digits = true;
    } else if ((c == '+' || c == '-') && (num.empty() || num.back() == 'e')) {
      num += c;
    } else if (c == '.' && !point && !exponent) {
      num += c;
      point = true;
    } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && digits && !exponent) {
      num += 'e';
      exponent = true;
    } else {
      break;
    }
  }
  // Text with no digit at all, such as "-" or "abc", reads as 0.
  if (!digits) return 0;
  while (!num.empty() && (num.back() == 'e' || num.back() == '+' || num.back() == '-')) num.pop_back();
  return std::strtod(num.c_str(), nullptr);
}

}  // namespace

double Val(std::string_view t) {
  const double v = LeadingNumber(t);
  return std::isfinite(v) ? v : 0;
}

std::optional<double> FiniteVal(std::string_view t) {
  const double v = LeadingNumber(t);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::int32_t CLng(double value) {
  if (std::isnan(value)) return 0;
  // For example, 2.5 rounds to 2 and 3.5 to 4.
  const double r = std::nearbyint(value);  // default rounding mode: half to even
  if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

std::int16_t CInt(double value) {
  const std::int32_t v = CLng(value);
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<std::int16_t>(v);
}

std::string Hex(std::int64_t value) {
  char buf[20];
  // Only the low 32 bits are shown: -1 gives FFFFFFFF.
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
  return buf;
}

std::optional<std::uint32_t> ParseHex(std::string_view t) {
  // Eight digits at most, so the value always fits 32 bits.
  if (t.empty() || t.size() > 8) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : t) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return v;
}

std::string NumText(double value) {
  if (std::isnan(value)) return "0";
  // Whole values below 1e15 in size print without a point or exponent.
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<std::int64_t>(value));
  }
  char buf[40];
  // Fifteen significant digits: 1.5e-5 comes out as "1.5E-05" and ends as "1.5E-5" below.
  std::snprintf(buf, sizeof buf, "%.15G", value);
  std::string s = buf;
  // "%G" writes "1E+20"; keep that, but strip a trailing zero run in the mantissa.
  const auto e = s.find('E');
  std::string mant = s.substr(0, e), exp = e == std::string::npos ? "" : s.substr(e);
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  if (!exp.empty() && exp.size() > 2 && exp[2] == '0') exp.erase(2, 1);  // "E+020" never, "E+05" -> "E+5"
  return mant + exp;
}

}  // namespace quilm
