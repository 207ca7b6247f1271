#pragma once
// The avatar library: our own small pictures, drawn in code on first use. Pictures 0 to
// QMACount() - 17 are the avatars offered to the user; the last 16 are the status icons of the
// user lists; 4080 to 4087 are the buddy-list status icons (4080 + the status bits: pager 1,
// chat 2, games 4). Every picture has a caption "name,code" of at most 25 bytes; the code
// (the part after the last ",") is what the chat line carries and never holds the letter "m".
#include <string>
#include <string_view>

#include "core/status_icons.h"

class QImage;
class QPainter;

namespace quilm {

constexpr int kBuddyIconBase = 4080;  // 4080 to 4087

// Number of pictures in the library (the buddy icons 4080 to 4087 are extra and not counted).
int QMACount();

// Writes the caption of picture `index` into the first n bytes of `buffer` (growing it when it
// is shorter) and returns n, at most `size`; -1 for a picture that does not exist.
int QMAGetCap(int index, std::string& buffer, int size);

// The caption itself, empty for a picture that does not exist.
std::string AvatarCaption(int index);

// Width and height in pixels; false (and 0, 0) for a picture that does not exist.
bool QMAGetDim(int index, int& width, int& height);

// Draws the picture with its top-left corner at (x, y); false for a picture that does not exist.
bool QMAGet(int index, QPainter& painter, int x, int y);

// The picture itself; null for a picture that does not exist.
const QImage* AvatarImage(int index);

// The index of the picture whose code (or, failing that, name) is the first `length` bytes of
// `name`, compared without regard to case; -1 when there is none.
int QMAGetIndexByName(std::string_view name, int length);

}  // namespace quilm
