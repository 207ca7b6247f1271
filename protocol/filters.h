#pragma once
// The ignore and highlight lists, the marks they put on the room user list, and the pattern
// filter that auto-ignores spammers. The lists live in the settings; what happens to the room
// user list and the voice control is handed back as a decision for the main window to apply.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_stamp.h"

namespace quilm {

// An icon of a user-list entry: left alone, the list's default icon, or a library picture.
struct IconChoice {
  enum Kind { Keep, Default, Index };
  Kind kind = Keep;
  int index = 0;

  static IconChoice Def() { return {Default, 0}; }
  static IconChoice At(int i) { return {Index, i}; }
  friend bool operator==(const IconChoice&, const IconChoice&) = default;
};

// What to do to the entries of the room user list whose text equals a name without regard to
// case. Unset optionals leave that look as it is.
struct EntryMark {
  bool apply = false;        // the entries are touched at all
  bool removeFirst = false;  // remove the first equal entry instead of marking it
  // Put the user back when he was left out of the list for being ignored and is still in the
  // room (the window keeps those users in a HiddenUsers set, roster.h).
  bool restore = false;
  std::optional<bool> strike, bold, italic, underline;
  IconChoice icon;
};

enum class VoiceAction { None, Mute, Unmute };

struct IgnoreOutcome {
  int result = 0;    // 0 after removing, -1 after adding, else the entry's position (0: absent)
  std::string link;  // "I1"/"I0" + name for the linked program; empty for none
  VoiceAction voice = VoiceAction::None;  // applied only while the voice panel is visible
  EntryMark mark;
};

// The operations on the ignore and highlight lists, numbered as callers and stored scripts
// number them.
enum class NameListOp {
  Ask = -1,    // only tell whether the name is on the list (so does any number not below)
  Remove = 0,  // take the name off the list
  Add = 1,     // put it on (moving an existing entry to the end in the new letter case)
  Remark = 9,  // only mark the room list again as the list says
};

// Ignore-list operations. The user's own ID and an empty name are never touched (result 0, no
// mark, no link).
IgnoreOutcome IgnoreU(std::string_view name, NameListOp op);

struct HighlightOutcome {
  int result = 0;
  EntryMark mark;  // never carries `bold` for the user's own entry
};

// The same operations on the highlight list.
HighlightOutcome HiLite(std::string_view name, NameListOp op);

// Shorthands for the query forms.
inline bool IsIgnored(std::string_view name) {
  return IgnoreU(name, NameListOp::Ask).result != 0;
}
inline bool IsHighlighted(std::string_view name) {
  return HiLite(name, NameListOp::Ask).result != 0;
}

// Whether the name is on the user's buddy list (any case).
bool IsBuddy(std::string_view name);

// How many entries the ignore list holds.
int IgnoreCount(std::string_view ignoreList);

// Whether a line reads like a link bot's: it holds "http://" and "click", in any case.
bool UrlBotLine(std::string_view text);

// True when the text matches a pattern line of the pattern file (missing file: false). The file
// is read anew whenever it has changed; empty lines are skipped.
bool InFilter(std::string_view text, const std::string& patternFile = "IggyFilt.txt");
// The same for a text that `makeText` gives, made only when the file holds a line to compare it
// with (most users have no pattern file).
bool InFilter(const std::function<std::string()>& makeText, const std::string& patternFile);

// How the pattern file is looked at: its stamp (nothing when it is not there as a regular file)
// and its bytes. The rules here never open a file by its name (only the platform converts the
// program's 8-bit names to the system's); the window layer puts the platform's file calls in
// place as the program starts. Without them there is no pattern file.
struct PatternFileAccess {
  std::function<std::optional<FileStamp>(const std::string& path)> stamp;
  std::function<bool(const std::string& path, std::string& contents)> read;
};
void SetPatternFileAccess(PatternFileAccess access);

// While one is open, the pattern file is looked at once: the lines of one read from the
// connection are all checked against the file as it was when the first of them was.
class PatternFileHold {
 public:
  PatternFileHold();
  ~PatternFileHold();
  PatternFileHold(const PatternFileHold&) = delete;
  PatternFileHold& operator=(const PatternFileHold&) = delete;
};

// Wildcard test: "?" is any one character, "*" any run (case kept). A pattern is not anchored
// at the start of the text; the first place where the whole pattern matches decides, and it may
// leave one character of the text unmatched at the end (so "money" matches "xmoney" and
// "moneys" but neither "moneyed" nor "moneyxmoney"); every character of the pattern but
// trailing stars must be matched.
bool WildCmp(std::string_view text, std::string_view pattern);

}  // namespace quilm
