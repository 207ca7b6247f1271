#pragma once
// The macro page's tag text: the colour table its colour list and tags share, turning the
// formatted view back into tag text (ReCode), trimming a tag text (SmartTrim) and counting
// (CharCt); and reading what the user types into the colour box.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "editor/rules/rich_view.h"

namespace quilm {

struct EditorColor {
  const char* name;  // the colour list's item ("Light Black")
  long color;        // red + 256 * green + 65536 * blue
};
// The 16 colours of the colour list, in the order of the colour-name tags.
extern const std::array<EditorColor, 16> kEditorColors;

// The index of a colour in the table, or nothing.
std::optional<int> EditorColorIndex(long color);
// The tag name of table entry `index`: its list item with "Light " shortened to "L" ("LBlack").
std::string EditorColorTag(int index);
// Six upper-case hexadecimal digits, red first: "C00000" for dark red.
std::string RgbDigits(long color);

// What the colour box shows for a selection's colour: the table's name, else the six digits;
// a selection of several colours shows "Black".
std::string ColorBoxText(std::optional<long> color);
// The colour the colour box's text stands for: a table name (without regard to case), else
// exactly six hexadecimal digits read as red, green and blue; nothing otherwise.
std::optional<long> ColorFromBoxText(std::string_view text);

// The tag text of a formatted box: bold, italic, underline and colour carried over character by
// character, every line starting from plain with no colour. `plainColor` is the colour the box
// draws text in that has no colour tag: at a line's start it takes no tag, so that untagged text
// stays untagged. The caret ends where it was and the box is visible.
std::string ReCode(RichView& box, std::optional<long> plainColor = std::nullopt);

// Cleans a tag text: blank lines and the spaces around lines go, lines made of tags only go, and
// the indentation that all lines share behind their leading tags goes. Lines are joined by
// CR LF; a text of any number of lines is trimmed whole.
std::string SmartTrim(std::string_view text);

// The non-overlapping occurrences of `find` (not empty) in `text`.
int CharCt(std::string_view text, std::string_view find);

}  // namespace quilm
