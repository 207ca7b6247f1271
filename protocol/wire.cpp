#include "protocol/wire.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/byte_scan.h"
#include "core/strings.h"

namespace quilm {

std::string MakePkt(std::string_view body, int service) {
  if (body.size() > static_cast<size_t>(MaxBodySize) || service < 0 || service > 255) return {};
  const size_t n = body.size();
  std::string packet{"YCHT\x00\x00\x01\x7D\x00\x00\x00", 11};
  packet += static_cast<char>(service);
  packet += '\0';
  packet += '\0';
  packet += static_cast<char>(n / 256);
  packet += static_cast<char>(n % 256);
  packet += body;
  return packet;
}

namespace {

constexpr uint64_t kTopBits = 0x8080808080808080ull;

}  // namespace

std::string ToUTF8(std::string_view text) {
  // Sized exactly before it is written (each byte from 128 up takes two), and bytes below 128 go
  // over a run at a time.
  const size_t n = text.size();
  const char* s = text.data();
  size_t high = 0;
  size_t i = 0;
  for (; i + 32 <= n; i += 32)
    high += static_cast<size_t>(
        std::popcount(LoadWord(s + i) & kTopBits) + std::popcount(LoadWord(s + i + 8) & kTopBits) +
        std::popcount(LoadWord(s + i + 16) & kTopBits) + std::popcount(LoadWord(s + i + 24) & kTopBits));
  for (; i + 8 <= n; i += 8) high += static_cast<size_t>(std::popcount(LoadWord(s + i) & kTopBits));
  for (; i < n; ++i) high += static_cast<unsigned char>(s[i]) >> 7;
  if (high == 0) return std::string(text);
  std::string out(n + high, '\0');
  char* to = out.data();
  size_t p = 0;
  while (p < n) {
    const size_t q = PlainRunEnd(text, p);
    std::memcpy(to, s + p, q - p);
    to += q - p;
    p = q;
    if (p >= n) break;
    const auto b = static_cast<unsigned char>(s[p++]);
    *to++ = static_cast<char>(0xC0 | (b >> 6));
    *to++ = static_cast<char>(0x80 | (b & 0x3F));
  }
  return out;
}

namespace {

// One character of received text, starting at a byte from 0xC0 up: a two- or three-byte form
// gives its code (from 256 up for a character the code page does not have), a lead byte without
// its continuation itself. The only reading of the longer forms, so that where a text holds a
// line break and what it decodes to can never disagree.
struct WireChar {
  int code;
  size_t length;
};

WireChar ReadLongForm(std::string_view text, size_t p) {
  const size_t n = text.size();
  const auto b1 = static_cast<unsigned char>(text[p]);
  const auto b2 = p + 1 < n ? static_cast<unsigned char>(text[p + 1]) : 0;
  const auto b3 = p + 2 < n ? static_cast<unsigned char>(text[p + 2]) : 0;
  if (p + 2 < n && (b1 & 0xE0) == 0xE0 && (b2 & 0xC0) == 0x80 && (b3 & 0xC0) == 0x80)
    return {(b1 & 0x1F) * 4096 + (b2 & 0x3F) * 64 + (b3 & 0x3F), 3};
  if (p + 1 < n && (b1 & 0xE0) == 0xC0 && (b2 & 0xC0) == 0x80) return {(b1 & 0x1F) * 64 + (b2 & 0x3F), 2};
  return {b1, 1};
}

// The end of the run from p of bytes below 0xC0, which stand for themselves.
size_t SingleByteRunEnd(std::string_view text, size_t p) {
  size_t q = PlainRunEnd(text, p);
  while (q < text.size() && static_cast<unsigned char>(text[q]) < 0xC0) ++q;
  return q;
}

// The character at p, whatever its form.
WireChar ReadChar(std::string_view text, size_t p) {
  const auto b = static_cast<unsigned char>(text[p]);
  return b < 0xC0 ? WireChar{b, 1} : ReadLongForm(text, p);
}

}  // namespace

std::string FromUTF8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  size_t p = 0;
  while (p < n) {
    // Bytes below 0xC0 go over a run at a time, many bytes at a time while no byte has its top
    // bit set.
    const size_t q = SingleByteRunEnd(text, p);
    out.append(text.substr(p, q - p));
    p = q;
    if (p >= n) break;
    const WireChar c = ReadLongForm(text, p);
    p += c.length;
    out += c.code >= 256 ? '?' : static_cast<char>(c.code);
  }
  return out;
}

void FromUTF8In(std::string& text) {
  if (SingleByteRunEnd(text, 0) < text.size()) text = FromUTF8(text);
}

void PlainLineBreaks(std::string& text) {
  if (text.find('\n') == std::string::npos && SingleByteRunEnd(text, 0) == text.size()) return;
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t p = 0; p < n;) {
    const WireChar c = ReadChar(text, p);
    if (c.code == '\r' || c.code == '\n') {
      p += c.length;
      // A carriage return and the line feed behind it, in whatever forms, end one line.
      if (c.code == '\r' && p < n) {
        const WireChar next = ReadChar(text, p);
        if (next.code == '\n') p += next.length;
      }
      out += '\r';
      continue;
    }
    out.append(text, p, c.length);
    p += c.length;
  }
  text = std::move(out);
}

std::string WireBody(std::string_view body, bool utf8Off) {
  if (!body.empty() && body.front() == RawMark) return std::string(body.substr(1));
  const size_t cut = body.find('\0');
  const std::string_view head = body.substr(0, cut);
  const std::string_view tail = cut == std::string_view::npos ? std::string_view{} : body.substr(cut + 1);
  std::string out = utf8Off ? std::string(head) : ToUTF8(head);
  out += tail;
  return out;
}

std::string SendPktBytes(std::string_view body, std::string_view kind, bool utf8Off) {
  if (kind.empty()) return {};
  return MakePkt(WireBody(body, utf8Off), static_cast<unsigned char>(kind.front()));
}

std::string LoginBody(std::string_view ownID, std::string_view loginCookie) {
  std::string body(ownID);
  body += ListSep;
  body += loginCookie;
  return body;
}

std::string EventHello(std::string_view eventID) {
  std::string body = "2";
  body += WireSep;
  body += eventID;
  body += WireSep;
  if (body.size() > 255) return {};
  std::string hello{"YAUD\x00\x00\x01\x00\x00\x00\x00\x0A\x00\x00\x00", 15};
  hello += static_cast<char>(body.size());
  hello += body;
  return hello;
}

std::string RawFeedText(std::string_view bytes) {
  // Each packet start, five bytes, grows by two, so the text takes at most that many more bytes
  // than a fifth of the bytes: reserved once, without a first search for the starts.
  constexpr size_t kStart = 5;  // "YCHT" in any letter case, then a byte 00
  std::string text;
  text.reserve(bytes.size() + 2 * (bytes.size() / kStart));
  size_t from = 0;
  // Each byte 00 that ends the letters of a start: letters hold no 00, so starts never overlap.
  for (size_t zero = bytes.find('\0', kStart - 1); zero != std::string_view::npos;
       zero = bytes.find('\0', zero + 1)) {
    if (!EqualsCI(bytes.substr(zero - 4, 4), "YCHT")) continue;
    text.append(bytes.substr(from, zero - 4 - from)).append("\r\nYCHT*");
    from = zero + 1;
  }
  text.append(bytes.substr(from));
  // Every byte 00 becomes "*" eight bytes at a time, without a test per byte: received bytes are
  // often thick with zeros (every header holds several).
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr uint64_t kStars = 0x2A2A2A2A2A2A2A2Aull;  // "*" in each byte
  char* p = text.data();
  const size_t n = text.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word = LoadWord(p + i);
    // The top bit of each byte that is 00, and no other bit.
    const uint64_t zero = ~(((word & kLow7) + kLow7) | word | kLow7);
    // A byte 00 takes every bit of "*"; any other byte is left as it is.
    word |= ((zero >> 7) * 0xFF) & kStars;
    std::memcpy(p + i, &word, 8);
  }
  for (; i < n; ++i)
    if (p[i] == '\0') p[i] = '*';
  return text;
}

}  // namespace quilm
