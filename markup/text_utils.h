#pragma once
// Small string services every part of the client shares.
#include <string>
#include <string_view>

namespace quilm {

// Source with every occurrence of find (compared without regard to case) replaced. The search
// goes on behind each inserted replacement, so text a replacement brought in is never searched
// again. Gives up (returning what it has so far) after 15 seconds on the clock. An empty find
// returns source.
std::string ReplaceText(std::string_view source, std::string_view find, std::string_view replacement);
// The same, in place: a text without a match is left as it is, without a copy.
void ReplaceTextIn(std::string& text, std::string_view find, std::string_view replacement);

// Every byte c becomes 255 - c; applying it twice gives the text back. The preferences file
// keeps personal strings in this form.
std::string Inv(std::string_view text);

}  // namespace quilm
