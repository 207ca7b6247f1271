// Tag conversion and code stripping take text straight from other users: any bytes must come
// back without a crash or a hang, and stripping never makes a text longer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/shared_state.h"
#include "markup/styles.h"
#include "markup/tags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    quilm::IntColors();
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  // The first byte picks the options that change the conversion's paths.
  const std::uint8_t knobs = data[0];
  auto& s = quilm::TheSettings();
  s.OptA = (knobs & 1 ? 0x20 : 0) | (knobs & 2 ? 0x40 : 0);
  s.OptC = (knobs & 4 ? 0x2 : 0) | (knobs & 8 ? 0x8 : 0) | (knobs & 16 ? 0x20 : 0);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::string out = quilm::TagsToCodes(text, knobs & 32 ? 1 : 0);
  const std::string plain = quilm::StripCodes(out);
  if (plain.size() > out.size()) std::abort();
  const std::string stripped = quilm::StripCodes(text);
  if (stripped.size() > text.size()) std::abort();
  // The conversion links the addresses of the text itself unless a byte 00 leads it: only then
  // is linking the whole text still a path of its own.
  if (!text.empty() && text[0] == '\0') {
    bool found = false;
    (void)quilm::AutoLink(text, found);
  }
  return 0;
}
