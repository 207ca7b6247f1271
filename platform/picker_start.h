#pragma once
// Where a file picker starts: one rule for every picker of the program (the desktop's file
// chooser and the program's own picker alike). It starts in the folder of the user's last pick
// for the same purpose during this run, else in the first folder of those the caller names
// that exists (the folder the setting beside the picker names; for received files the download
// folder), else in the user's home, never in the program's current folder.
#include <string>
#include <vector>

namespace quilm {

// The folder a picker for `purpose` starts in. An empty purpose keeps no memory.
std::string PickerStartFolder(const std::string& purpose, const std::vector<std::string>& beside = {});
// Keeps the folder of a pick for `purpose`: the folder picked, or the folder of the file picked.
// An empty pick (cancelled) or purpose changes nothing.
void RememberPick(const std::string& purpose, const std::string& picked);
// The user's home folder, without a trailing "/".
std::string HomeFolder();

}  // namespace quilm
