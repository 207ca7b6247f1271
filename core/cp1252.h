#pragma once
// The system's text is 8-bit Windows-1252: one byte per character in memory, on the wire and
// in files. These are the only conversions between that and Unicode.
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The Unicode code point of one byte. Bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the code point of the same number, so every byte survives a round trip.
char32_t Cp1252ToUnicode(unsigned char byte);

// The byte of a code point, or '?' for a character the code page does not have.
unsigned char UnicodeToCp1252(char32_t codePoint);

// Whole strings through UTF-8 (used for files and tests; the platform converts to its own
// string type through the two functions above).
std::string Cp1252ToUtf8(std::string_view bytes);
// Malformed UTF-8 sequences become '?' each.
std::string Utf8ToCp1252(std::string_view utf8);

// Characters the code page does not have, named for the user: "U+263A, U+1F600".
std::string CodePointNames(const std::vector<char32_t>& codePoints);

}  // namespace quilm
