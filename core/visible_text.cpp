/*
 * Copies text other people chose and turns each byte that shows as nothing or passes for another
 * character into kUnseenMark, one for one, so its length stays the same.
 */
#include "core/visible_text.h"

#include <algorithm>

namespace quilm {

bool IsUnseenByte(unsigned char b) {
  return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D ||
         b == 0xA0 || b == 0xAD;
}

std::string VisibleText(std::string_view text) {
  std::string shown(text);
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return IsUnseenByte(static_cast<unsigned char>(c)); },
      kUnseenMark);
  return shown;
}

}  // namespace quilm
