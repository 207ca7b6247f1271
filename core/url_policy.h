#pragma once
// Which links may be handed to the desktop's URL opener. Pure text rules, no Qt.
#include <optional>
#include <string>
#include <string_view>

namespace quilm {

// The address to open, or nothing when the link must not be opened: only http, https, ftp and
// mailto addresses pass ("www." and "ftp." addresses get "http://" and "ftp://" in front).
// Local files, scripts, data addresses, relative paths and program names are refused.
std::optional<std::string> OpenableUrl(std::string_view link);

}  // namespace quilm
