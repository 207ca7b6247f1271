#pragma once
// The file, folder and drive lists. Paths use "/" and carry no trailing "/" (except the root).
#include <string>
#include <vector>

#include "platform/control.h"

namespace quilm {

class FileListBox : public Control {
 public:
  explicit FileListBox(Control& parent);
  std::string Path() const { return path_; }
  // Lists the folder; false (and no change) when it cannot be read.
  bool setPath(const std::string& path);
  // ";"-separated masks, "*.*" by default.
  std::string Pattern() const { return pattern_; }
  void setPattern(const std::string& pattern);
  // Dot files count as hidden; the system flag has no files of its own here and only widens the
  // listing together with Hidden.
  bool Hidden() const { return hidden_; }
  void setHidden(bool on);
  bool System() const { return system_; }
  void setSystem(bool on);
  // The selected file's name; setting "" clears the selection, a name selects that file.
  std::string FileName() const;
  void setFileName(const std::string& name);
  void Refresh();
  int ListCount() const;
  std::string List(int index) const;
  int ListIndex() const;
  void setListIndex(int index);

  std::function<void()> onPathChange;
  std::function<void()> onPatternChange;

 private:
  std::string path_;
  std::string pattern_ = "*.*";
  bool hidden_ = false;
  bool system_ = false;
  int lastIndex_ = -1;
  int quiet_ = 0;
};

// Shows the folders above the current one and its subfolders. List(i) for i >= 0 is the full
// path of subfolder i; List(-1) is the current folder, List(-2) its parent, and so on.
class DirListBox : public Control {
 public:
  explicit DirListBox(Control& parent);
  std::string Path() const { return path_; }
  // Moves to the folder and raises Change; false (and no change) when it cannot be read.
  bool setPath(const std::string& path);
  int ListCount() const { return static_cast<int>(children_.size()); }
  std::string List(int index) const;
  // -1 (the current folder) unless an entry is highlighted.
  int ListIndex() const;
  void Refresh();

  std::function<void()> onChange;

 private:
  void Fill();
  std::string path_;
  std::vector<std::string> ancestors_;  // from the root down to the current folder
  std::vector<std::string> children_;
};

// The drives: on this platform the file system's roots ("/").
class DriveListBox : public Control {
 public:
  explicit DriveListBox(Control& parent);
  std::string Drive() const { return drive_; }
  // Selects the drive that `drive` begins with and raises Change; false when there is none.
  bool setDrive(const std::string& drive);
  int ListCount() const;
  std::string List(int index) const;
  int ListIndex() const;

  std::function<void()> onChange;

 private:
  std::vector<std::string> drives_;
  std::string drive_;
  int quiet_ = 0;
};

}  // namespace quilm
