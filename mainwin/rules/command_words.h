#pragma once
// The arguments of the main window's command words and the answers some of them send to a
// linked program.
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// "FD" and "FB": name "@" size, split at the last "@". Without "@" the name is empty and the whole argument
// is the size. An empty name (spaces trimmed) becomes `defName`, a size of 0 `defSize`; the size is rounded
// half to even.
struct FontChoice {
  std::string name;
  int size = 0;
};
FontChoice ParseFontCommand(std::string_view argument, std::string_view defName, int defSize);

// "xpm ": the private-message slot to free, or -1 when the number is not a slot (0 to 9).
int PmSlotArgument(std::string_view argument);

// "@": the window handle as a 32-bit number; one that does not fit is no handle (0).
int LinkHandleArgument(std::string_view argument);

// "YVC": true (push-to-talk pressed) unless the text's last character reads as 0.
bool VoiceTalkPressed(std::string_view text);

// "GETCK": the cookie up to its first ";" (the whole cookie when it has none).
std::string CookieFirstPart(std::string_view cookie);

// "RM" answer: room 01 topic 01 each user followed by ",".
std::string RoomMessage(std::string_view room, std::string_view topic, const std::vector<std::string>& users);

}  // namespace quilm
