#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/cp1252.h"
#include "core/strings.h"
#include "platform/prompts.h"
#include "platform/qt_text.h"

namespace quilm {
namespace {

// What the program makes for data that came from someone else: never executable.
constexpr mode_t kDataMode = 0644;
constexpr mode_t kExecuteBits = 0111;
// Added to a file's name for the new file a save writes before it takes the file's place.
constexpr std::string_view kSavingSuffix = ".saving-XXXXXX";

// Opens a regular file only; -1 with errno set otherwise. Anything else is refused before it is
// opened, since opening a device can act on it; the open itself does not wait (a named pipe put
// in place meanwhile would wait for a writer), and the open file is looked at once more.
int OpenRegular(const std::string& path, int flags, mode_t mode = 0) {
  const std::string name = SystemPath(path);
  if (struct stat before{}; ::stat(name.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    errno = S_ISDIR(before.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Reads until the end or until more than `maxBytes` came; 0, the read's error, or EFBIG when
// more came. A file that says it is larger is not read at all.
int ReadAll(int fd, std::string& bytes, long long maxBytes) {
  if (struct stat st{}; ::fstat(fd, &st) == 0 && st.st_size > maxBytes) return EFBIG;
  std::string out;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    if (static_cast<long long>(out.size()) + n > maxBytes) return EFBIG;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  bytes = std::move(out);
  return 0;
}

// The folder that holds `path` (the system's name).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Whether a save may go where the link `link` (its lstat in `st`) points. In a folder where
// anyone may put a file and only its owner may remove it (the shared temporary folder), a link
// someone else put there would send the save to any file the user can write: such a link is
// followed only when its owner is the user or the folder's owner, as the kernel itself rules
// for links followed by name.
bool MayFollow(const std::string& link, const struct stat& st) {
  if (st.st_uid == ::geteuid()) return true;
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  return (folder.st_mode & kShared) != kShared || folder.st_uid == st.st_uid;
}

// The file that `path` (the system's name) ends at once its symbolic links are followed, in
// `target`; 0, or the error that stops the chain (a loop, an unreadable link, a link that must
// not be followed). A link to a file that is not there yet ends at that name.
int FollowLinks(std::string path, std::string& target) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = std::move(path);
      return 0;
    }
    if (!MayFollow(path, st)) return EPERM;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= link.size()) return ENAMETOOLONG;
    link.resize(static_cast<std::size_t>(n));
    // A relative link is read from the folder the link is in.
    const std::size_t slash = path.rfind('/');
    if (!link.empty() && link[0] != '/' && slash != std::string::npos)
      link = path.substr(0, slash + 1) + link;
    path = std::move(link);
  }
  return ELOOP;
}

// After a rename the folder's own entry must reach the disk too, or a crash can bring back the
// old file (or none). The file is in place by then whatever this gives: nothing to report.
void SyncFolderOf(const std::string& file) {
  const int fd = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Whether the permissions forbid the user to write the file (`st`): the write bit of the class
// he is in, owner, group or others. Judged by the bits, whoever he is: a file the user made
// read-only is one whatever the system would let him do.
bool WriteProtected(const struct stat& st) {
  if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) == 0;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(
      static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  groups.push_back(::getegid());
  const bool member = std::find(groups.begin(), groups.end(), st.st_gid) != groups.end();
  return (st.st_mode & (member ? S_IWGRP : S_IWOTH)) == 0;
}

std::string Failure(const char* step, const std::string& path, int error) {
  return std::string(step) + " \"" + path + "\": " + std::strerror(error);
}

}  // namespace

std::string SystemPath(std::string_view path) {
  return Cp1252ToUtf8(path);
}

std::optional<std::string> ProgramPath(std::string_view systemPath) {
  std::string path = Utf8ToCp1252(systemPath);
  if (Cp1252ToUtf8(path) != systemPath) return std::nullopt;
  return path;
}

std::string UnusableNameMessage(std::string_view systemPath) {
  return "\"" + Utf8ToCp1252(systemPath) +
         "\" cannot be used: its name holds characters that this program cannot write. Choose or "
         "rename a file and folder whose names use Western European letters only.";
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(SystemPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return ::stat(SystemPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::int64_t> FileLength(const std::string& path) {
  const int fd = OpenRegular(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

bool ReadFileBytes(const std::string& path, std::string& bytes, long long maxBytes) {
  const int fd = OpenRegular(path, O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ReadAll(fd, bytes, maxBytes) == 0;
  ::close(fd);
  return ok;
}

bool ReadTextFile(const std::string& path, std::string& contents) {
  return ReadFileBytes(path, contents, kMaxTextFileBytes);
}

FileRead ReadTextFile(const std::string& path, std::string& contents, std::string& why) {
  int error = 0;
  if (const int fd = OpenRegular(path, O_RDONLY); fd < 0) {
    error = errno;
  } else {
    error = ReadAll(fd, contents, kMaxTextFileBytes);
    ::close(fd);
  }
  switch (error) {
    case 0:
      return FileRead::Read;
    case ENOENT:
      return FileRead::Missing;
    case EISDIR:
      why = "it is a folder, not a file";
      break;
    case EINVAL:
      why = "it is not a regular file";
      break;
    case EFBIG:
      why = "it is larger than the " + std::to_string(kMaxTextFileBytes >> 20) + " MB this program reads";
      break;
    default:
      why = std::strerror(error);
      break;
  }
  return FileRead::Unreadable;
}

std::string FileModifiedText(const std::string& path) {
  struct stat st {};
  if (::stat(SystemPath(path).c_str(), &st) != 0) return {};
  const QDateTime when = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec) * 1000 +
                                                        st.st_mtim.tv_nsec / 1000000);
  return FromQString(QLocale::system().toString(when, QLocale::ShortFormat));
}

bool DeleteFileIfPresent(const std::string& path) {
  return ::unlink(SystemPath(path).c_str()) == 0 || errno == ENOENT;
}

std::optional<std::int64_t> FreeBytes(const std::string& folder) {
  struct statvfs fs {};
  if (::statvfs(SystemPath(folder).c_str(), &fs) != 0) return std::nullopt;
  const auto free = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  return static_cast<std::int64_t>(
      std::min<unsigned long long>(free, std::numeric_limits<std::int64_t>::max()));
}

std::optional<FileStamp> StampFile(const std::string& path) {
  struct stat st {};
  if (::stat(SystemPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                   static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

std::size_t LongestSavedFileName() {
  return NAME_MAX - kSavingSuffix.size();
}

bool SavableFileName(std::string_view name) {
  return SystemPath(name).size() <= LongestSavedFileName();
}

std::string SaveFileReplacing(const std::string& path, std::string_view bytes, SaveOptions options) {
  if (path.empty()) return "No file name was given.";
  // A link (a dotfile manager's, say) stays a link: the file it ends at is the one replaced.
  std::string target;
  if (const int error = FollowLinks(SystemPath(path), target); error != 0)
    return Failure("Cannot replace", path, error);
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  // The user made it read-only: it is replaced only when he says so, and kept otherwise.
  if (replacing && S_ISREG(old.st_mode) && WriteProtected(old) &&
      MsgBox("\"" + path + "\" is read-only.  Replace it all the same?",
             vbYesNo + vbExclamation + vbDefaultButton2) != vbYes)
    return "\"" + path + "\" is read-only; it was kept as it is";
  // The temporary file lives beside the target so that the rename stays on one file system.
  std::vector<char> name(target.begin(), target.end());
  name.insert(name.end(), kSavingSuffix.begin(), kSavingSuffix.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return Failure("Cannot create a file beside", path, errno);
  const std::string temp(name.data());

  auto fail = [&](const char* step, int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Failure(step, path, error);
  };

  // A replaced file keeps its permissions; one that must be the owner's alone loses those of
  // others, and never gains one.
  mode_t mode = 0600;
  if (replacing) {
    mode = old.st_mode & (options.ownerOnly ? 0700 : 07777);
  } else if (!options.ownerOnly) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) return fail("Cannot set the permissions of", errno);

  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("Cannot write", errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("Cannot write", errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Failure("Cannot write", path, error);
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Failure("Cannot replace", path, error);
  }
  SyncFolderOf(target);
  return {};
}

std::string FileInFolderAnyCase(const std::string& folder, const std::string& name) {
  if (FileExists(folder + name)) return folder + name;
  DIR* dir = ::opendir(SystemPath(folder).c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    // A name the program cannot write is no match for any name it has.
    const std::optional<std::string> file = ProgramPath(entry->d_name);
    if (file && EqualsCI(*file, name) && FileExists(folder + *file)) {
      found = folder + *file;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

int OpenDataFile(const std::string& path, DataOpen how, std::string& error) {
  const int flags = how == DataOpen::Read ? O_RDONLY : how == DataOpen::Write ? O_RDWR | O_CREAT : O_WRONLY;
  const int fd = OpenRegular(path, flags, kDataMode);
  if (fd < 0) {
    const int number = errno;
    // A named pipe or a device is refused as what it is, not as an "Invalid argument".
    struct stat st {};
    const bool odd = number == EINVAL && ::stat(SystemPath(path).c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
                     !S_ISDIR(st.st_mode);
    error = odd ? "Not a regular file" : std::strerror(number);
    return -1;
  }
  if (how == DataOpen::Read) return fd;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && (st.st_mode & kExecuteBits) != 0) ok = ::fchmod(fd, st.st_mode & 07777 & ~kExecuteBits) == 0;
  if (ok && how == DataOpen::Empty) ok = ::ftruncate(fd, 0) == 0;
  if (!ok) {
    error = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace quilm
