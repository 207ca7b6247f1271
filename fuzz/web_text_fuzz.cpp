// Fuzzes the web text helpers that read what web hosts send and what the user types into web
// requests: decoding never makes the byte 00, encoding makes only safe bytes and decodes back,
// and tag stripping and field reading never fail.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "web/rules/http.h"
#include "web/rules/page_text.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  for (const int mode : {0, 1, 2}) {
    const std::string out = quilm::UnEsc(in, mode);
    if (in.find('\0') == std::string_view::npos) Check(out.find('\0') == std::string::npos);
  }
  const std::string encoded = quilm::URLEnc(in);
  for (const char c : encoded) {
    const auto b = static_cast<unsigned char>(c);
    Check((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '.' || b == '+' ||
          b == '%');
  }
  if (in.find(' ') == std::string_view::npos && in.find('\0') == std::string_view::npos)
    Check(quilm::UnEsc(encoded, 0) == in);
  (void)quilm::StripHTML(in);
  for (int n = 0; n <= 4; ++n) (void)quilm::GetFld(in, n);
  const std::string name = quilm::CleanWebName(in);
  for (const char c : name) Check(static_cast<unsigned char>(c) >= 0x20);
  return 0;
}
