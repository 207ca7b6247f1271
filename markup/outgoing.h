#pragma once
// The user's outgoing text style (the format bar and the colour blender) applied to a typed
// line, and the colour runs that fades and alternations are made of.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quilm {

// What FmtOut reads of the main window's format bar; the window fills it from its controls
// (a check box counts as set when its value is not 0).
struct FormatBar {
  bool NCL = false;            // "No Fmt": no style at all
  bool BackW = false;          // "Backwards"
  bool Screwed = false;        // look-alike letters
  bool AC = false;             // "AlT CaPs"
  std::array<bool, 16> CLC{};  // the QB colour boxes, by colour-tag index
  std::string LCD = "1";       // characters per colour chunk of the QB blend
  bool Rand = false;           // "Random Color"
  bool Blnd = false;           // colours from the blender instead of the QB boxes
  bool Bold = false, Italic = false, Underline = false;
  // The font and size lists: enabled, selected index (0 is "(default)", -1 none) and text.
  bool FntEnabled = true;
  int FntIndex = 0;
  std::string FntText;
  bool FSzEnabled = true;
  int FSzIndex = 0;
  std::string FSzText;
  // The blender dialog's "Alternate by" option button is selected.
  bool BlendAlternate = false;
};

// Styles one typed line. The result may still hold tag text (a font tag, a fade or alternate
// tag) for the tag conversion to handle.
std::string FmtOut(std::string_view text, const FormatBar& bar);

// The text effects and the QB blend (a leading ":" stays in front).
std::string TxtFX(std::string_view text, const FormatBar& bar);

// Each character that has look-alikes becomes one of them, drawn at random, keeping its case.
std::string ScrewIt(std::string_view text);

// Odd positions in capitals, even positions in small letters.
std::string AltCaps(std::string_view text);

// Fills the look-alike table (once, at start-up).
void IntScrew();

// Colours the text from the set QB colour boxes, in chunks of LCD characters.
std::string QBBlend(std::string_view text, const FormatBar& bar);

// Colours the text from a packed colour list (red, green, blue bytes per colour): step 0 is a
// smooth fade, 1 to 255 a new colour every step characters. Unless unlimited, a fade uses
// several characters per colour step so that the line stays within 512 characters, and is left
// out when it cannot. Existing codes and sound tags are stepped over, never split.
std::string BlendTxt(std::string_view text, std::string_view colours, int step, bool unlimited);

// The same into `out`, or false when the result would be longer than `limit`: a caller that
// would throw such a result away learns it as soon as the colouring has grown past the limit,
// and a caller colouring many runs writes them all into one buffer. `out` is undefined after
// false.
bool BlendTxtInto(std::string& out, std::string_view text, std::string_view colours, int step, bool unlimited,
                  std::size_t limit);

}  // namespace quilm
