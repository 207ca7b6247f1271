#pragma once
// The one rule for names that other people chose and that we join to a folder (finding such a
// file in its folder is the platform's: platform/files.h).
#include <string>
#include <string_view>

namespace quilm {

// True for a name that can only mean a file directly inside its folder: not empty, no "/",
// "\", ":", no ".." and no control bytes. Names taken from received text (sound tags, offered
// files, custom avatars) must pass this before they are joined to a folder.
bool IsBareFileName(std::string_view name);

// The name a received file is saved under: a name a desktop would hide (beginning with ".")
// has that dot replaced by "_", so that a received file is never a hidden one, nor one that a
// program reads as its settings (".bashrc", ".profile").
std::string SavedFileName(std::string_view name);

}  // namespace quilm
