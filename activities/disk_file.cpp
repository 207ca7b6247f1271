/*
 * Keeps one open file handle with a read-ahead buffer and a write-behind buffer over a movable
 * position. Writes gather in the behind buffer until it reaches kRunBytes or the next write is not
 * contiguous; Read, Flush and Close push those bytes to disk first. After a failed write, failed_
 * refuses further writes until Open or Close.
 */
#include "activities/disk_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files.h"

namespace quilm {

DiskFile::~DiskFile() {
  Close();
}

std::optional<std::int64_t> DiskFile::Measure(const std::string& path) {
  return FileLength(path);
}

bool DiskFile::Open(const std::string& path, bool write, std::string& error) {
  // Closing first writes out any bytes still buffered for the previous file.
  Close();
  // Only a regular file is sent or filled; one filled is never executable.
  const int fd = OpenDataFile(path, write ? DataOpen::Write : DataOpen::Read, error);
  if (fd < 0) return false;
  fd_ = fd;
  position_ = 0;
  failed_ = false;
  return true;
}

bool DiskFile::Empty(const std::string& path, std::string& error) {
  const int fd = OpenDataFile(path, DataOpen::Empty, error);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void DiskFile::Remove(const std::string& path) {
  DeleteFileIfPresent(path);
}

std::int64_t DiskFile::Length() {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  const auto behindEnd = behindAt_ + static_cast<std::int64_t>(behind_.size());
  // Counts bytes written but not yet on disk: a 100-byte file with 50 pending bytes at 80 reports
  // 130.
  return std::max(static_cast<std::int64_t>(st.st_size), behind_.empty() ? 0 : behindEnd);
}

std::string DiskFile::Read(std::size_t n) {
  // Pending writes go to disk before reading, so pread sees them; a failed flush reads nothing.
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
    // Refills at least kRunBytes from the position; a short read at end of file leaves out shorter
    // than n.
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
  // The read-ahead is dropped because this write may change bytes it holds.
  ahead_.clear();
  const auto behindEnd = behindAt_ + static_cast<std::int64_t>(behind_.size());
  // A write that does not continue the pending run flushes it first, e.g. 10 bytes pending from 0,
  // then Seek(100) and a write.
  if (!behind_.empty() && position_ != behindEnd && !Flush()) return false;
  if (behind_.empty()) behindAt_ = position_;
  behind_.append(bytes);
  position_ += static_cast<std::int64_t>(bytes.size());
  return behind_.size() < kRunBytes || Flush();
}

bool DiskFile::Flush() {
  // On failure the pending bytes are discarded anyway.
  if (!behind_.empty() && !failed_) failed_ = !WriteAt(behind_, behindAt_);
  behind_.clear();
  return !failed_;
}

bool DiskFile::WriteAt(std::string_view bytes, std::int64_t at) {
  std::size_t put = 0;
  while (fd_ >= 0 && put < bytes.size()) {
    const ssize_t w = ::pwrite(fd_, bytes.data() + put, bytes.size() - put, static_cast<off_t>(at));
    if (w < 0 && errno == EINTR) continue;
    // A zero-byte write makes no progress and would loop forever, so it counts as a failure.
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
