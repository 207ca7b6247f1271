/*
 * Tests the platform layer's key and file helpers: Qt key codes and modifier flags against
 * virtual-key numbers and shift masks, file masks matched without regard to case, and the file,
 * folder and drive list controls run on a temporary directory. Before each list test the fixture
 * fills that directory with five empty files and two subfolders, and holds the form the controls
 * are built on.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/file_lists.h"
#include "platform/file_pattern.h"
#include "platform/form.h"
#include "platform/keys.h"
#include "platform/qt_text.h"

namespace quilm {
namespace {

TEST(Keys, QtKeysMapToVirtualKeyNumbersAndBack) {
  struct Case {
    int qt;
    bool keypad;
    int vk;
  };
  // Return and Enter both give 13, so only Return is checked back. Keypad cases are skipped in the
  // reverse check, since QtKeyFromVirtualKey takes no keypad flag (plain 5 is 53, keypad 5 is
  // 101). Key_unknown gives 0 and is not reversed.
  for (const Case& c : {Case{Qt::Key_Return, false, 13},
                        {Qt::Key_Enter, false, 13},
                        {Qt::Key_Up, false, 38},
                        {Qt::Key_F2, false, 113},
                        {Qt::Key_F9, false, 120},
                        {Qt::Key_F12, false, 123},
                        {Qt::Key_A, false, 65},
                        {Qt::Key_Z, false, 90},
                        {Qt::Key_5, false, 53},
                        {Qt::Key_5, true, 101},
                        {Qt::Key_Plus, true, 107},
                        {Qt::Key_Escape, false, 27},
                        {Qt::Key_Delete, false, 46},
                        {Qt::Key_Tab, false, 9},
                        {Qt::Key_unknown, false, 0}}) {
    EXPECT_EQ(VirtualKeyFromQt(c.qt, c.keypad), c.vk) << std::hex << c.qt;
    if (c.vk != 0 && !c.keypad && c.qt != Qt::Key_Enter) {
      EXPECT_EQ(QtKeyFromVirtualKey(c.vk), c.qt);
    }
  }
  // The masks here bear out Shift as 1, Control as 2 and Alt as 4, so Shift|Alt is 5 and mask 3 is
  // Shift|Control.
  EXPECT_EQ(ShiftMaskFromQt(Qt::ShiftModifier | Qt::AltModifier), 5);
  EXPECT_EQ(ShiftMaskFromQt(Qt::ControlModifier), 2);
  EXPECT_EQ(QtModifiersFromShiftMask(3), Qt::ShiftModifier | Qt::ControlModifier);
}

TEST(FilePattern, MasksMatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // Masks are split at ';' with spaces trimmed. "*.*" and "Makefile.*" match names with no dot.
  // "?" takes exactly one character, and an empty pattern matches nothing.
  for (const Case& c : {Case{"skin.bmp", "*.BMP;*.JPG;*.GIF;*.RLE", true},
                        {"Photo.Jpg", "*.BMP;*.JPG", true},
                        {"notes.txt", "*.BMP;*.JPG", false},
                        {"README", "*.*", true},
                        {"a.b.c", "*.c", true},
                        {"ding.wav", "d?ng.WAV", true},
                        {"dong.wave", "d?ng.wav", false},
                        {"Makefile", "Makefile.*", true},
                        {"x.bmp", " *.txt ; *.bmp ", true},
                        {"x.bmp", "", false},
                        {"\xC9T\xC9.wav", "\xE9t\xE9.*", true}}) {
    EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  }
}

class FileLists : public ::testing::Test {
 protected:
  void SetUp() override {
    root = FromQString(dir.path());
    // The dot-led name is the hidden file, c.txt is left out by the pattern, and mixed case lets
    // the sort order be checked.
    for (const char* name : {"b.BMP", "a.jpg", ".hidden.bmp", "c.txt", "D.gif"}) {
      QFile f(dir.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("Sub"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("another"));
  }
  QTemporaryDir dir;
  std::string root;
  FormHolder<Form> form;
};

TEST_F(FileLists, FileListShowsMatchingFilesSortedAndHiddenOnesOnRequest) {
  FileListBox files(*form);
  // The trailing slash is dropped: Path() gives the root without it.
  ASSERT_TRUE(files.setPath(root + "/"));
  EXPECT_EQ(files.Path(), root);
  files.setPattern("*.BMP;*.JPG;*.GIF");
  std::vector<std::string> names;
  for (int i = 0; i < files.ListCount(); ++i) names.push_back(files.List(i));
  // The list is sorted without regard to case, so D.gif comes after b.BMP.
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.BMP", "D.gif"}));

  files.setHidden(true);
  // The hidden file joins only after setHidden, and sorts first since '.' comes before letters.
  EXPECT_EQ(files.ListCount(), 4);
  EXPECT_EQ(files.List(0), ".hidden.bmp");

  int clicks = 0;
  files.onClick = [&] { ++clicks; };
  files.setFileName("b.BMP");
  EXPECT_EQ(files.FileName(), "b.BMP");
  files.setFileName("");
  EXPECT_EQ(files.FileName(), "");
  // Each setFileName raises onClick, the empty name too.
  EXPECT_EQ(clicks, 2);

  // A missing folder is refused and the old path kept.
  EXPECT_FALSE(files.setPath(root + "/missing"));
  EXPECT_EQ(files.Path(), root);
}

TEST_F(FileLists, FolderListShowsSubfoldersAndAncestorsAndRefusesBadPaths) {
  DirListBox dirs(*form);
  int changes = 0;
  dirs.onChange = [&] { ++changes; };
  ASSERT_TRUE(dirs.setPath(root));
  // Each successful setPath raises onChange once; the refused one later adds nothing, so the count
  // ends at 2.
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(dirs.ListCount(), 2);
  EXPECT_EQ(dirs.List(0), root + "/another");
  EXPECT_EQ(dirs.List(1), root + "/Sub");
  // Negative indices walk upward: -1 is the folder itself, -2 its parent.
  EXPECT_EQ(dirs.List(-1), root);
  EXPECT_EQ(dirs.List(-2), FromQString(QFileInfo(dir.path()).absolutePath()));

  ASSERT_TRUE(dirs.setPath(dirs.List(1)));
  EXPECT_EQ(dirs.Path(), root + "/Sub");
  EXPECT_EQ(dirs.ListCount(), 0);
  EXPECT_FALSE(dirs.setPath(root + "/nothing"));
  EXPECT_EQ(dirs.Path(), root + "/Sub");
  EXPECT_EQ(changes, 2);

  DriveListBox drives(*form);
  // Only "/" is a drive here; a letter drive is refused.
  EXPECT_EQ(drives.Drive(), "/");
  EXPECT_TRUE(drives.setDrive("/"));
  EXPECT_FALSE(drives.setDrive("Q:"));
}

}  // namespace
}  // namespace quilm
