#pragma once
// The transfer's file on disk: one open handle, read and written in place at 64-bit positions.
// It is opened through the platform (platform/files.h), which alone names files to the system.
// A transfer moves the file 1,024 bytes at a time; the file is read ahead and written behind in
// runs of `kRunBytes`, so that a chunk costs no system call of its own.
#include <string>

#include "activities/rules/file_link.h"

namespace quilm {

class DiskFile : public LinkFile {
 public:
  DiskFile() = default;
  ~DiskFile() override;
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  std::optional<std::int64_t> Measure(const std::string& path) override;
  bool Open(const std::string& path, bool write, std::string& error) override;
  bool Empty(const std::string& path, std::string& error) override;
  void Remove(const std::string& path) override;
  std::int64_t Length() override;
  void Seek(std::int64_t offset) override { position_ = offset; }
  std::string Read(std::size_t n) override;
  bool Write(std::string_view bytes) override;
  bool Flush() override;
  void Close() override;

  static constexpr std::size_t kRunBytes = 64 * 1024;

 private:
  bool WriteAt(std::string_view bytes, std::int64_t at);

  int fd_ = -1;
  std::int64_t position_ = 0;
  // Bytes read ahead from `aheadAt_`, and bytes written but not yet on disk from `behindAt_`.
  std::string ahead_;
  std::int64_t aheadAt_ = 0;
  std::string behind_;
  std::int64_t behindAt_ = 0;
  bool failed_ = false;  // a write behind did not reach the file
};

}  // namespace quilm
