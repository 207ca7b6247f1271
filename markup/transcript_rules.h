#pragma once
// The rules of the transcript renderer and its neighbours that need no box: the pause tag, raw
// colour tags, the time stamp pattern and the word under the mouse.
#include <optional>
#include <string>
#include <string_view>

namespace quilm {

// A transcript's tag holds its pause state: "0" follows new text, "1" is paused, "2" a mouse
// button is held. The renderer keeps the view still when the tag reads as a number above 0,
// and also when it does not read as a number at all (an empty tag included).
bool IsPausedTag(std::string_view tag);

// The colour of a raw colour tag's digits ("<#" + digits + ">"): one hexadecimal number with
// red in its lowest byte. Four digits or fewer count as a signed 16-bit number, so 8000 to FFFF
// come out negative. Reading stops at the first character that is not a hexadecimal digit;
// nothing readable gives 0. No value when the digits do not fit 32 bits.
std::optional<long> RawTagColor(std::string_view digits);

// A colour value (red + 256 * green + 65536 * blue) that a text can be shown in.
inline bool IsTextColor(long color) {
  return color >= 0 && color <= 0xFFFFFF;
}

// The six hexadecimal digits of a colour code for a colour value: red, green, blue, two
// upper-case digits each.
std::string ColorCodeDigits(long color);

struct DateTimeParts {
  int year = 2000, month = 1, day = 1;
  int weekday = 0;  // 0 Sunday to 6 Saturday
  int hour = 0, minute = 0, second = 0;
};

// A date and time written with a pattern: "h"/"hh" hours, "n"/"nn" minutes (also "m"/"mm"
// right after hours or right before seconds), "s"/"ss" seconds, "d"/"dd" day, "ddd"/"dddd"
// weekday name, "m"/"mm" month, "mmm"/"mmmm" month name, "yy"/"yyyy" year, "AM/PM", "am/pm",
// "A/P", "a/p" (these make the hours run 1 to 12); "\" takes the next character as it is, text
// in double quotes is copied; anything else is copied. Letters match in any case.
std::string FormatTimestamp(std::string_view pattern, const DateTimeParts& when);

// The word around position p (1-based) of a transcript's plain text: it starts behind the last
// space or line feed before p (looking back at most 1000 characters), and ends at the first
// space, CR, LF or "," at or after p. Double quotes are removed and one leading ":" (a
// continuation line's mark) is dropped. False, with nothing set, when p is below 1 or the start
// lies behind the end; otherwise `end` is the position that ends the word.
bool WordAtPosition(std::string_view text, long p, std::string& word, long& end);

}  // namespace quilm
