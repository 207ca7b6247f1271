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
// program reads as its settings (".bashrc", ".profile"). Trailing blanks, dots and no-break
// spaces, which desktops pass over when they judge a file by its ending ("x.sh.", "x.desktop "),
// become "_" too, and so do the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D), which the system would otherwise get as invisible control characters.
std::string SavedFileName(std::string_view name);

// Whether `c` is one of the bytes a desktop passes over at the end of a name.
bool IsIgnoredAtNameEnd(char c);

// The name with " (n)" before its last extension: "notes (2).txt", "archive.tar (3).gz",
// "README (2)"; a name that begins with its only dot keeps it at the front.
std::string NumberedFileName(std::string_view name, int n);

}  // namespace quilm
