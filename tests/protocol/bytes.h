#pragma once
// Byte strings written as hexadecimal pairs ("59 43 48 54"), as packets are shown.
#include <initializer_list>
#include <string>
#include <string_view>

#include "protocol/wire.h"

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

// A body of fields joined by the server's separator.
inline std::string Fields(std::initializer_list<std::string_view> fields) {
  std::string body;
  bool first = true;
  for (const auto f : fields) {
    if (!first) body += WireSep;
    body += f;
    first = false;
  }
  return body;
}

// A packet as the server sends it, with a status.
inline std::string ServerPkt(int service, int status, std::string_view body) {
  std::string p = MakePkt(body, service);
  p[12] = static_cast<char>(status >> 8);
  p[13] = static_cast<char>(status & 0xFF);
  return p;
}

}  // namespace quilm::test
