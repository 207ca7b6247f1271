#pragma once
// The ignore-list editor's rules: the names inside the stored list and back, the names a user
// may add, and the "Ignored.txt" export and import, one name a line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

inline constexpr const char* kIgnoredFile = "Ignored.txt";

// The names of a stored ignore list ("*" + name + "*" per entry), in stored order.
std::vector<std::string> IgnoreNames(std::string_view ignoreList);
// The stored form of the names, in order ("" for none).
std::string IgnoreListOf(const std::vector<std::string>& names);

// A typed or imported name as it is kept: blanks trimmed at both ends; nothing for an empty
// name or one holding "*" (it would split its entry) or a control byte.
std::optional<std::string> IgnoreName(std::string_view text);

// Imports a file's text into the rows: each acceptable line (see IgnoreName) replaces the rows
// equal to it without regard to case and goes to the end, in the file's letter case.
void ImportIgnored(std::vector<std::string>& rows, std::string_view fileText);
// The export file's text: every row followed by CR LF.
std::string ExportIgnored(const std::vector<std::string>& rows);
// The export path: ".txt" is added when none of its last four characters is ".".
std::string ExportPath(std::string_view chosen);

// A name that entered or left the list between two stored lists (compared without regard to
// case), in the order of the list it is found in: removals first, then additions.
struct IgnoreChange {
  std::string name;
  bool added = false;
};
std::vector<IgnoreChange> IgnoreChanges(std::string_view oldList, std::string_view newList);

}  // namespace quilm
