#pragma once
// The sound settings' and the sound picker's pure rules: the event-sound entry (a flag byte,
// then a wave file path), the rows the settings list, which controls are enabled, the folder
// walk that presets the file picker, and the names the picker offers.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// An entry as the settings show it. The flag is 128 when the event is enabled, plus the action
// (0 "Play sound", 1 "Beep"); an empty entry reads as flag 0 with no path.
struct SoundEntryView {
  int flag = 0;
  bool enabled = false;
  int action = 0;  // may name no option button when the flag is not 0, 1, 128 or 129
  std::string path;
};
SoundEntryView ReadSoundEntry(std::string_view entry);

// The entry rebuilt from the controls (UPo): 128 when enabled, plus the action, then the path.
std::string SoundEntry(bool enabled, int action, std::string_view path);

// The events the settings list, row k editing entry k.
inline constexpr int kSoundRows = 16;
const std::array<std::string_view, kSoundRows>& SoundRowCaptions();

// Which controls of the selected event are enabled: the two actions while it is enabled, the
// path with its "Test" and "..." while it is enabled and does not beep.
struct SoundControlsEnabled {
  bool actions = false;
  bool path = false;
  friend bool operator==(const SoundControlsEnabled&, const SoundControlsEnabled&) = default;
};
SoundControlsEnabled SoundEnabledState(bool enabledChecked, bool beepSelected);

// The deepest folder along `text` that the picker's folder list can be set to: the prefixes of
// the text ending at its first "/", its second and so on are tried in turn with `trySet`, which
// sets the list and says whether it could; the walk stops at the first that cannot be set, when
// no further "/" follows, or when the "/" just used ends the text. A "\" counts as "/". Returns
// the last prefix set, "" when none was.
std::string WalkFolderPrefixes(std::string_view text, const std::function<bool(const std::string&)>& trySet);

// The picker's names: each file name without its last four characters (the ".wav").
std::vector<std::string> SoundNames(const std::vector<std::string>& files);

// The tag a picked sound becomes in a line: "<" + word + "=" + name + ">(" + name + ")".
std::string SoundTagText(std::string_view word, std::string_view name);

}  // namespace quilm
