#pragma once
// What the file and folder picker shows in each mode and the result it hands back.
#include <string>
#include <string_view>

namespace quilm {

enum class PickerMode {
  kAll,      // "A": files, name box, folders and drives
  kFiles,    // "F": files and the name box of one folder
  kFolders,  // anything else: folders and drives only
};

PickerMode PickerModeOf(std::string_view md);

struct PickerLayout {
  bool files;          // file list, name box and "File:"
  bool folders;        // folder list, drive list and "Directory:"
  int widthTwips;      // window width
  bool okFollowsName;  // OK is enabled exactly while the name box is not empty
};

PickerLayout PickerLayoutFor(PickerMode mode);

// The result for the folder shown and the name typed: a folder (ending in "/") in the folder
// mode; otherwise the name inside that folder, or the name itself when it holds a folder part.
// A "\" typed or kept from older settings counts as "/".
std::string PickerResult(PickerMode mode, std::string_view folder, std::string_view name);

// Left of the folder list: beside the file list in mode "A", under its left edge otherwise.
int PickerFolderLeft(PickerMode mode, int fileLeft, int fileWidth);

}  // namespace quilm
