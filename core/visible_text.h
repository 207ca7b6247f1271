#pragma once
// Text that other people chose, as the user is shown it: a character that shows as nothing, or
// as a blank that passes for an ordinary one, would let "b" + soft hyphen + "ob" pass for "bob".
#include <string>
#include <string_view>

namespace quilm {

// The mark that stands for such a character.
inline constexpr char kUnseenMark = '?';

// True for a byte that shows as nothing or passes for something else: control bytes, DEL, the
// five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), the no-break space
// and the soft hyphen.
bool IsUnseenByte(unsigned char byte);

// The text with each such byte as kUnseenMark; a text without one is returned as it is.
std::string VisibleText(std::string_view text);

}  // namespace quilm
