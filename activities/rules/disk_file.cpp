/*
 * Keeps one transfer file open on a single descriptor and reads and writes it at an explicit
 * 64-bit position with pread and pwrite, so Seek only moves a number. Reads are served from a
 * read-ahead run, and writes gather in a pending run until it reaches kRunBytes, a write
 * elsewhere, a read or Close sends it to disk. A failed write sets failed_, and every later Write
 * fails until Open or Close resets it.
 */
#include "activities/rules/disk_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quilm {
namespace {

// Received files are data: never executable, whatever the sender's file was.
constexpr mode_t kDataMode = 0666;

// Retries an open that a signal interrupted; O_CLOEXEC keeps the descriptor out of child
// processes.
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
  // Any earlier handle is flushed and closed first; a write open creates a missing file but never
  // truncates one, so a resume keeps its bytes.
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
  failed_ = false;
  return true;
}

bool DiskFile::Empty(const std::string& path, std::string& error) {
  // Without O_CREAT only a file that already exists is emptied.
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
  // Pending bytes can reach past the size on disk: st_size 100 with 50 bytes pending at 80 gives
  // 130.
  const auto behindEnd = behindAt_ + static_cast<std::int64_t>(behind_.size());
  return std::max(static_cast<std::int64_t>(st.st_size), behind_.empty() ? 0 : behindEnd);
}

std::string DiskFile::Read(std::size_t n) {
  // Pending writes reach disk first so the read sees them; a failed flush reads nothing.
  if (!behind_.empty() && !Flush()) return {};
  std::string out;
  out.reserve(n);
  while (fd_ >= 0 && out.size() < n) {
    const auto aheadEnd = aheadAt_ + static_cast<std::int64_t>(ahead_.size());
    if (position_ >= aheadAt_ && position_ < aheadEnd) {
      const auto from = static_cast<std::size_t>(position_ - aheadAt_);
      const std::size_t take = std::min(n - out.size(), ahead_.size() - from);
      out.append(ahead_, from, take);
      position_ += static_cast<std::int64_t>(take);
      continue;
    }
    // Refills at least n bytes from position; a zero or failed read ends the loop with what was
    // gathered, short at the end of the file.
    ahead_.resize(std::max(n, kRunBytes));
    ssize_t r;
    do {
      r = ::pread(fd_, ahead_.data(), ahead_.size(), static_cast<off_t>(position_));
    } while (r < 0 && errno == EINTR);
    ahead_.resize(r > 0 ? static_cast<std::size_t>(r) : 0);
    aheadAt_ = position_;
    if (r <= 0) break;
  }
  return out;
}

bool DiskFile::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  // The read-ahead may no longer match the file once it is written.
  ahead_.clear();
  const auto behindEnd = behindAt_ + static_cast<std::int64_t>(behind_.size());
  // A write that does not continue the pending run flushes it first, so a run is always
  // contiguous.
  if (!behind_.empty() && position_ != behindEnd && !Flush()) return false;
  if (behind_.empty()) behindAt_ = position_;
  behind_.append(bytes);
  position_ += static_cast<std::int64_t>(bytes.size());
  return behind_.size() < kRunBytes || Flush();
}

bool DiskFile::Flush() {
  // A run that fails is dropped, not retried.
  if (!behind_.empty() && !failed_) failed_ = !WriteAt(behind_, behindAt_);
  behind_.clear();
  return !failed_;
}

bool DiskFile::WriteAt(std::string_view bytes, std::int64_t at) {
  std::size_t put = 0;
  while (fd_ >= 0 && put < bytes.size()) {
    const ssize_t w = ::pwrite(fd_, bytes.data() + put, bytes.size() - put, static_cast<off_t>(at));
    if (w < 0 && errno == EINTR) continue;
    // A zero-byte write counts as failure, so the loop cannot spin.
    if (w <= 0) return false;
    put += static_cast<std::size_t>(w);
    at += w;
  }
  return put == bytes.size();
}

void DiskFile::Close() {
  Flush();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ahead_.clear();
  failed_ = false;
}

}  // namespace quilm
