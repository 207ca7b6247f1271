#pragma once
// The stand-alone editor's own markup procedures, which its editor and blender windows call in
// place of the client's: replace without regard to case, remove display codes, tag text to
// display codes, and the program folder with the colour-name tags. They keep their own rules
// where these differ from the client's converters (every closing hex tag turns black, only a
// byte 00 in front keeps ":" away from the line starts).
#include <string>
#include <string_view>
#include <vector>

namespace quilm::emblor {

// One colour-name tag and the display code that replaces it (ESC "[" ... "m").
struct ColorTag {
  std::string tag;
  std::string code;
};

// The program's two shared values, set once when the editor window loads.
struct EmblorGbl {
  std::string AppDir;  // the program's folder, with a trailing "/"
  std::vector<ColorTag> ColorTags;
};

// Every occurrence of `find` (letter case ignored) replaced; the replacement is never searched
// again. An empty `find` gives `text` unchanged.
std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement);

// Display codes removed: an ESC "[" runs up to the first "m" behind it, whatever lies between;
// without an "m" only the ESC "[" goes.
std::string StripCodes(std::string_view text);

// Tags to display codes with the colour-name tags of `tags` (row order). A leading byte 00 is
// removed from `text` itself and keeps the line starts free of ":"; otherwise ":" follows every
// CR LF.
std::string TagsToCodes(std::string& text, const std::vector<ColorTag>& tags);

// Sets `AppDir` from the program's folder ("/" added when missing) and fills `ColorTags` with
// the 16 colour-name tags, black to white.
void IntColors(EmblorGbl& gbl, std::string_view programFolder);

}  // namespace quilm::emblor
