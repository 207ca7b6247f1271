/*
 * Builds style entries, lists the editor's categories, and reads and splits colour numbers; no
 * state is kept.
 */
#include "prefs/rules/display_styles.h"

#include <algorithm>

#include "core/numbers.h"

namespace quilm {

std::string SCC(int red, int green, int blue, int bold, int italic, int underline) {
  const int flags = (bold != 0 ? 1 : 0) + (italic != 0 ? 2 : 0) + (underline != 0 ? 4 : 0);
  // Each channel keeps its low byte (300 gives 44); bold with underline gives flags 5.
  return {static_cast<char>(red & 0xFF), static_cast<char>(green & 0xFF), static_cast<char>(blue & 0xFF),
          static_cast<char>(flags)};
}

const std::array<std::string_view, kStyleCategories>& StyleCategories() {
  static const std::array<std::string_view, kStyleCategories> names = {
      "System (Default)", "User names",        "User speech", "Emotes",
      "Emotions",         "Private Messages",  "Entering",    "Leaving",
      "Buddys",           "Highlighted name",  "Links",       "Events Star Name",
      "ES Speech",        "Events Asker Name", "EA Speech"};
  return names;
}

int ColourFieldValue(std::string_view text) {
  // "300" gives 255 and "-5" gives 0.
  return std::clamp<int>(CLng(Val(text)), 0, 255);
}

ColourParts SplitColour(long colour) {
  // 131844 = 2 * 65536 + 3 * 256 + 4 splits into red 4, green 3, blue 2.
  return {static_cast<int>(colour & 255), static_cast<int>((colour / 256) & 255),
          static_cast<int>((colour / 65536) & 255)};
}

}  // namespace quilm
