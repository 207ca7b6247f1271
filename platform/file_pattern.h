#pragma once
// File-name masks as the file lists use them: several masks separated by ";", "*" for any run of
// characters, "?" for one character, matched without regard to case; "*.*" matches every name,
// with or without a dot.
#include <string_view>

namespace quilm {

bool MatchesFilePattern(std::string_view name, std::string_view patterns);

}  // namespace quilm
