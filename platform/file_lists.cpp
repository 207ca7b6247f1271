/*
 * Three list controls over the file system: a file list filled from one folder through the mask
 * matcher, a folder list showing the chain of folders above the current one followed by its
 * subfolders, and a drive combo over the file system's roots. Each setter checks its input, stores
 * it, refills the widget and raises its change callback only when the stored value differs from
 * before. Refills and selections made by code raise quiet_ around the widget changes, so the
 * widget's own signals do not reach the user's callbacks. The file and folder listings drop any
 * name the program cannot represent exactly.
 */
#include "platform/file_lists.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <algorithm>

#include "core/strings.h"
#include "platform/colors.h"
#include "platform/file_pattern.h"
#include "platform/list_selection.h"
#include "platform/qt_text.h"

namespace quilm {

namespace {

// "/a/b/" and "\a\b" both become "/a/b"; the root stays "/".
std::string CleanPath(const std::string& path) {
  // Backslashes become slashes before cleaning; an empty path stays empty so that setPath refuses
  // it.
  std::string p = Replace(path, "\\", "/");
  if (p.empty()) return p;
  p = FromQString(QDir::cleanPath(ToQString(p)));
  return p;
}

// Case-blind first, then by bytes so the order stays total: "Readme" and "readme" compare equal in
// lowercase, and then "Readme" sorts first because 'R' is below 'r'.
bool LessNoCase(const std::string& a, const std::string& b) {
  const std::string la = LCase(a), lb = LCase(b);
  return la != lb ? la < lb : a < b;
}

}  // namespace

FileListBox::FileListBox(Control& parent) : Control(new QListWidget(parent.ContainerWidget())) {
  setContainer(&parent);
  initColors(vbWindowBackground, vbWindowText);
  auto* list = static_cast<QListWidget*>(Widget());
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  ListenTo(list->viewport());
  // The selection signal may fire without the row changing; lastIndex_ lets Click fire once for
  // each new row, and never while quiet_ is raised by a refill.
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] {
    const int now = ListIndex();
    if (now == lastIndex_) return;
    lastIndex_ = now;
    if (quiet_ == 0 && onClick) onClick();
  });
  setPath(FromQString(QDir::currentPath()));
}

bool FileListBox::setPath(const std::string& path) {
  const std::string clean = CleanPath(path);
  const QFileInfo info(ToQString(clean));
  if (clean.empty() || !info.isDir() || !info.isReadable()) return false;
  // Compared with the cleaned path: setting "/a/b/" while at "/a/b" rereads the folder but raises
  // no PathChange.
  const bool changed = clean != path_;
  path_ = clean;
  Refresh();
  if (changed && onPathChange) onPathChange();
  return true;
}

void FileListBox::setPattern(const std::string& pattern) {
  const bool changed = pattern != pattern_;
  pattern_ = pattern;
  // The folder is reread even when the pattern is the same.
  Refresh();
  if (changed && onPatternChange) onPatternChange();
}

void FileListBox::setHidden(bool on) {
  hidden_ = on;
  Refresh();
}

void FileListBox::setSystem(bool on) {
  system_ = on;
  Refresh();
}

void FileListBox::Refresh() {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list) return;
  QDir::Filters filters = QDir::Files;
  if (hidden_) filters |= QDir::Hidden;
  if (system_) filters |= QDir::System;
  std::vector<std::string> names;
  // Unsorted here, since the names are sorted case-blind below.
  for (const QString& name : QDir(ToQString(path_)).entryList(filters, QDir::NoSort)) {
    // A name the program cannot write could only be opened garbled: it is left out.
    const std::optional<std::string> n = FromQStringExact(name);
    if (n && MatchesFilePattern(*n, pattern_)) names.push_back(*n);
  }
  std::sort(names.begin(), names.end(), LessNoCase);
  // The clear and the adds run under quiet_ so they raise no Click; lastIndex_ is reset afterwards
  // so the next selection counts as a change.
  ++quiet_;
  list->clear();
  for (const auto& n : names) list->addItem(ToQString(n));
  --quiet_;
  lastIndex_ = -1;
}

std::string FileListBox::FileName() const {
  return List(ListIndex());
}

void FileListBox::setFileName(const std::string& name) {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list) return;
  if (name.empty()) {
    setListIndex(-1);
    return;
  }
  // Names are compared exactly, case included; a name not in the list leaves the selection as it
  // was.
  for (int i = 0; i < list->count(); ++i)
    if (List(i) == name) {
      setListIndex(i);
      return;
    }
}

int FileListBox::ListCount() const {
  return Widget() ? static_cast<QListWidget*>(Widget())->count() : 0;
}

std::string FileListBox::List(int index) const {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list || index < 0 || index >= list->count()) return std::string();
  return FromQString(list->item(index)->text());
}

int FileListBox::ListIndex() const {
  return SelectedRow(static_cast<QListWidget*>(Widget()));
}

void FileListBox::setListIndex(int index) {
  SelectRow(static_cast<QListWidget*>(Widget()), index);
}

DirListBox::DirListBox(Control& parent) : Control(new QListWidget(parent.ContainerWidget())) {
  setContainer(&parent);
  initColors(vbWindowBackground, vbWindowText);
  auto* list = static_cast<QListWidget*>(Widget());
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  ListenTo(list->viewport());
  // A double-click opens the folder, as on the platform; a single click only highlights it.
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this](QListWidgetItem* item) {
    setPath(FromQString(item->data(Qt::UserRole).toString()));
  });
  setPath(FromQString(QDir::currentPath()));
}

bool DirListBox::setPath(const std::string& path) {
  const std::string clean = CleanPath(path);
  const QFileInfo info(ToQString(clean));
  if (clean.empty() || !info.isDir() || !info.isReadable()) return false;
  const bool changed = clean != path_;
  // path_ stores the absolute form, while `changed` was judged on the cleaned form.
  path_ = FromQString(info.absoluteFilePath());
  Fill();
  if (changed && onChange) onChange();
  return true;
}

void DirListBox::Refresh() {
  Fill();
}

void DirListBox::Fill() {
  ancestors_.clear();
  children_.clear();
  QDir dir(ToQString(path_));
  // Each step up is inserted at the front, so for "/a/b" ancestors_ ends as "/", "/a", "/a/b"; the
  // walk stops at the root or when cdUp fails.
  for (QDir up = dir;;) {
    ancestors_.insert(ancestors_.begin(), FromQString(up.absolutePath()));
    if (up.isRoot() || !up.cdUp()) break;
  }
  std::vector<std::string> names;
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort))
    if (std::optional<std::string> n = FromQStringExact(name)) names.push_back(std::move(*n));
  std::sort(names.begin(), names.end(), LessNoCase);
  // At the root the base is empty, so children read "/x" rather than "//x".
  const std::string base = path_ == "/" ? "" : path_;
  for (const auto& n : names) children_.push_back(base + "/" + n);

  auto* list = static_cast<QListWidget*>(Widget());
  if (!list) return;
  list->clear();
  int depth = 0;
  for (const auto& a : ancestors_) {
    // Each ancestor shows only its last component, the root as "/", indented two spaces per level
    // below the root.
    const std::string shown = a == "/" ? "/" : Mid(a, InStrRev(a, "/") + 1);
    auto* item = new QListWidgetItem(QString(depth * 2, ' ') + ToQString(shown));
    item->setData(Qt::UserRole, ToQString(a));
    list->addItem(item);
    ++depth;
  }
  for (std::size_t i = 0; i < children_.size(); ++i) {
    // names and children_ share one order, since children_ was built from names.
    auto* item = new QListWidgetItem(QString(depth * 2, ' ') + ToQString(names[i]));
    item->setData(Qt::UserRole, ToQString(children_[i]));
    list->addItem(item);
  }
}

std::string DirListBox::List(int index) const {
  // ListCount counts only the subfolders. With ancestors "/", "/a", "/a/b": List(-1) is "/a/b",
  // List(-3) is "/", and List(-4) is "".
  if (index >= 0) return index < ListCount() ? children_[static_cast<std::size_t>(index)] : std::string();
  const int up = -index - 1;  // -1 is the current folder
  if (up >= static_cast<int>(ancestors_.size())) return std::string();
  return ancestors_[ancestors_.size() - 1 - static_cast<std::size_t>(up)];
}

int DirListBox::ListIndex() const {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list) return -1;
  const int row = SelectedRow(list);
  if (row < 0) return -1;
  const int n = static_cast<int>(ancestors_.size());
  // Rows list the ancestors first: with three of them, row 0 (the root) gives -3, row 2 gives -1
  // and row 3, the first subfolder, gives 0.
  return row - n;  // ancestors give -n .. -1, children 0 ..
}

DriveListBox::DriveListBox(Control& parent) : Control(new QComboBox(parent.ContainerWidget())) {
  setContainer(&parent);
  initColors(vbWindowBackground, vbWindowText);
  auto* combo = static_cast<QComboBox*>(Widget());
  for (const QFileInfo& root : QDir::drives()) drives_.push_back(FromQString(root.absoluteFilePath()));
  // drives_ is kept non-empty so that front() and the combo's first entry are always valid.
  if (drives_.empty()) drives_.push_back("/");
  for (const auto& d : drives_) combo->addItem(ToQString(d));
  drive_ = drives_.front();
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this](int index) {
    // quiet_ skips the change that setDrive makes itself; setDrive raises onChange on its own, and
    // only when the drive changed.
    if (quiet_ != 0 || index < 0) return;
    drive_ = drives_[static_cast<std::size_t>(index)];
    if (onChange) onChange();
  });
}

bool DriveListBox::setDrive(const std::string& drive) {
  for (std::size_t i = 0; i < drives_.size(); ++i) {
    // A drive matches when `drive` begins with it, so "/home/x" selects "/", or when the two are
    // equal ignoring case; the first match in list order wins.
    if (drive.rfind(drives_[i], 0) == 0 || EqualsCI(drive, drives_[i])) {
      auto* combo = static_cast<QComboBox*>(Widget());
      const bool changed = drives_[i] != drive_;
      drive_ = drives_[i];
      ++quiet_;
      if (combo) combo->setCurrentIndex(static_cast<int>(i));
      --quiet_;
      if (changed && onChange) onChange();
      return true;
    }
  }
  return false;
}

int DriveListBox::ListCount() const {
  return static_cast<int>(drives_.size());
}

std::string DriveListBox::List(int index) const {
  return index >= 0 && index < ListCount() ? drives_[static_cast<std::size_t>(index)] : std::string();
}

// The index is found by searching for drive_ each time; -1 when it is not among the drives.
int DriveListBox::ListIndex() const {
  for (std::size_t i = 0; i < drives_.size(); ++i)
    if (drives_[i] == drive_) return static_cast<int>(i);
  return -1;
}

}  // namespace quilm
