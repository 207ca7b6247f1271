/*
 * Turns the mode letter into a PickerMode, gives each mode its visible lists and window width, and
 * builds the returned path.
 */
#include "render/controls/picker_rules.h"

#include <algorithm>

namespace quilm {

// Only exact "A" and "F" match; lowercase or empty means folders.
PickerMode PickerModeOf(std::string_view md) {
  if (md == "A") return PickerMode::kAll;
  if (md == "F") return PickerMode::kFiles;
  return PickerMode::kFolders;
}

PickerLayout PickerLayoutFor(PickerMode mode) {
  switch (mode) {
    case PickerMode::kAll:
      return {true, true, 5835, true};
    case PickerMode::kFiles:
      return {true, false, 3855, true};
    case PickerMode::kFolders:
      break;
  }
  return {false, true, 3810, false};
}

// Example: folder "C:\Docs" and name "a.txt" give "C:/Docs/a.txt"; a name "D:\x\b.txt" is returned
// as "D:/x/b.txt".
std::string PickerResult(PickerMode mode, std::string_view folder, std::string_view name) {
  std::string dir(folder);
  std::replace(dir.begin(), dir.end(), '\\', '/');
  if (dir.empty() || dir.back() != '/') dir += '/';
  if (mode == PickerMode::kFolders) return dir;
  std::string typed(name);
  if (typed.find_first_of("/\\") != std::string::npos) {
    std::replace(typed.begin(), typed.end(), '\\', '/');
    return typed;
  }
  return dir + typed;
}

int PickerFolderLeft(PickerMode mode, int fileLeft, int fileWidth) {
  // fileLeft 120 and width 2000 give 2240 in mode "A".
  return mode == PickerMode::kAll ? 2 * fileLeft + fileWidth : fileLeft;
}

}  // namespace quilm
