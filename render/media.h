#pragma once
// Event sounds, wave playback and link opening. The sound device, the desktop's URL opener,
// the browse-together window, the clipboard and message boxes belong to the platform and the
// windows; they are reached through the installed MainLink (render/main_link.h).
#include <string>
#include <string_view>

#include "core/sender_turns.h"
#include "markup/media_rules.h"

namespace quilm {

// Plays the event sound of a slot (0 to 19).
void PlayEvt(int slot);

// Plays a wave file from its start; a missing or unplayable file makes no sound and no message.
void PlayWav(const std::string& path);

// While one lives, the text shown comes from the network: the sounds its tags play are limited
// per sender by `turns` (the receiving window's, made with kSentSoundGapSeconds and
// kSentSoundSenders), the sender being the one last named with SetSender (none named: all such
// text counts as one sender's). Text shown outside one is the user's own and plays its sounds
// freely. Scopes may nest; the inner one holds until it ends.
class ReceivedText {
 public:
  explicit ReceivedText(SenderTurns& turns);
  ~ReceivedText();
  ReceivedText(const ReceivedText&) = delete;
  ReceivedText& operator=(const ReceivedText&) = delete;
  // Names the sender of what is shown next in the innermost scope (nothing outside one); the
  // user's own lines, as the service echoes them, play freely.
  static void SetSender(std::string_view sender, bool own = false);
  // Whether a sound tag of the text shown now may play (taking the sender's turn when it may).
  static bool MayPlay();

 private:
  SenderTurns& turns_;
  ReceivedText* outer_;
  std::string sender_;
  bool own_ = false;
};

// Opens a link: the browse-together window with optB::kLinksInSurfBox, else the desktop's opener.
// A refused link, or one the opener fails to open, is put on the clipboard instead and the
// user is told so.
void OpenURL(std::string_view url);

}  // namespace quilm
