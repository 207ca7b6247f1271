/*
 * Pure pixel arithmetic for the avatar picker's grid of 28 x 21 cells, 11 to a row: the avatars
 * offered, the scroll range, the cells drawn and the avatar under a point, all at one scroll
 * position, plus the custom avatar name rules.
 */
#include "prefs/rules/avatar_grid.h"

#include <algorithm>
#include <cmath>

#include "core/file_names.h"
#include "core/strings.h"

namespace quilm {

int AvatarsOffered(int count) {
  // A library of 40 pictures offers 24; one of 10 offers none.
  return std::max(0, count - kStatusIcons);
}

int AvatarScrollMax(int offered) {
  const int rows = (offered + kAvatarCols - 1) / kAvatarCols;
  // Every avatar fitting into the box leaves nothing to scroll.
  return std::max(0, rows * kAvatarCellH - kAvatarGridInnerH + 3);
}

int AvatarOpeningScroll(int avatarIdx) {
  // Avatar 50 sits in row 4, giving a scroll of 21; rows 0 to 3 give 0.
  return std::max(0, (avatarIdx / kAvatarCols - 3) * kAvatarCellH);
}

int AvatarAt(float x, float y, int scroll, int offered) {
  if (x < 0 || y < 0) return -1;
  const int column = static_cast<int>(std::floor(x / kAvatarCellW));
  // A point right of the eleventh column lies over no avatar of its row.
  if (column >= kAvatarCols) return -1;
  // Example: x 60, y 10 at scroll 21 gives column 2, row 1, avatar 13.
  const long row = static_cast<long>(std::floor((scroll + y) / kAvatarCellH));
  const long index = column + static_cast<long>(kAvatarCols) * row;
  return index < offered ? static_cast<int>(index) : -1;
}

std::vector<AvatarCell> VisibleAvatarCells(int scroll, int offered) {
  std::vector<AvatarCell> cells;
  if (offered <= 0) return cells;
  const int firstRow = std::max(0, scroll) / kAvatarCellH;
  int i = firstRow * kAvatarCols;
  int x = 3;
  int y = kAvatarCellH * firstRow - std::max(0, scroll) + 3;
  while (i < offered && y < kAvatarGridInnerH) {
    cells.push_back({i, x, y});
    x += kAvatarCellW;
    // The eleventh cell starts at 283, and 283 + 25 is not past 308; the twelfth at 311 would be,
    // so the row wraps.
    if (x + 25 > kAvatarGridLeft) {
      x = 3;
      y += kAvatarCellH;
    }
    ++i;
  }
  return cells;
}

void AvatarPictureCorner(int x, int y, int w, int h, int& px, int& py) {
  px = x + static_cast<int>(std::floor((20 - w) / 2.0));
  py = y + static_cast<int>(std::floor((16 - h) / 2.0));
}

std::string AvatarShownName(std::string_view caption) {
  return std::string(caption.substr(0, caption.rfind(',')));
}

std::string CustomAvatarName(std::string_view pickedPath) {
  std::string path(pickedPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  const auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() >= 4 && LCase(name.substr(name.size() - 4)) == ".bmp") name.resize(name.size() - 4);
  if (!IsBareFileName(name)) return {};
  return name;
}

std::string CustomAvatarFileName(std::string_view name) {
  if (!IsBareFileName(name)) return {};
  std::string file(name);
  // "cat" becomes "cat.bmp", "cat.gif" stays, and "x.jpeg" becomes "x.jpeg.bmp".
  const std::string_view tail = name.size() > 4 ? name.substr(name.size() - 4) : name;
  if (tail.find('.') == std::string_view::npos) file += ".bmp";
  return file;
}

}  // namespace quilm
