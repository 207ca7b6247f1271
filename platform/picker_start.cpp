/*
 * Chooses where a picker starts and records where it ended. A start comes from the session's
 * remembered folder for the purpose, then the caller's candidates, then home. Each pick is stored
 * as a folder in the session's map, keyed by purpose.
 */
#include "platform/picker_start.h"

#include <QDir>

#include "core/shared_state.h"
#include "platform/files.h"
#include "platform/qt_text.h"

namespace quilm {

namespace {

// A folder as a picker takes it: "\" read as "/", no trailing "/" but on the root.
std::string AsFolder(std::string path) {
  // For example "a\b\" becomes "a/b", while "/" stays as it is because the loop keeps one
  // character.
  for (char& c : path)
    if (c == '\\') c = '/';
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string HomeFolder() {
  return AsFolder(FromQString(QDir::homePath()));
}

std::string PickerStartFolder(const std::string& purpose, const std::vector<std::string>& beside) {
  if (!purpose.empty()) {
    const auto& picked = TheSession().PickedFolders;
    // A remembered folder that no longer exists is passed over, so the candidates and home still
    // apply.
    if (const auto it = picked.find(purpose); it != picked.end() && FolderExists(it->second))
      return it->second;
  }
  for (const std::string& folder : beside) {
    const std::string f = AsFolder(folder);
    if (!f.empty() && FolderExists(f)) return f;
  }
  return HomeFolder();
}

void RememberPick(const std::string& purpose, const std::string& picked) {
  if (purpose.empty() || picked.empty()) return;
  std::string folder = AsFolder(picked);
  // A pick ending in a separator or naming an existing folder is kept as is; otherwise its parent
  // is kept: "/tmp/x.txt" gives "/tmp", "/x.txt" gives "/", and "x.txt" stores nothing.
  const bool namedFolder = picked.back() == '/' || picked.back() == '\\' || FolderExists(folder);
  if (!namedFolder) {
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return;
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
  TheSession().PickedFolders[purpose] = folder;
}

}  // namespace quilm
