#pragma once
// What tells a file's versions apart without reading it: a changed file has another stamp. The
// platform takes it (platform/files.h); rules that keep what they read of a file compare it.
#include <cstdint>

namespace quilm {

struct FileStamp {
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0, seconds = 0, nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

}  // namespace quilm
