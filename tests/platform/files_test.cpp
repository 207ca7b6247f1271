// Files by path: the program's 8-bit names reach the system as UTF-8, names the code page has
// not are refused, only regular files are read or written, reads stop at their cap, and saving
// replaces a file whole or not at all.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/strings.h"
#include "platform/canvas.h"
#include "platform/file_lists.h"
#include "platform/form.h"
#include "platform/prompts.h"
#include "tests/support/red_bmp.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/waiting_pipe.h"

namespace quilm {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileSave : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(getenv("HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // An empty folder each time, so a repeated run does not meet the last run's files.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Nothing but the target may be left in the folder.
  void ExpectOnlyTarget() {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
      EXPECT_EQ(e.path().filename(), "QuilmCL.dat");
      ++n;
    }
    EXPECT_LE(n, 1);
  }
  fs::path dir_;
};

TEST_F(FileSave, ReplacesTheOldFileAndKeepsItsPermissions) {
  const fs::path file = dir_ / "QuilmCL.dat";
  EXPECT_EQ(SaveFileReplacing(file, "first"), "");
  chmod(file.c_str(), 0640);
  EXPECT_EQ(SaveFileReplacing(file, std::string("second\0bytes", 12)), "");
  EXPECT_EQ(Contents(file), std::string("second\0bytes", 12));
  struct stat st {};
  stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(SaveFileReplacing(file, "third", {.ownerOnly = true}), "");
  stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ExpectOnlyTarget();
}

// A file the user made read-only (by its permissions, whoever runs the save) is replaced only
// when he says so, No being the default; a replaced file keeps its permissions, and one that
// must be the owner's alone loses those of others but never gains one.
TEST_F(FileSave, AReadOnlyFileIsReplacedOnlyWhenTheUserSaysSo) {
  struct Case {
    mode_t mode;
    bool ownerOnly;
    int answer;  // 0: not asked
    const char* left;
    mode_t after;
  };
  const Case cases[] = {
      {0444, false, vbNo, "old", 0444}, {0444, false, vbYes, "new", 0444}, {0444, true, vbNo, "old", 0444},
      {0444, true, vbYes, "new", 0400}, {0400, true, vbYes, "new", 0400},  {0640, true, 0, "new", 0600},
      {0604, false, 0, "new", 0604},    {0200, false, 0, "new", 0200},
  };
  const fs::path file = dir_ / "QuilmCL.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode << (c.ownerOnly ? " owner-only" : "")
                                    << " answered " << std::dec << c.answer);
    test::Script().Reset();
    fs::remove(file);
    std::ofstream(file) << "old";
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    if (c.answer) test::Script().AnswerMsgBox(c.answer);
    const std::string error = SaveFileReplacing(file, "new", {.ownerOnly = c.ownerOnly});
    EXPECT_EQ(error.empty(), std::string(c.left) == "new") << error;
    EXPECT_EQ(Contents(file), c.left);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after);
    if (c.answer) {
      ASSERT_EQ(test::Script().Asked().size(), 1u);
      EXPECT_EQ(test::Script().Asked()[0].prompt,
                "\"" + file.string() + "\" is read-only.  Replace it all the same?");
      EXPECT_EQ(test::Script().Asked()[0].style, vbYesNo + vbExclamation + vbDefaultButton2);
    }
    ExpectOnlyTarget();
  }
  // Someone else's file that only he may write is read-only to the user as well.
  if (::geteuid() == 0) {
    test::Script().Reset();
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    test::Script().AnswerMsgBox(vbNo);
    EXPECT_NE(SaveFileReplacing(file, "newer"), "");
    EXPECT_EQ(Contents(file), "new");
    EXPECT_EQ(test::Script().Asked().size(), 1u);
  }
}

// A dotfile manager keeps the real files in a folder of its own and links them in: a save
// replaces the file a link ends at, from a new file in that file's folder, and the link stays.
TEST_F(FileSave, ASaveThroughALinkReplacesTheFileItEndsAt) {
  const fs::path kept = dir_ / "dotfiles";
  fs::create_directories(kept / "quilm");
  std::ofstream(kept / "quilm" / "QuilmCL.dat") << "old";
  ASSERT_EQ(::chmod((kept / "quilm" / "QuilmCL.dat").c_str(), 0640), 0);
  const struct {
    const char* name;
    fs::path link;    // what the link in dir_ holds
    fs::path target;  // the file it ends at
  } cases[] = {
      {"absolute", kept / "quilm" / "QuilmCL.dat", kept / "quilm" / "QuilmCL.dat"},
      {"relative, through another link", "dotfiles/quilm/second.lnk", kept / "quilm" / "QuilmCL.dat"},
      {"to a file not there yet", "dotfiles/quilm/Emotions.dat", kept / "quilm" / "Emotions.dat"},
  };
  fs::create_symlink("QuilmCL.dat", kept / "quilm" / "second.lnk");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path link = dir_ / ("link" + std::to_string(n));
    fs::create_symlink(c.link, link);
    const std::string bytes = "saved " + std::to_string(n++);
    ASSERT_EQ(SaveFileReplacing(link, bytes), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), c.link);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.target)));
    EXPECT_EQ(Contents(c.target), bytes);
  }
  EXPECT_TRUE(fs::is_symlink(kept / "quilm" / "second.lnk"));
  struct stat st {};
  ASSERT_EQ(::stat((kept / "quilm" / "QuilmCL.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file keeps its permissions";
  ASSERT_EQ(SaveFileReplacing(dir_ / "link0", "secret", {.ownerOnly = true}), "");
  ASSERT_EQ(::stat((kept / "quilm" / "QuilmCL.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Nothing left beside the links or the files.
  for (const fs::path& folder : {dir_, kept / "quilm"})
    for (const auto& e : fs::directory_iterator(folder))
      EXPECT_EQ(e.path().filename().string().find(".saving"), std::string::npos) << e.path();

  // Links that end nowhere: the save fails and changes nothing.
  fs::create_symlink("loop.b", dir_ / "loop.a");
  fs::create_symlink("loop.a", dir_ / "loop.b");
  EXPECT_NE(SaveFileReplacing(dir_ / "loop.a", "x"), "");
  EXPECT_TRUE(fs::is_symlink(dir_ / "loop.a"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "loop.b"));
}

// A link that someone else put in a folder anyone may write to, where only owners remove files
// (the shared temporary folder), is no way to the user's files: the save through it fails and
// says why, and writes nowhere. Elsewhere, or put there by the user or the folder's owner, a
// link is followed as before.
TEST_F(FileSave, ALinkSomeoneElsePutInASharedFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  constexpr uid_t kOther = 65534;
  const fs::path mine = dir_ / "mine.txt";
  const struct {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {"someone else's, in a shared folder", 01777, 0, kOther, false},
      {"the user's own, in a shared folder", 01777, 0, 0, true},
      {"the folder owner's, in his shared folder", 01777, kOther, kOther, true},
      {"someone else's, in a folder without the sticky bit", 0777, 0, kOther, true},
      {"someone else's, in a sticky folder others cannot write", 01775, 0, kOther, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path shared = dir_ / ("shared" + std::to_string(n++));
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    std::ofstream(mine) << "precious";
    const fs::path link = shared / "RawData.log";
    fs::create_symlink(mine, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);
    const std::string error = SaveFileReplacing(link, "log");
    EXPECT_TRUE(fs::is_symlink(link));
    if (c.followed) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(Contents(mine), "log");
    } else {
      EXPECT_EQ(error, "Cannot replace \"" + link.string() + "\": Operation not permitted");
      EXPECT_EQ(Contents(mine), "precious");
    }
  }

  // A link to a file not there yet makes nothing; a link of the user's leading to such a link
  // is stopped there; and a save by bare name in the shared folder (the raw-data window's) too.
  const fs::path shared = dir_ / "shared0";
  fs::remove(mine);
  EXPECT_NE(SaveFileReplacing(shared / "RawData.log", "log"), "");
  EXPECT_FALSE(fs::exists(mine));
  std::ofstream(mine) << "precious";
  fs::create_symlink(shared / "RawData.log", dir_ / "mine.lnk");
  EXPECT_NE(SaveFileReplacing(dir_ / "mine.lnk", "log"), "");
  const fs::path before = fs::current_path();
  fs::current_path(shared);
  const std::string error = SaveFileReplacing("RawData.log", "log");
  fs::current_path(before);
  EXPECT_EQ(error, "Cannot replace \"RawData.log\": Operation not permitted");
  EXPECT_EQ(Contents(mine), "precious");
  for (const auto& e : fs::directory_iterator(shared))
    EXPECT_EQ(e.path().filename(), "RawData.log") << "nothing left beside the link";
}

TEST_F(FileSave, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  const fs::path file = dir_ / "QuilmCL.dat";
  ASSERT_EQ(SaveFileReplacing(file, "old contents"), "");

  // The disk fills up while the new file is written: the file size limit stands in for it.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error = SaveFileReplacing(file, std::string(4096, 'x'));
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_NE(error, "");
  EXPECT_NE(error.find("QuilmCL.dat"), std::string::npos) << error;
  EXPECT_EQ(Contents(file), "old contents");
  ExpectOnlyTarget();

  // A folder that is not there, and a target that is a folder.
  EXPECT_NE(SaveFileReplacing(dir_ / "missing" / "QuilmCL.dat", "x"), "");
  fs::create_directories(dir_ / "sub" / "inside");
  EXPECT_NE(SaveFileReplacing(dir_ / "sub", "x"), "");
  EXPECT_TRUE(fs::is_directory(dir_ / "sub" / "inside"));
}

TEST(Files, AFileIsFoundWhateverTheCaseOfItsName) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(std::getenv("HOME")) / "names-any-case";
  fs::create_directories(dir);
  std::ofstream(dir / "Cat.BMP") << "x";
  const std::string folder = dir.string() + "/";
  EXPECT_EQ(FileInFolderAnyCase(folder, "Cat.BMP"), folder + "Cat.BMP");
  EXPECT_EQ(FileInFolderAnyCase(folder, "cat.bmp"), folder + "Cat.BMP");
  EXPECT_EQ(FileInFolderAnyCase(folder, "dog.bmp"), "");      // nothing matches
  EXPECT_EQ(FileInFolderAnyCase(folder + "none/", "a"), "");  // no such folder
  fs::remove_all(dir);
}

TEST(Files, SavingReplacesWholeOrKeepsTheOldFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(std::getenv("HOME")) / "save";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "Ignored.txt").string();
  std::string error = SaveFileReplacing(path, "one\r\n");
  ASSERT_TRUE(error.empty()) << error;
  error = SaveFileReplacing(path, "two\r\n");
  ASSERT_TRUE(error.empty()) << error;
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "two\r\n");
  // A folder that does not exist: a failure with a reason, and nothing left behind.
  error = SaveFileReplacing((dir / "none" / "x.txt").string(), "x");
  EXPECT_FALSE(error.empty());
  // A path that is a folder cannot be replaced: the folder stays and no temporary file is left.
  fs::create_directories(dir / "isdir");
  EXPECT_FALSE(SaveFileReplacing((dir / "isdir").string(), "x").empty());
  EXPECT_TRUE(fs::is_directory(dir / "isdir"));
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 2);
}

// "Téléchargements" and "résumé.pdf" in the program's code page, and as the system spells them.
const std::string kFolder =
    "T\xE9l\xE9"
    "chargements";
const std::string kFile = "r\xE9sum\xE9.pdf";
const std::string kFolderUtf8 =
    "T\xC3\xA9l\xC3\xA9"
    "chargements";
const std::string kFileUtf8 = "r\xC3\xA9sum\xC3\xA9.pdf";

class FilesByName : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::getenv("HOME");
    base_ = home_ + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(base_);
    fs::create_directories(base_);
  }
  void TearDown() override { fs::remove_all(base_); }
  // The 8-bit path of a name inside the test's folder (whose own name is plain ASCII).
  std::string At(const std::string& name) const { return base_ + "/" + name; }
  std::string home_, base_;
};

TEST_F(FilesByName, AccentedFolderAndFileNamesRoundTrip) {
  ASSERT_TRUE(fs::create_directory(fs::path(base_) / kFolderUtf8));
  const std::string path = At(kFolder + "/" + kFile);
  ASSERT_EQ(SaveFileReplacing(path, "%PDF"), "");
  // On disk under its proper name, and nothing under the raw 8-bit bytes.
  const fs::path onDisk = fs::path(base_) / kFolderUtf8 / kFileUtf8;
  EXPECT_EQ(Contents(onDisk), "%PDF");
  EXPECT_FALSE(fs::exists(fs::path(base_) / kFolder));
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(FileLength(path), 4);
  std::string bytes;
  EXPECT_TRUE(ReadFileBytes(path, bytes, 100));
  EXPECT_EQ(bytes, "%PDF");
  EXPECT_TRUE(ReadTextFile(path, bytes));
  EXPECT_TRUE(StampFile(path).has_value());
  EXPECT_NE(FileModifiedText(path), "");
  // Found whatever the case of its accented letters.
  EXPECT_EQ(FileInFolderAnyCase(At(kFolder + "/"), "R\xC9SUM\xC9.PDF"), path);
  // Opened to be written in place: made under the proper name too.
  std::string error;
  const int fd = OpenDataFile(At(kFolder + "/n\xE9w.txt"), DataOpen::Write, error);
  ASSERT_GE(fd, 0) << error;
  ::close(fd);
  EXPECT_TRUE(fs::exists(fs::path(base_) / kFolderUtf8 / "n\xC3\xA9w.txt"));
  // Listed by the program's file list under its 8-bit name.
  Form form;
  FileListBox list(form);
  ASSERT_TRUE(list.setPath(At(kFolder)));
  ASSERT_EQ(list.ListCount(), 2);
  EXPECT_EQ(list.List(0), "n\xE9w.txt");
  EXPECT_EQ(list.List(1), kFile);
  EXPECT_TRUE(DeleteFileIfPresent(path));
  EXPECT_FALSE(fs::exists(onDisk));
  EXPECT_TRUE(DeleteFileIfPresent(path));  // gone already
}

TEST_F(FilesByName, ANameOutsideTheCodePageIsRefusedNeverGarbled) {
  // "下载" (downloads) and a file in it: the program has no bytes for these characters.
  const std::string folder = "\xE4\xB8\x8B\xE8\xBD\xBD";
  ASSERT_TRUE(fs::create_directory(fs::path(base_) / folder));
  std::ofstream(fs::path(base_) / folder / "a.txt") << "x";
  std::ofstream(fs::path(base_) / "\xE2\x82\xAC\xE2\x84\xA2.txt") << "y";  // "€™": in the code page
  std::ofstream(fs::path(base_) / "\xCE\xA9.txt") << "z";                  // "Ω": not in it
  EXPECT_EQ(ProgramPath(base_ + "/" + folder), std::nullopt);
  EXPECT_EQ(ProgramPath("\xFF\xFE"), std::nullopt);  // not UTF-8 at all
  EXPECT_EQ(ProgramPath("/tmp/\xE2\x82\xAC\xE2\x84\xA2.txt"), "/tmp/\x80\x99.txt");
  const std::string message = UnusableNameMessage(base_ + "/" + folder);
  EXPECT_NE(message.find("cannot be used"), std::string::npos) << message;
  EXPECT_NE(message.find(base_ + "/?" + "?\""), std::string::npos) << message;
  // The lists leave such names out rather than show names that open nothing.
  Form form;
  FileListBox files(form);
  ASSERT_TRUE(files.setPath(base_));
  ASSERT_EQ(files.ListCount(), 1);
  EXPECT_EQ(files.List(0), "\x80\x99.txt");
  DirListBox dirs(form);
  ASSERT_TRUE(dirs.setPath(base_));
  EXPECT_EQ(dirs.ListCount(), 0);
  // A garbled name is not taken for the real one.
  EXPECT_EQ(FileInFolderAnyCase(base_ + "/", "?.txt"), "");
  EXPECT_FALSE(FileExists(base_ + "/?" + "?/a.txt"));
}

TEST_F(FilesByName, OnlyRegularFilesAreOpenedAndNothingWaitsOnAPipe) {
  const std::string fifo = At("fifo.dat");
  ASSERT_EQ(::mkfifo(SystemPath(fifo).c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", fs::path(At("zero.dat")));
  fs::create_directory(At("folder.dat"));
  for (const std::string& path : {fifo, At("zero.dat"), At("folder.dat")}) {
    // Each of these would wait for a writer or read without end if it were opened as a file.
    std::string bytes, error;
    EXPECT_FALSE(FileExists(path)) << path;
    EXPECT_EQ(FileLength(path), std::nullopt) << path;
    EXPECT_FALSE(ReadFileBytes(path, bytes, 16 << 20)) << path;
    EXPECT_FALSE(ReadTextFile(path, bytes)) << path;
    EXPECT_TRUE(bytes.empty()) << path;
    EXPECT_EQ(StampFile(path), std::nullopt) << path;
    for (DataOpen how : {DataOpen::Read, DataOpen::Write, DataOpen::Empty}) {
      EXPECT_EQ(OpenDataFile(path, how, error), -1) << path;
      EXPECT_NE(error, "") << path;
    }
  }
  struct stat st {};
  ASSERT_EQ(::stat(SystemPath(fifo).c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));  // left as it was
}

// A file the program keeps tells "not there" from "there and not readable", with the reason.
TEST_F(FilesByName, AKeptFileThatCannotBeReadSaysWhy) {
  std::ofstream(At("ok.dat"), std::ios::binary) << "abc";
  std::ofstream(At("big.dat"), std::ios::binary) << "abc";
  fs::resize_file(At("big.dat"), static_cast<std::uintmax_t>(kMaxTextFileBytes) + 1);
  fs::create_directory(At("folder.dat"));
  ASSERT_EQ(::mkfifo(SystemPath(At("fifo.dat")).c_str(), 0600), 0);
  struct Case {
    std::string path;
    FileRead read;
    std::string why;
  };
  const Case cases[] = {
      {At("ok.dat"), FileRead::Read, ""},
      {At("none.dat"), FileRead::Missing, ""},
      {At("big.dat"), FileRead::Unreadable, "it is larger than the 64 MB this program reads"},
      {At("folder.dat"), FileRead::Unreadable, "it is a folder, not a file"},
      {At("fifo.dat"), FileRead::Unreadable, "it is not a regular file"},
      {At("ok.dat") + "/x", FileRead::Unreadable, "Not a directory"},
  };
  for (const Case& c : cases) {
    std::string bytes, why;
    EXPECT_EQ(ReadTextFile(c.path, bytes, why), c.read) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
    EXPECT_EQ(bytes, c.read == FileRead::Read ? "abc" : "") << c.path;
  }
}

// A picture named by the settings or by another user may be a named pipe or a device: it is
// never opened, so nothing waits on it, and the case-blind lookup finds regular files alone.
TEST_F(FilesByName, APictureIsReadFromARegularFileAlone) {
  const std::string bytes = test::RedBmp(2);
  ASSERT_FALSE(bytes.empty());
  std::ofstream(At("real.bmp"), std::ios::binary) << bytes;
  EXPECT_EQ(LoadPicture(At("real.bmp")).Width(), 2);
  std::ofstream(At("named.gif"), std::ios::binary) << bytes;  // read by what it holds
  EXPECT_EQ(LoadPicture(At("named.gif")).Width(), 2);

  test::WaitingPipe pipe(At("PIPE.BMP"), bytes);
  ASSERT_TRUE(pipe.Made());
  fs::create_symlink("/dev/zero", At("zero.bmp"));
  fs::create_directory(At("folder.bmp"));
  for (const char* name : {"PIPE.BMP", "zero.bmp", "folder.bmp"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(LoadPicture(At(name)).Empty());
    EXPECT_EQ(FileInFolderAnyCase(base_ + "/", name), "");
    EXPECT_EQ(FileInFolderAnyCase(base_ + "/", LCase(name)), "");
  }
  EXPECT_EQ(FileInFolderAnyCase(base_ + "/", "REAL.BMP"), At("real.bmp"));
  EXPECT_FALSE(pipe.Opened());
}

TEST_F(FilesByName, AReadStopsAtItsCapWhateverTheSizeSays) {
  // The system's own files report a size of 0 and hold more: the cap counts what was read.
  std::string bytes = "kept";
  EXPECT_FALSE(ReadFileBytes("/proc/self/status", bytes, 16));
  EXPECT_EQ(bytes, "kept");
  EXPECT_TRUE(ReadFileBytes("/proc/self/status", bytes, 1 << 20));
  EXPECT_GT(bytes.size(), 16u);
  // A file just at its cap is read; one byte over is not.
  std::ofstream(At("cap.dat"), std::ios::binary) << std::string(100, 'x');
  EXPECT_TRUE(ReadFileBytes(At("cap.dat"), bytes, 100));
  EXPECT_EQ(bytes.size(), 100u);
  EXPECT_FALSE(ReadFileBytes(At("cap.dat"), bytes, 99));
}

TEST_F(FilesByName, AFileWrittenWithDataIsNeverExecutable) {
  std::string error;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // Made new: no execute bit, whatever the user's mask allows.
  ::umask(0);
  int fd = OpenDataFile(At("new.sh"), DataOpen::Write, error);
  ::umask(mask);
  ASSERT_GE(fd, 0) << error;
  ::close(fd);
  struct stat st {};
  ASSERT_EQ(::stat(At("new.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // An existing executable file loses its execute bits when it is filled in place (Resume) or
  // emptied (Replace); its other permissions and, for Resume, its bytes stay.
  for (DataOpen how : {DataOpen::Write, DataOpen::Empty}) {
    std::ofstream(At("run.sh"), std::ios::binary) << "#!/bin/sh\n";
    ASSERT_EQ(::chmod(At("run.sh").c_str(), 0751), 0);
    fd = OpenDataFile(At("run.sh"), how, error);
    ASSERT_GE(fd, 0) << error;
    ::close(fd);
    ASSERT_EQ(::stat(At("run.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << static_cast<int>(how);
    EXPECT_EQ(st.st_size, how == DataOpen::Write ? 10 : 0);
  }
  // A file only read keeps its permissions.
  ASSERT_EQ(::chmod(At("run.sh").c_str(), 0755), 0);
  fd = OpenDataFile(At("run.sh"), DataOpen::Read, error);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ASSERT_EQ(::stat(At("run.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

}  // namespace
}  // namespace quilm
