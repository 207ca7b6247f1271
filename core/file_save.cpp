/*
 * Replaces a file by writing a temporary sibling made by mkstemp, giving it the chosen
 * permissions, flushing it to disk and renaming it over the target; each failure removes the
 * temporary file and returns a message.
 */
#include "core/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quilm {
namespace {

std::string Failure(const char* step, const std::string& path, int error) {
  return std::string(step) + " \"" + path + "\": " + std::strerror(error);
}

}  // namespace

std::string SaveFileReplacing(const std::string& path, std::string_view bytes, SaveOptions options) {
  if (path.empty()) return "No file name was given.";
  // The temporary file lives beside the target so that the rename stays on one file system.
  std::vector<char> name(path.begin(), path.end());
  const std::string suffix = ".saving-XXXXXX";
  name.insert(name.end(), suffix.begin(), suffix.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return Failure("Cannot create a file beside", path, errno);
  const std::string temp(name.data());

  // Used only while the descriptor is still open.
  auto fail = [&](const char* step, int error) {
    close(fd);
    unlink(temp.c_str());
    return Failure(step, path, error);
  };

  struct stat old {};
  mode_t mode = 0600;
  if (!options.ownerOnly) {
    if (stat(path.c_str(), &old) == 0) {
      mode = old.st_mode & 07777;
    } else {
      // umask can only be read by setting it, so the old mask is put straight back.
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
  }
  // mkstemp creates the file as 0600, so the mode is set explicitly here.
  if (fchmod(fd, mode) != 0) return fail("Cannot set the permissions of", errno);

  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("Cannot write", errno);
    }
    done += static_cast<std::size_t>(n);
  }
  // The data reaches the disk before the rename makes it visible under the target name.
  if (fsync(fd) != 0) return fail("Cannot write", errno);
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    return Failure("Cannot write", path, error);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    return Failure("Cannot replace", path, error);
  }
  return {};
}

}  // namespace quilm
