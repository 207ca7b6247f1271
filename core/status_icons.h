#pragma once
// The status icons of the user lists: the last 16 pictures of the avatar library, found by
// their distance back from its picture count (the session's AvatarCount).
namespace quilm {

// Positions of the status icons, counted back from the picture count.
enum AvatarStatusOffset {
  kAvatarDefault = 1,       // count - 1: a plain user
  kAvatarAwayBase = 8,      // count - 8 to count - 2: the away modes (offset 0 to 6)
  kAvatarIgnored = 9,       // count - 9
  kAvatarHighlighted = 10,  // count - 10
  kAvatarFollowed = 11,     // count - 11
  kAvatarSigAt = 12,        // count - 12 to count - 15: client-signature marks
  kAvatarSigTilde = 13,
  kAvatarSigOther = 14,
  kAvatarSigPlain = 15,
  kAvatarStatusCount = 16,  // count - 16: the first status icon
};

// The picture index of a status icon in a library of `count` pictures.
constexpr int StatusIcon(AvatarStatusOffset which, int count) {
  return count - static_cast<int>(which);
}
// The same in the session's library.
int StatusIcon(AvatarStatusOffset which);

// The icon of away mode `mode` (0 to 6) in the session's library.
int AwayIcon(int mode);

}  // namespace quilm
