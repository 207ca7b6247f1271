#pragma once
// Decisions of the transcript, the link list, the macro panel and the user list that need no
// window: what the pointer is over, where a transcript is saved, which macro of "Macros.dat" is sent, and the
// user list's tooltips.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// What the pointer is over in a transcript: a link (from its prefix to the end of the word),
// a user of the list (the list's spelling; the word as the name is shown, VisibleText), or
// neither. At most one is non-empty.
struct HitResult {
  std::string url;
  std::string name;
  friend bool operator==(const HitResult&, const HitResult&) = default;
};
HitResult HitTest(std::string_view word, const std::vector<std::string>& users);

// The file a transcript is saved to: "." + the extension is appended unless the file name
// itself (not a folder of the path) has a "." among its last four characters. Empty for an
// empty path.
std::string SavePath(std::string_view path, std::string_view extension);

// The macro runner: the text of the macro named exactly `name` in a "Macros.dat" file, its
// non-blank content lines joined by CR LF; nothing when the file holds no such macro.
std::optional<std::string> MacroText(std::string_view contents, std::string_view name);
// The emote body a macro goes out as: room, the byte 01, CR LF ESC "[3m" + text in display codes.
std::string MacroBody(std::string_view room, std::string_view text);

// The user list's texts while the pointer moves over it.
struct UserListTips {
  std::string status;   // empty: the status line keeps its text (no selected row)
  std::string listTip;  // "Users in room: " + count
  std::string rowTip;
};
// `names` are the rows; `row` is the row under the pointer, `selected` the selected row;
// `idleSeconds` the time since the row's user was last active.
UserListTips UserTips(const std::vector<std::string>& names, int row, int selected, bool overIcon,
                      long idleSeconds);

}  // namespace quilm
