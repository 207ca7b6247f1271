/*
 * Builds font command words, rewrites and bounds the size field, and finds a font by name, all
 * without state.
 */
#include "prefs/rules/font_words.h"

#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"

namespace quilm {

std::string FontWord(std::string_view word, std::string_view name, int size) {
  // "FD", "Arial", 10 gives "FDArial@10".
  return std::string(word) + std::string(name) + "@" + NumText(size);
}

std::string SizeFieldText(std::string_view text) {
  return NumText(Val(text));
}

std::optional<int> PairSize(std::string_view text) {
  const double size = std::nearbyint(Val(text));
  // A size of 40000 is refused; the bounds are 16-bit.
  if (!(size >= -32768 && size <= 32767)) return std::nullopt;
  return CLng(Val(text));
}

int FindFont(const std::vector<std::string>& fonts, std::string_view name) {
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (EqualsCI(fonts[i], name)) return static_cast<int>(i);
  return -1;
}

}  // namespace quilm
