#pragma once
// Files by path. The program names files in its 8-bit text, the system in UTF-8: every operation
// that takes a path lives here and converts the name on the way, as all text is converted in this
// layer. The rest of the program hands over a path and gets back bytes, a length or an open file.
//
// Only regular files are read, written or measured: a folder, a device or a named pipe is refused
// at once (opened without waiting, then looked at), so an odd name in a chosen folder can neither
// hang the program nor feed it without end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_stamp.h"

namespace quilm {

// The system's name for a path in the program's text.
std::string SystemPath(std::string_view path);
// The program's name for a path the system gave (UTF-8); nothing when it holds a character that
// the code page has not (or is not UTF-8), since such a name could only be used garbled.
std::optional<std::string> ProgramPath(std::string_view systemPath);
// What the user is told when a chosen name cannot be used; `systemPath` as the system gave it.
std::string UnusableNameMessage(std::string_view systemPath);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// The length of an existing regular file; nothing for anything else.
std::optional<std::int64_t> FileLength(const std::string& path);
// The whole file, of at most `maxBytes` bytes whatever its size says; false when it is not a
// regular file, cannot be read or holds more.
bool ReadFileBytes(const std::string& path, std::string& bytes, long long maxBytes);
// The whole of a small text file the program keeps ("IggyFilt.txt", "Emotions.dat"); false when
// it is not a regular file, cannot be read or holds more than kMaxTextFileBytes.
inline constexpr long long kMaxTextFileBytes = 64LL << 20;
bool ReadTextFile(const std::string& path, std::string& contents);
// The same, telling a file that is not there from one that is there and cannot be read, which
// the user must be told about with the reason (`why`: "Permission denied", "it is a folder", ...)
// and which is not to be replaced as if it were missing.
enum class FileRead { Read, Missing, Unreadable };
FileRead ReadTextFile(const std::string& path, std::string& contents, std::string& why);
// The last-modification date and time in the desktop's short date-and-time form; "" when the
// file is not there.
std::string FileModifiedText(const std::string& path);
// False when the file is there and could not be deleted.
bool DeleteFileIfPresent(const std::string& path);
// The bytes the user may still write on the disk that holds `folder`; nothing when unknown.
std::optional<std::int64_t> FreeBytes(const std::string& folder);

// The stamp of an existing regular file.
std::optional<FileStamp> StampFile(const std::string& path);

// Saving a file the user owns without ever leaving it half written: the bytes go to a new file
// in the same folder, which then replaces the old one in a single rename, and the folder is
// synced after it. When anything fails the old file is left as it was and the caller gets a text
// saying what went wrong. A path that is a symbolic link stays one: the file the link ends at
// is replaced, from a new file in that file's folder; a link that someone else put in a folder
// shared by everyone (sticky and writable by all) is not followed, and the save fails.
struct SaveOptions {
  // Readable by the owner only (files that hold protected secrets). Otherwise a replaced file
  // keeps its permissions and a new one gets the usual ones for the user.
  bool ownerOnly = false;
};
// Writes `bytes` to `path`. Empty on success, else a one-line description of the failure.
std::string SaveFileReplacing(const std::string& path, std::string_view bytes, SaveOptions options = {});
// The longest bare name, in the system's bytes, of a file SaveFileReplacing can save: the new file
// beside it has a longer name, which must fit the file system's limit on a name as well. A
// character of the code page beyond ASCII takes two or three bytes.
std::size_t LongestSavedFileName();
// Whether a file of this bare name (in the program's text) can be saved.
bool SavableFileName(std::string_view name);

// The regular file `name` in `folder` (which ends in "/"), matched without regard to case when
// there is no exact match: names come from people on systems whose files ignore case. Empty when
// no regular file matches.
std::string FileInFolderAnyCase(const std::string& folder, const std::string& name);

// How a file that data is moved through is opened.
enum class DataOpen {
  Read,   // an existing file, to send
  Write,  // read and written in place, made when missing, never emptied
  Empty,  // an existing file, emptied
};
// The open file's descriptor (the caller closes it), or -1 with `error` saying why. A file opened
// to write is never executable: a new one is made without execute permission, and an existing
// one loses it, since what goes into it came from someone else.
int OpenDataFile(const std::string& path, DataOpen how, std::string& error);

}  // namespace quilm
