#include "activities/rules/disk_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quilm {
namespace {

// Received files are data: never executable, whatever the sender's file was.
constexpr mode_t kDataMode = 0666;

int OpenFile(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, kDataMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool IsRegular(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

DiskFile::~DiskFile() {
  Close();
}

std::optional<std::int64_t> DiskFile::Measure(const std::string& path) {
  const int fd = OpenFile(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

bool DiskFile::Open(const std::string& path, bool write, std::string& error) {
  Close();
  const int fd = OpenFile(path, write ? O_RDWR | O_CREAT : O_RDONLY);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // A folder, a device or a pipe is not a file to send or to fill.
  if (!IsRegular(fd)) {
    ::close(fd);
    error = std::strerror(EISDIR);
    return false;
  }
  fd_ = fd;
  position_ = 0;
  return true;
}

bool DiskFile::Empty(const std::string& path, std::string& error) {
  const int fd = OpenFile(path, O_WRONLY | O_TRUNC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  ::close(fd);
  return true;
}

std::int64_t DiskFile::Length() {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<std::int64_t>(st.st_size);
}

std::string DiskFile::Read(std::size_t n) {
  std::string out(n, '\0');
  std::size_t got = 0;
  while (fd_ >= 0 && got < n) {
    const ssize_t r = ::pread(fd_, out.data() + got, n - got, static_cast<off_t>(position_));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
    position_ += r;
  }
  out.resize(got);
  return out;
}

bool DiskFile::Write(std::string_view bytes) {
  std::size_t put = 0;
  while (fd_ >= 0 && put < bytes.size()) {
    const ssize_t w = ::pwrite(fd_, bytes.data() + put, bytes.size() - put, static_cast<off_t>(position_));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    put += static_cast<std::size_t>(w);
    position_ += w;
  }
  return put == bytes.size();
}

void DiskFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace quilm
