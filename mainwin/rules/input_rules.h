#pragma once
// The input line's decisions: the local commands of the Say button, the history recall keys,
// user-name completion and the sound-tag mark.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The history holds this many lines, newest first.
inline constexpr int kHistoryLines = 20;

// What the Say button does itself before the line goes to the typed-input processor.
struct SayLocal {
  bool noReconnect = false;     // "/log...": the coming disconnect must not reconnect
  bool toggleWireText = false;  // exactly "/ccnv"
  bool toggleRumors = false;
  bool toggleSignatures = false;
  std::optional<std::string> avatarName;  // "/setava" + name
};
// The two hidden switch words are passed in (lower case).
SayLocal SayLocalCommands(std::string_view typed, std::string_view rumorWord, std::string_view signsWord);

// A line holding a sound tag ("<" + the tag word, any letter case) goes without the user's
// outgoing style, which would break the tag.
bool HoldsSoundTag(std::string_view line, std::string_view soundTag);

// The history after a line was sent: the line in front, at most kHistoryLines entries.
void AddToHistory(std::vector<std::string>& history, const std::string& line);

// The recall position after Up (up = true) or Down, from the history's selection (-1 none);
// -1 when the history is empty.
int RecallPosition(int selection, int count, bool up);

// Name completion at the caret: the word after the last space before the caret is replaced by
// a name of the user list (entry 0, the user himself, is never offered).
struct Completion {
  int start = 0;   // where the word starts (0-based, as selections count)
  int length = 0;  // the word's length
  std::string name;
  friend bool operator==(const Completion&, const Completion&) = default;
};
// Nothing when the caret is not at the end of a non-empty line or no name fits.
std::optional<Completion> CompleteName(std::string_view text, int caret,
                                       const std::vector<std::string>& users);

}  // namespace quilm
