#pragma once
// Byte strings written as hexadecimal pairs ("59 43 48 54"), as packets are shown.
#include <string>
#include <string_view>

namespace quilm::test {

inline std::string Bytes(std::string_view hex) {
  std::string out;
  int high = -1;
  for (const char ch : hex) {
    int v;
    if (ch >= '0' && ch <= '9')
      v = ch - '0';
    else if (ch >= 'A' && ch <= 'F')
      v = ch - 'A' + 10;
    else if (ch >= 'a' && ch <= 'f')
      v = ch - 'a' + 10;
    else
      continue;
    if (high < 0) {
      high = v;
    } else {
      out += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  return out;
}

// The same bytes back as hexadecimal pairs, for readable failures.
inline std::string Hexed(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

}  // namespace quilm::test
