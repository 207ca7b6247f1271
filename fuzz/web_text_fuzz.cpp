// Fuzzes the web text helpers on any text: decoding never gives the byte 00 unless the text had
// one, form encoding gives only safe characters and decodes back, and a request is built only
// from values without line breaks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/shared_state.h"
#include "web/rules/http.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// 1 for each byte form encoding may not give (all but "%", "+", ".", digits and letters): looked
// up per byte of an encoding, so that checking one costs no comparisons per byte.
struct NotEncoded {
  unsigned char flag[256];
  constexpr NotEncoded() : flag() {
    for (int c = 0; c < 256; ++c)
      flag[c] = c == '%' || c == '+' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                        (c >= 'a' && c <= 'z')
                    ? 0
                    : 1;
  }
};
constexpr NotEncoded kNotEncoded;

bool HasLineBreak(std::string_view s) {
  return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool hadZero = text.find('\0') != std::string_view::npos;
  for (const int mode : {0, 1}) {
    const std::string decoded = quilm::UnEsc(text, mode);
    if (!hadZero) Check(decoded.find('\0') == std::string::npos);
  }
  const std::string encoded = quilm::URLEnc(text);
  unsigned char stray = 0;
  for (const char c : encoded) stray |= kNotEncoded.flag[static_cast<unsigned char>(c)];
  Check(stray == 0);
  // A text without blanks or zero bytes comes back whole from its encoding.
  if (!hadZero && text.find(' ') == std::string_view::npos && text.find('+') == std::string_view::npos)
    Check(quilm::UnEsc(encoded, 0) == text);
  (void)quilm::StripHTML(text);
  (void)quilm::GetFld(text, static_cast<int>(size % 7));
  (void)quilm::WebHostPort(text);
  // A reply's start: judged without reading past it, and a status it reads is one of three digits.
  int code = -1;
  const quilm::StatusLine status = quilm::JudgeStatusLine(text, &code);
  if (status == quilm::StatusLine::kRead || status == quilm::StatusLine::kRedirect)
    Check(code >= 0 && code <= 999 && (status == quilm::StatusLine::kRedirect) == (code / 100 == 3));
  size_t bodyStart = 0;
  const size_t headerEnd = quilm::HeaderEnd(text, bodyStart);
  if (headerEnd != std::string_view::npos) Check(headerEnd < bodyStart && bodyStart <= size);
  // Kept from one input to the next, so that a long text's request start is not allocated afresh.
  static std::string start;
  start.assign("GET /");
  start.append(text);
  const std::string request = quilm::HTTPHdr(start, "", "host.test", true);
  if (!request.empty()) {
    // Exactly the lines the builder writes: the text cannot have added one.
    size_t lines = 0;
    for (size_t at = request.find("\r\n"); at != std::string::npos; at = request.find("\r\n", at + 2))
      ++lines;
    Check(lines == 8);
  } else {
    Check(HasLineBreak(text));
  }
  return 0;
}
