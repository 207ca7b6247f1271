#pragma once
// The system's module-level values: one session object and one settings object for the whole
// run, reached through one accessor each. Later subsystems add their fields here.
#include <array>
#include <string>

namespace quilm {

// One colour-name tag of the tag language and the display code it stands for.
struct ColorTag {
  std::string Tag;   // as typed, with its angle brackets ("<red>")
  std::string Code;  // the whole code: ESC "[" + code + "m"
};

// What belongs to the current run and connection.
struct Session {
  std::string AppDir;    // folder of the running program, with a trailing "/"
  std::string OwnID;     // the logged-in chat ID
  std::string RoomName;  // the current room
  std::string LoginCookie;
  // --- Text markup (render/) ---
  // Sets of interchangeable look-alike characters, filled once at start-up by IntScrew.
  std::array<std::string, 32> Lookalikes;
  // --- Room, roster and filters (protocol/) ---
  std::string RoomTopic;     // topic of the current room, from the join reply
  std::string BadWords;      // words the renderer masks: the log-in reply's list + ","
  std::string VoiceAuth;     // ".rmspace=" value, the byte 01, ".vcauth=" value of a voice room
  std::string FollowedUser;  // the user followed with "/follow"; empty for none
  int AvatarCount = 0;       // pictures in the avatar library (0: no library)
};

// What the user sets and the preferences file keeps.
struct Settings {
  long OptA = 0, OptB = 0, OptC = 0, OptD = 0;  // the four option words
  // The privileged chat IDs (they see packets of unknown services raw): RawViewID compared
  // exactly, PrivID (held in lower case) compared with the lowered ID.
  std::string RawViewID = "Orvan_KMarrow";
  std::string PrivID;  // none by default
  // --- Text markup (render/) ---
  // Display styles: four bytes each (red, green, blue, flags 1 bold 2 italic 4 underline).
  // Entries 1 to 19 get their defaults from IntColors; entry 0 stays empty until set.
  std::array<std::string, 20> DispStyles;
  // The 16 colour-name tags in palette order, filled by IntColors.
  std::array<ColorTag, 16> ColorTags;
  // Event sounds: a flag byte (0x80 play the file, 0x81 beep, else silent) + a wave file path.
  std::array<std::string, 20> SoundEvents;
  std::string SoundTag = "sound";  // the word of sound tags: "<sound=name>"
  int FontMin = 9, FontMax = 14;   // the "Keep font size within" range
  std::string BlendColors;         // the blender's colour queue: red, green, blue bytes per colour
  int AltStep = 1;                 // the blender's "Alternate by" count
  // --- Shared controls (render/controls/) ---
  std::string SkinFile;  // the picture tiled behind the windows; empty for none
  // --- Room, roster and filters (protocol/) ---
  std::string IgnoreList;  // "*" + name + "*" per ignored user, oldest first
  std::string HiliteList;  // the byte 01 + name + the byte 01 per highlighted user
  int FloodLines = 5;      // consecutive lines that count as a flood
  int FloodSecs = 0;       // ... within this many seconds (0: any time)
  int RepeatLines = 4;     // identical lines that count as repeating
  std::string AwayMsg = "<b><red>I'm not here";
  std::string AvatarTag;  // the custom avatar picture's name, empty for none
  int AvatarIdx = 0;      // the chosen avatar library picture
};

Session& TheSession();
Settings& TheSettings();

// Back to the values at start-up (tests).
void ResetSharedState();

}  // namespace quilm
