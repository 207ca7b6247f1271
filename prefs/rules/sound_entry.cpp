/*
 * Reads and builds the event-sound entries (a flag byte, then a path), lists the sixteen event
 * captions, decides which controls are enabled, walks a path's folder prefixes for the picker, and
 * makes the picker's names and tags. The functions keep no state; only `trySet` reaches outside
 * them.
 */
#include "prefs/rules/sound_entry.h"

#include "core/strings.h"

namespace quilm {

SoundEntryView ReadSoundEntry(std::string_view entry) {
  SoundEntryView v;
  if (entry.empty()) return v;
  v.flag = static_cast<unsigned char>(entry[0]);
  v.enabled = (v.flag & 0x80) != 0;
  // Flag 129 reads as enabled with action 1 (Beep); flag 2 reads as disabled with action 2, which
  // names no button.
  v.action = v.enabled ? v.flag - 128 : v.flag;
  v.path = std::string(entry.substr(1));
  return v;
}

std::string SoundEntry(bool enabled, int action, std::string_view path) {
  // A disabled beep gives flag 1, an enabled sound gives 128.
  return Chr((enabled ? 128 : 0) + action) + std::string(path);
}

const std::array<std::string_view, kSoundRows>& SoundRowCaptions() {
  static const std::array<std::string_view, kSoundRows> rows = {
      "Quilm Startup",  "Quilm Shutdown",   "Entered New Room", "User Enter",
      "User Leave",     "PM Arrival",       "Invitation",       "Web Surf",
      "File transfer",  "Got mail",         "Buddy in Chat",    "Buddy left Chat",
      "Buddy in Pager", "Buddy left Pager", "Buddy in Games",   "Buddy left Games"};
  return rows;
}

SoundControlsEnabled SoundEnabledState(bool enabledChecked, bool beepSelected) {
  return {enabledChecked, enabledChecked && !beepSelected};
}

std::string WalkFolderPrefixes(std::string_view text, const std::function<bool(const std::string&)>& trySet) {
  const std::string path = Replace(text, "\\", "/");
  std::string last;
  std::size_t slash = path.find('/');
  while (slash != std::string::npos) {
    // The folder list takes a folder without its final "/", the root excepted.
    const std::string prefix = path.substr(0, slash + 1);
    // "C:\a\b.wav" becomes "C:/a/b.wav" and tries "C:", then "C:/a"; "/x" tries "/" first.
    const std::string folder = slash == 0 ? prefix : prefix.substr(0, prefix.size() - 1);
    if (!trySet(folder)) break;
    last = folder;
    // "C:/a/" tries "C:", then "C:/a", then stops here.
    if (slash + 1 == path.size()) break;
    slash = path.find('/', slash + 1);
  }
  return last;
}

std::vector<std::string> SoundNames(const std::vector<std::string>& files) {
  std::vector<std::string> names;
  names.reserve(files.size());
  // "ding.wav" becomes "ding".
  for (const std::string& file : files) names.push_back(Left(file, Len(file) - 4));
  return names;
}

std::string SoundTagText(std::string_view word, std::string_view name) {
  const std::string n(name);
  return "<" + std::string(word) + "=" + n + ">(" + n + ")";
}

}  // namespace quilm
