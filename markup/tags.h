#pragma once
// The tag language users type ("<b>", "<red>", "<font face=...>", "<fade ...>") and its
// conversion into display codes, code stripping, and automatic links.
#include <cstddef>
#include <string>
#include <string_view>

namespace quilm {

// Converts tag text into display text. Mode 0 prepares a line for sending (font, fade and
// alternate tags travel as tags); any other mode prepares a line for display and converts
// every tag. A text that begins with the byte 00 loses it and keeps its line breaks; any other
// text gets ":" behind each CR LF.
std::string TagsToCodes(std::string_view text, int mode);

// A display code that does nothing: it stands between characters that would otherwise read as
// the start of a tag, an address or a smiley.
inline constexpr std::string_view kInertCode{"\x1B[=m"};

// Text shown exactly as it stands, never read as markup (another user's name): what shows as
// nothing is marked (VisibleText), and an inert code stands behind each "<", ":" and ";" and
// before each ":" and ".", so that neither TagsToCodes, the address linker nor the transcript's own
// reading (sound and colour tags, smileys) finds a tag, an address or a smiley in it. Stripped of
// its codes it is the marked text.
std::string LiteralText(std::string_view text);

// The text without display codes.
std::string StripCodes(std::string_view text);
// Its length, without making it.
std::size_t StrippedSize(std::string_view text);

// The earliest position (1-based) after `after` where an address starts ("http://", "https://",
// "ftp://", "www.", "ftp.", "mailto:", exact letter case), or 0.
int FindURL(std::string_view text, int after);

// Wraps every address in link codes; found tells whether any address was met, wrapped before
// or not.
std::string AutoLink(std::string_view text, bool& found);
// The same in place.
void AutoLinkIn(std::string& text, bool& found);

}  // namespace quilm
