#pragma once
// Number reading and formatting the system relies on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilm {

// The leading number of a text; whatever follows it is ignored ("12abc" is 12, "abc" is 0).
// Leading blanks, tabs and line breaks are skipped, blanks inside the number are ignored,
// "&H" and "&O" prefixes read hexadecimal and octal.
double Val(std::string_view text);
// Val's number, or nothing where the number does not fit ("1e999", "&H100000000"), which Val
// reads as 0: for readers that keep their previous value then.
std::optional<double> FiniteVal(std::string_view text);

// Rounds half to even (2.5 -> 2, 3.5 -> 4), clamped to the 32-bit range; NaN gives 0.
std::int32_t CLng(double value);
// The same clamped to 16 bits.
std::int16_t CInt(double value);

// Upper-case hexadecimal of the 32-bit two's complement value (Hex(-1) is "FFFFFFFF").
std::string Hex(std::int64_t value);
// A hexadecimal text (without prefix) as a number; nothing for an empty or non-hex text or one
// that does not fit 32 bits.
std::optional<std::uint32_t> ParseHex(std::string_view text);

// A number as text without a leading blank: integers without a decimal point, other values
// with up to 15 significant digits ("1.5", "-0.25", "1E+20").
std::string NumText(double value);
inline std::string NumText(long long value) {
  return std::to_string(value);
}
inline std::string NumText(long value) {
  return std::to_string(value);
}
inline std::string NumText(int value) {
  return std::to_string(value);
}

}  // namespace quilm
