#pragma once
// Attribute codes and display styles. Display text carries formatting as codes, ESC "[" + code
// + "m"; the client's own notices take their look from the 20 display styles, and the 16
// colour-name tags of the tag language map to codes.
#include <optional>
#include <string>
#include <string_view>

namespace quilm {

inline constexpr char kEsc = '\x1B';

// ESC "[" + code + "m".
std::string AttrCode(std::string_view code);

// Sets display styles 1 to 19 to their defaults (style 0 is left as it is) and fills the 16
// colour-name tags.
void IntColors();

// The display text that switches to display style n (0 to 19); empty for any other n. The text is
// the one kept for the style, valid until the style's setting changes: several go into every
// received line, and a copy of each cost an allocation.
const std::string& StyleCode(int n);

// Unpacks one four-byte display style. A missing colour byte leaves that argument as it was;
// a missing flag byte makes bold, italic and underline false. Flags receive -1 (true) or 0.
void GetStyle(std::string_view style, int& red, int& green, int& blue, int& bold, int& italic,
              int& underline);

struct Rgb {
  int red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour of one of the fixed colour codes "30" to "45"; false for any other code.
bool FixedColor(std::string_view code, Rgb& colour);

// The colour of the hexadecimal digits of a "#" colour code (without the "#"): padded with "0"
// in front up to six digits, red from the first two, green from the third and fourth, blue
// from the last two. A pair that is not hexadecimal reads as far as it is (nothing gives 0).
Rgb HexColor(std::string_view digits);

// The colour a colour code draws (the code between "ESC [" and "m"): a fixed code or "#" and
// hexadecimal digits; nothing for any other code.
std::optional<Rgb> CodeColor(std::string_view code);

}  // namespace quilm
