#pragma once
// Event sounds, wave playback and link opening. The sound device, the desktop's URL opener,
// the browse-together window, the clipboard and message boxes belong to the platform and the
// windows; they are reached through MediaOutlet, which the program installs at start-up.
#include <string>
#include <string_view>

#include "markup/media_rules.h"

namespace quilm {

class MediaOutlet {
 public:
  virtual ~MediaOutlet() = default;
  // Plays a wave file from its start on the one wave device, cutting off a sound still
  // playing. The path is a file path, never part of a command. False when it cannot play.
  virtual bool PlayFile(const std::string& path) = 0;
  // The standard system beep.
  virtual void Beep() = 0;
  // Asks the desktop to open an absolute address; false on any failure.
  virtual bool OpenAddress(const std::string& address) = 0;
  // Shows the browse-together window without waiting for it and navigates it to the address.
  virtual void SurfTo(const std::string& address) = 0;
  // Replaces the clipboard's contents with the text.
  virtual void SetClipboardText(const std::string& text) = 0;
  // A message box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
};

// The outlet in use; without one (nullptr) sounds and links do nothing.
void SetMediaOutlet(MediaOutlet* outlet);
MediaOutlet* TheMediaOutlet();

// Plays the event sound of a slot (0 to 19).
void PlayEvt(int slot);

// Plays a wave file from its start; a missing or unplayable file makes no sound and no message.
void PlayWav(const std::string& path);

// Opens a link: the browse-together window when OptB has 0x100, else the desktop's opener.
// A refused link, or one the opener fails to open, is put on the clipboard instead and the
// user is told so.
void OpenURL(std::string_view url);

}  // namespace quilm
