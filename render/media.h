#pragma once
// Event sounds, wave playback and link opening. The sound device, the desktop's URL opener,
// the browse-together window, the clipboard and message boxes belong to the platform and the
// windows; they are reached through the installed MainLink (render/main_link.h).
#include <string>
#include <string_view>

#include "markup/media_rules.h"

namespace quilm {

// Plays the event sound of a slot (0 to 19).
void PlayEvt(int slot);

// Plays a wave file from its start; a missing or unplayable file makes no sound and no message.
void PlayWav(const std::string& path);

// Opens a link: the browse-together window with optB::kLinksInSurfBox, else the desktop's opener.
// A refused link, or one the opener fails to open, is put on the clipboard instead and the
// user is told so.
void OpenURL(std::string_view url);

}  // namespace quilm
