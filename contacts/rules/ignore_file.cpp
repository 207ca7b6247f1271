/*
 * Converts between the stored ignore list, where each name sits between its own two stars, and the
 * name vectors that the editor, the text-file import and the export work on. IgnoreChanges parses
 * both stored lists with IgnoreNames and compares them without regard to case.
 */
#include "contacts/rules/ignore_file.h"

#include "core/strings.h"
#include "protocol/text_file.h"

namespace quilm {

std::vector<std::string> IgnoreNames(std::string_view ignoreList) {
  // Entries are read between the "**" that join them; the list's last star gets a partner.
  std::vector<std::string> names;
  // With the extra star, "*a**b*" becomes "*a**b**": searches from p + 2 find "**" at 3 and then
  // 6, giving "a" and "b", and the search from 8 finds none, so the last entry ends like the
  // others.
  const std::string t = std::string(ignoreList) + "*";
  int p = 0;
  for (;;) {
    const int q = InStr(p + 2, t, "**");
    if (q == 0) break;
    names.push_back(Mid(ignoreList, p + 2, q - p - 2));
    p = q;
  }
  return names;
}

std::string IgnoreListOf(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += "*" + name + "*";
  return list;
}

std::optional<std::string> IgnoreName(std::string_view text) {
  std::string name = Trim(text);
  if (name.empty()) return std::nullopt;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '*' || c < 0x20 || c == 0x7F) return std::nullopt;
  }
  return name;
}

void ImportIgnored(std::vector<std::string>& rows, std::string_view fileText) {
  for (const std::string& line : TextFileLines(fileText)) {
    const std::optional<std::string> name = IgnoreName(line);
    if (!name) continue;
    // Removing every case-equal row first keeps one row per name even when the file repeats it,
    // and the file's last spelling is the one kept.
    std::erase_if(rows, [&](const std::string& row) { return EqualsCI(row, *name); });
    rows.push_back(*name);
  }
}

std::string ExportIgnored(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\r\n";
  return text;
}

std::string ExportPath(std::string_view chosen) {
  // Only the last four characters are checked: "list" gets ".txt", while "list.log" is kept as it
  // is.
  if (InStr(Right(chosen, 4), ".") == 0) return std::string(chosen) + ".txt";
  return std::string(chosen);
}

std::vector<IgnoreChange> IgnoreChanges(std::string_view oldList, std::string_view newList) {
  const std::vector<std::string> before = IgnoreNames(oldList);
  const std::vector<std::string> after = IgnoreNames(newList);
  const auto holds = [](const auto& names, const std::string& name, auto text) {
    for (const auto& n : names)
      if (EqualsCI(text(n), name)) return true;
    return false;
  };
  const auto same = [](const std::string& n) { return n; };
  const auto nameOf = [](const IgnoreChange& c) { return c.name; };
  std::vector<IgnoreChange> removed, added;
  // Empty names are skipped, and the check against the result already built drops duplicates
  // within one list.
  for (const std::string& name : before)
    if (!name.empty() && !holds(after, name, same) && !holds(removed, name, nameOf))
      removed.push_back({name, false});
  for (const std::string& name : after)
    if (!name.empty() && !holds(before, name, same) && !holds(added, name, nameOf))
      added.push_back({name, true});
  removed.insert(removed.end(), added.begin(), added.end());
  return removed;
}

}  // namespace quilm
