#pragma once
// Opens links through the desktop's URL opener. Nothing is ever run as a program.
#include <functional>
#include <string>

namespace quilm {

// Opens `link` when OpenableUrl accepts it. False when it was refused or the opener failed,
// so that the caller can fall back (copy the link to the clipboard).
bool OpenUrlInDesktop(const std::string& link);

// Opens a local file or folder with the program the desktop associates with it. The caller
// decides that the file is not a program (see ReceivedFileTarget); false when the opener failed.
bool OpenFileInDesktop(const std::string& path);

// Replaces the desktop opener (tests: nothing is opened). The function gets the accepted
// address ("file://" + path for a local file); an empty function restores the desktop opener.
void SetUrlOpenerForTests(std::function<bool(const std::string& url)> opener);

}  // namespace quilm
