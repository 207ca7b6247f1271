#pragma once
// The avatar picker's grid: where each avatar's cell lies at a scroll position, which avatar a
// point names, the scroll range, and the custom avatar's name rule. Everything is in pixels
// inside the grid box. No Qt: the window draws what these say.
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

constexpr int kAvatarCellW = 28;
constexpr int kAvatarCellH = 21;
constexpr int kAvatarCols = 11;
constexpr int kAvatarGridInnerH = 181;  // the box's inner height: the large scroll step
constexpr int kAvatarGridLeft = 308;    // the width left of the scroll bar
constexpr int kAvatarSmallStep = 23;
constexpr int kStatusIcons = 16;  // the library's last pictures, never offered
// The largest custom avatar picture.
constexpr int kCustomAvatarMaxW = 20;
constexpr int kCustomAvatarMaxH = 16;
// The preferences file keeps the chosen index in one byte.
constexpr int kAvatarIndexMax = 255;

// How many avatars a library of `count` pictures offers (never below 0).
int AvatarsOffered(int count);
// The scroll bar's maximum for that many avatars (never below 0).
int AvatarScrollMax(int offered);
// The scroll position that shows the chosen avatar's row fourth from the top.
int AvatarOpeningScroll(int avatarIdx);
// The avatar under the point (x, y) at scroll position s, or -1 when none is there.
int AvatarAt(float x, float y, int scroll, int offered);

struct AvatarCell {
  int index;
  int x, y;  // the cell's top-left corner
};
// The cells drawn at scroll position s, in drawing order.
std::vector<AvatarCell> VisibleAvatarCells(int scroll, int offered);
// Where a picture of w x h goes in the cell at (x, y): centred in its 20 x 16 area.
void AvatarPictureCorner(int x, int y, int w, int h, int& px, int& py);

// The name of a library avatar as the user reads it: its caption ("name,code") without the
// code, which only the chat lines carry.
std::string AvatarShownName(std::string_view caption);

// The name a picked file is kept under: its bare file name, without ".bmp" (any case); empty
// when the pick is empty or is not a bare file name inside the avatars folder.
std::string CustomAvatarName(std::string_view pickedPath);
// The file name a custom avatar's name stands for inside the avatars folder: ".bmp" is added
// when the name's last four characters hold no "."; empty for a name that is not a bare name.
// (The file there is matched without regard to case: FileInFolderAnyCase.)
std::string CustomAvatarFileName(std::string_view name);

}  // namespace quilm
