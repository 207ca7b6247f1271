#pragma once
// The transfer's file on disk: one open handle, read and written in place at 64-bit positions.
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
  std::int64_t Length() override;
  void Seek(std::int64_t offset) override { position_ = offset; }
  std::string Read(std::size_t n) override;
  bool Write(std::string_view bytes) override;
  void Close() override;

 private:
  int fd_ = -1;
  std::int64_t position_ = 0;
};

}  // namespace quilm
