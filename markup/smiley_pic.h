#pragma once
// The ten smiley pictures of the transcripts: the character sequences that stand for them and
// the pictures themselves as small Windows metafiles, each drawing one 4-bit bitmap stretched
// over its window extent.
#include <string>
#include <string_view>

namespace quilm {

inline constexpr int kSmileyCount = 10;

// The picture of a smiley sequence (":>", ":)", ";)", ":d", ":x", ":p", ":|", ":(", ":y", ":*"),
// compared without regard to case; -1 for anything else.
int SmileyNumber(std::string_view sequence);

// The metafile bytes of picture n (0 to 9); empty for any other n.
std::string SmileyMetafile(int n);

// Bytes as upper-case hexadecimal digits, two per byte, in lines of at most `lineDigits` digits
// separated by CR LF.
std::string HexLines(std::string_view bytes, int lineDigits = 78);

// The picture of smiley n (0 to 9) as metafile hex text; "" for any other n.
std::string SmileyPic(int n);

}  // namespace quilm
