/*
 * Placement, text and labels for the character map's 32-column grid of 256 codes, and bevelled
 * frames returned as lists of drawing steps; nothing is drawn here.
 */
#include "prefs/rules/char_map.h"

#include <cmath>

namespace quilm {

CellPlace CharCellPlace(int k) {
  // Cell 33 lies in column 1, row 1: x 24 + 19 = 43, y 40 + 18 = 58.
  return {kCharCell0X + (kCharCellW - 1) * (k % kCharCols), kCharCell0Y + (kCharCellH - 1) * (k / kCharCols)};
}

std::string CharCellText(int k) {
  if (k <= 0 || k >= kCharCells) return {};
  if (k == '&') return "&&";
  return std::string(1, static_cast<char>(k));
}

std::string CharCellInsert(int k) {
  if (k <= 0 || k >= kCharCells) return {};
  return std::string(1, static_cast<char>(k));
}

std::string CharCellLabel(int k) {
  return "Char# " + std::to_string(k);
}

FrameBox CharGridFrame() {
  // Height: 18 * 255 / 32 = 143.4375 rounds to 143, plus 3 gives 146; the width is 19 * 32 + 3 =
  // 611.
  const int h = static_cast<int>(std::nearbyint((kCharCellH - 1) * 255.0 / kCharCols)) + 3;
  return {kCharCell0X - 1, kCharCell0Y - 1, (kCharCellW - 1) * kCharCols + 3, h};
}

std::vector<BevelStep> Bevel3D(int x, int y, int w, int h, int topLeft, int bottomRight, int fill,
                               bool outline, bool inner, int thickness) {
  std::vector<BevelStep> steps;
  // Without an outline, g moves each edge line one pixel outward, so the first one lies on the
  // box's own edge instead of just inside the outline.
  const int g = outline ? 0 : 1;
  if (fill >= 0) steps.push_back({BevelStep::FilledBox, x, y, x + w, y + h, fill});
  if (outline) steps.push_back({BevelStep::Outline, x, y, x + w, y + h, 0});
  for (int i = 1; i <= thickness; ++i) {
    steps.push_back({BevelStep::Line, x + 1 - g, y + i - g, x + w + g - i, y + i - g, topLeft});
    steps.push_back({BevelStep::Line, x + i - g, y + h + g - i, x + w + g, y + h + g - i, bottomRight});
    steps.push_back({BevelStep::Line, x + i - g, y + 1, x + i - g, y + h + g - i, topLeft});
    steps.push_back({BevelStep::Line, x + w + g - i, y + i, x + w + g - i, y + h - g, bottomRight});
  }
  if (inner)
    steps.push_back(
        {BevelStep::Outline, x + thickness, y + thickness, x + w - thickness, y + h - thickness, 0});
  return steps;
}

long VgaColor(int number) {
  static const long kPalette[16] = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
  };
  // Only the low four bits count, so 17 gives the colour of 1.
  return kPalette[number & 15];
}

}  // namespace quilm
