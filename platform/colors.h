#pragma once
// Colours as the system stores them: 0x00BBGGRR for a fixed colour, 0x80000000 plus an index for
// one of the desktop's own colours, which is looked up when the colour is used.
#include <QColor>

namespace quilm {

constexpr long RGB(int red, int green, int blue) {
  return static_cast<long>(red & 0xFF) | (static_cast<long>(green & 0xFF) << 8) |
         (static_cast<long>(blue & 0xFF) << 16);
}

constexpr long vbBlack = 0x000000L;
constexpr long vbRed = 0x0000FFL;
constexpr long vbGreen = 0x00FF00L;
constexpr long vbYellow = 0x00FFFFL;
constexpr long vbBlue = 0xFF0000L;
constexpr long vbMagenta = 0xFF00FFL;
constexpr long vbCyan = 0xFFFF00L;
constexpr long vbWhite = 0xFFFFFFL;

// Desktop colours by index.
constexpr long vbButtonFace = 0x8000000FL;
constexpr long vbButtonText = 0x80000012L;
constexpr long vbMenuBar = 0x80000004L;
constexpr long vbWindowBackground = 0x80000005L;
constexpr long vbWindowText = 0x80000008L;
constexpr long vbHighlight = 0x8000000DL;
constexpr long vbHighlightText = 0x8000000EL;
constexpr long vbGrayText = 0x80000011L;

inline bool IsSystemColor(long color) {
  return (color & 0x80000000L) != 0 && (color & 0x7FFFFF00L) == 0;
}

// The desktop's colour for a system colour index; the colour itself otherwise.
QColor ToQColor(long color);
// The fixed colour value (never a system colour) of a colour.
long FromQColor(const QColor& color);
// A system colour resolved to its fixed value; a fixed colour unchanged (bits above 24 dropped).
long ResolveColor(long color);

}  // namespace quilm
