/*
 * Resolves status icons from the session's AvatarCount; AwayIcon adds its mode to count minus 8.
 */
#include "core/status_icons.h"

#include "core/shared_state.h"

namespace quilm {

int StatusIcon(AvatarStatusOffset which) {
  return StatusIcon(which, TheSession().AvatarCount);
}

int AwayIcon(int mode) {
  return StatusIcon(kAvatarAwayBase) + mode;
}

}  // namespace quilm
