/*
 * Window-free decisions for the transcript panels, each worked out from its arguments alone. A
 * word under the pointer is checked for a link before any user name, macros are looked up and
 * joined into text and then wrapped as an emote body, and the user list's tooltips are built from
 * the row, the selection and the idle time.
 */
#include "mainwin/rules/transcript_panel.h"

#include "core/numbers.h"
#include "core/strings.h"
#include "core/visible_text.h"
#include "editor/rules/data_files.h"
#include "markup/tags.h"
#include "protocol/roster.h"

namespace quilm {

HitResult HitTest(std::string_view word, const std::vector<std::string>& users) {
  HitResult hit;
  const int p = FindURL(word, 0);
  // Only a position above 0 counts as a link. Mid then keeps the word from the link's start to its
  // end, and the user names are not searched.
  if (p > 0) {
    hit.url = Mid(word, p);
    return hit;
  }
  // A name shows with what cannot be seen marked: the word is what the user sees.
  for (const std::string& user : users) {
    if (EqualsCI(VisibleText(user), word)) {
      hit.name = user;
      // The first user whose visible text matches the word wins, regardless of case.
      break;
    }
  }
  return hit;
}

std::string SavePath(std::string_view path, std::string_view extension) {
  if (path.empty()) return {};
  // Only the file name counts: a dot in a folder name is no extension.
  const size_t slash = path.find_last_of("/\\");
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // With a file name of "log.txt", Right gives ".txt" and the path is kept as it is. With "notes"
  // and "txt", the result is "notes.txt".
  if (InStr(Right(file, 4), ".") > 0) return std::string(path);
  return std::string(path) + "." + std::string(extension);
}

std::optional<std::string> MacroText(std::string_view contents, std::string_view name) {
  // A nameless macro's lines are read but never sent.
  const std::optional<MacEntry> macro = FindMacro(contents, name);
  if (!macro) return std::nullopt;
  std::size_t size = 0;
  // Each line's size plus two for its CR LF, so one reservation covers the joined text.
  for (const std::string& line : macro->lines) size += line.size() + 2;
  std::string body;
  body.reserve(size);
  for (const std::string& line : macro->lines) {
    // The separator goes between lines, never after the last one.
    if (!body.empty()) body += "\r\n";
    body += line;
  }
  return body;
}

std::string MacroBody(std::string_view room, std::string_view text) {
  return std::string(room) + "\x01" + TagsToCodes("\r\n\x1B[3m" + std::string(text), 1);
}

UserListTips UserTips(const std::vector<std::string>& names, int row, int selected, bool overIcon,
                      long idleSeconds) {
  UserListTips tips;
  const int count = static_cast<int>(names.size());
  const std::string n = NumText(count);
  if (selected >= 0 && selected < count)
    tips.status =
        "This is a list of the users in the room (" + n + ").  " + names[static_cast<size_t>(selected)];
  tips.listTip = "Users in room: " + n;
  // For a row outside the list, status and listTip are still filled in, but rowTip stays empty.
  if (row < 0 || row >= count) return tips;
  const std::string& name = names[static_cast<size_t>(row)];
  if (row == 0)
    tips.rowTip = overIcon ? "Click to change your avatar" : "It's you, " + name + "!  #1 of " + n + ".";
  else if (overIcon)
    tips.rowTip = "Click to un/ignore " + name;
  else
    tips.rowTip = name + " #" + NumText(row + 1) + " of " + n + ".(" +
                  TimL(static_cast<std::int32_t>(idleSeconds)) + " idle)";
  return tips;
}

}  // namespace quilm
