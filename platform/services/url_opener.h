#pragma once
// Opens links through the desktop's URL opener. Nothing is ever run as a program.
#include <functional>
#include <string>

namespace quilm {

// Opens `link` when OpenableUrl accepts it. False when it was refused or the opener failed,
// so that the caller can fall back (copy the link to the clipboard).
bool OpenUrlInDesktop(const std::string& link);

// Replaces the desktop opener (tests: nothing is opened). The function gets the accepted
// address; an empty function restores the desktop opener.
void SetUrlOpenerForTests(std::function<bool(const std::string& url)> opener);

}  // namespace quilm
