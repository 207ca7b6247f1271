#pragma once
// Event sounds, wave playback and link opening. The sound device, the desktop's URL opener,
// the browse-together window, the clipboard and message boxes belong to the platform and the
// windows; they are reached through MediaOutlet, which the program installs at start-up.
#include <string>
#include <string_view>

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

enum class SoundAction { None, Beep, PlayFile };

// What PlayEvt does for a slot: the entry's flag byte 0x81 beeps, 0x80 plays the path that
// follows it; anything else, an empty entry or a slot outside 0 to 19 is silent.
SoundAction EventSound(int slot, std::string* path = nullptr);

// Plays the event sound of a slot (0 to 19).
void PlayEvt(int slot);

// Plays a wave file from its start; a missing or unplayable file makes no sound and no message.
void PlayWav(const std::string& path);

// True for a name that can only mean a file directly inside its folder: not empty, no "/",
// "\", ":", no ".." and no control bytes. Names taken from received text (sound tags, offered
// files, custom avatars) must pass this before they are joined to a folder.
bool IsBareFileName(std::string_view name);

// The wave file of a sound tag's name: folder + name + ".wav", or empty when the name is not
// a bare file name.
std::string SoundTagFile(std::string_view soundDir, std::string_view name);

enum class LinkRoute { Shell, Surf, Refuse };

struct LinkDecision {
  LinkRoute route = LinkRoute::Refuse;
  std::string address;  // what goes to the opener or the browse-together window
};

// Where a clicked link goes. Only web, file-transfer and mail addresses are ever opened
// ("http://", "https://", "ftp://", "mailto:", and "www." / "ftp." ones, which get their
// scheme put in front); a leading byte 00 (set by the client itself) skips the browse-together
// window and also admits a help or web page lying directly in the program folder. Nothing is
// ever run as a program: anything else is refused.
LinkDecision DecideLink(std::string_view url, long optB);

// Opens a link: the browse-together window when OptB has 0x100, else the desktop's opener.
// A refused link, or one the opener fails to open, is put on the clipboard instead and the
// user is told so.
void OpenURL(std::string_view url);

}  // namespace quilm
