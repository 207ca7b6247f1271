/*
 * Converts the platform's colour values to toolkit colours and back: a fixed 0x00BBGGRR value
 * splits into red, green and blue bytes, while a system colour's low byte picks a role from the
 * application's current palette, looked up at each use.
 */
#include "platform/colors.h"

#include <QApplication>
#include <QPalette>

namespace quilm {

namespace {

QColor SystemColor(int index) {
  const QPalette pal = QApplication::palette();
  switch (index) {
    case 5:  // window background
      return pal.color(QPalette::Base);
    case 8:  // window text
      return pal.color(QPalette::Text);
    case 13:  // highlight
      return pal.color(QPalette::Highlight);
    case 14:  // highlighted text
      return pal.color(QPalette::HighlightedText);
    case 15:  // button face
      return pal.color(QPalette::Button);
    case 17:  // grey text
      return pal.color(QPalette::Disabled, QPalette::Text);
    case 18:  // button text
      return pal.color(QPalette::ButtonText);
    case 4:  // menu
      return pal.color(QPalette::Window);
    case 7:  // menu text
      return pal.color(QPalette::WindowText);
    default:
      // Any other index falls back to the window role.
      return pal.color(QPalette::Window);
  }
}

}  // namespace

QColor ToQColor(long color) {
  if (IsSystemColor(color)) return SystemColor(static_cast<int>(color & 0xFF));
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

long FromQColor(const QColor& color) {
  return RGB(color.red(), color.green(), color.blue());
}

// Example: vbHighlight (0x8000000D) becomes the palette's highlight as 0x00BBGGRR; 0x12345678
// lacks the top bit, so it is fixed and becomes 0x345678.
long ResolveColor(long color) {
  return IsSystemColor(color) ? FromQColor(ToQColor(color)) : (color & 0xFFFFFFL);
}

}  // namespace quilm
