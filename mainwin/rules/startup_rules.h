#pragma once
// What the start-up works out from plain facts: the preferences file the command line names,
// the version texts and the welcome text of the chat display.
#include <string>
#include <string_view>

namespace quilm {

// The default preferences file, in the program folder.
inline constexpr const char* kDefaultPrefsName = "QuilmCL.dat";

// The preferences file of a run: the whole command line as it stands (no quotes removed, no
// options), or the default name. A name without a folder is taken from the program folder
// `appDir` (which ends in "/"); a "\" counts as "/", as in paths from older files.
std::string PrefsPathFrom(std::string_view commandLine, std::string_view appDir);

// CR LF, "-", forty "=", "-", CR LF.
std::string SepLineText();

// The version line the client sends about itself: "v" + version + " | Quilm ..." + the date of
// the program file (mm/dd/yyyy) + " | " + the program's file name.
std::string VerLineText(std::string_view appVer, int year, int month, int day, std::string_view exeName);

// The welcome text the chat display starts with: the banner, the separator line, the home
// page as a link, the separator line.
std::string WelcomeText(std::string_view homeURL, std::string_view sepLine);

}  // namespace quilm
