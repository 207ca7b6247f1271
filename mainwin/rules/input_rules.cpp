#include "mainwin/rules/input_rules.h"

#include "core/strings.h"

namespace quilm {

SayLocal SayLocalCommands(std::string_view typed, std::string_view rumorWord, std::string_view signsWord) {
  SayLocal local;
  const std::string trimmed = LTrim(typed);
  const std::string t = LCase(trimmed);
  local.noReconnect = Left(t, 4) == "/log";
  local.toggleWireText = Left(t, 6) == "/ccnv";
  local.toggleRumors = !rumorWord.empty() && Left(t, Len(rumorWord)) == rumorWord;
  local.toggleSignatures = !signsWord.empty() && Left(t, Len(signsWord)) == signsWord;
  // The name follows the command word wherever the line starts, so leading blanks do not
  // shift it.
  if (Left(t, 7) == "/setava") {
    const std::string name = Trim(Mid(trimmed, 8));
    if (!name.empty()) local.avatarName = name;
  }
  return local;
}

bool HoldsSoundTag(std::string_view line, std::string_view soundTag) {
  return InStr(LCase(line), "<" + LCase(soundTag)) > 0;
}

void AddToHistory(std::vector<std::string>& history, const std::string& line) {
  if (static_cast<int>(history.size()) >= kHistoryLines) history.resize(kHistoryLines - 1);
  history.insert(history.begin(), line);
}

int RecallPosition(int selection, int count, bool up) {
  if (count <= 0) return -1;
  if (up) {
    const int next = selection + 1;
    return next < 0 || next >= count ? 0 : next;
  }
  const int next = selection - 1;
  return next < 0 || next >= count ? count - 1 : next;
}

std::optional<Completion> CompleteName(std::string_view text, int caret,
                                       const std::vector<std::string>& users) {
  if (caret <= 0 || caret < Len(text)) return std::nullopt;
  const int space = InStrRev(text, " ", Len(text));
  Completion c;
  c.start = space;  // a 1-based space position is the 0-based start of the word after it
  c.length = Len(text) - space;
  const std::string word = Mid(text, space + 1);
  for (size_t i = 1; i < users.size(); ++i) {
    if (!EqualsCI(Left(users[i], Len(word)), word)) continue;
    size_t pick = i;
    // A complete name moves on to the next entry; after the last one there is nothing to offer.
    if (EqualsCI(users[i], word)) {
      if (i + 1 >= users.size()) return std::nullopt;
      pick = i + 1;
    }
    c.name = users[pick];
    return c;
  }
  return std::nullopt;
}

}  // namespace quilm
