#pragma once
// The display styles editor's pure rules: the four-byte style entry it builds (SCC), the
// fifteen categories it lists, and its colour number fields.
#include <array>
#include <string>
#include <string_view>

namespace quilm {

// The entry of a style: red, green and blue bytes, then the flags (1 bold, 2 italic,
// 4 underline, for each non-zero attribute).
std::string SCC(int red, int green, int blue, int bold, int italic, int underline);

// The categories the editor lists; a row's position is its index in the style table.
inline constexpr int kStyleCategories = 15;
const std::array<std::string_view, kStyleCategories>& StyleCategories();

// A colour number field read back: its leading number, rounded, within 0 to 255.
int ColourFieldValue(std::string_view text);

// A colour value's parts (red + 256 * green + 65536 * blue).
struct ColourParts {
  int red = 0, green = 0, blue = 0;
  friend bool operator==(const ColourParts&, const ColourParts&) = default;
};
ColourParts SplitColour(long colour);

}  // namespace quilm
