#pragma once
// Where "Save as BMP..." writes the whiteboard's picture.
#include <string>
#include <string_view>

namespace quilm {

inline constexpr const char* kGrafDefaultFile = "Graffiti.BMP";

// The path chosen in the picker, with ".BMP" added when its last four characters hold no "."
// ("picture" becomes "picture.BMP"; "picture.png" and "pic.t" stay as typed). Empty when the
// picker was cancelled.
std::string GrafSavePath(std::string_view chosen);

}  // namespace quilm
