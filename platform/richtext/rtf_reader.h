#pragma once
// Reads RTF into runs: what our writer writes, what a rich-text control or a word processor
// writes (as far as text, character format and pictures go), and anything else without crashing,
// hanging or growing beyond the size of its input. Unknown control words and destinations are
// skipped.
#include <string_view>

#include "platform/richtext/rtf_document.h"

namespace quilm {

// `initial` is the format before any control word (the format at the place the text goes);
// `plain` is what "\plain" resets to. A "\par" that ends the text is the closing mark of the last
// paragraph and adds no line break; every other "\par" and "\line" is a CR LF.
RunList ReadRtf(std::string_view rtf, const CharFormat& initial, const CharFormat& plain);
inline RunList ReadRtf(std::string_view rtf, const CharFormat& initial = {}) {
  return ReadRtf(rtf, initial, initial);
}

}  // namespace quilm
