#pragma once
// Counts the program's attempts to take a waiting connection, for tests of how often a listener
// tries while the system has no descriptor to give. Include it from ONE source of a test program
// only: it stands in for accept4 in the whole program and passes every call on unchanged.
// Also here: the descriptors used up, for as long as an object lives.
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace quilm::test {

namespace counting_accept {
inline std::atomic<int> count{0};
}  // namespace counting_accept

inline void CountAccepts() {
  counting_accept::count = 0;
}
inline int Accepts() {
  return counting_accept::count.load();
}

// While it lives, the program can open no descriptor more: its limit is lowered to the lowest
// number free now. The descriptors already open stay usable.
class DescriptorsUsedUp {
 public:
  DescriptorsUsedUp() {
    ::getrlimit(RLIMIT_NOFILE, &before_);
    const int lowest = ::dup(0);
    ::close(lowest);
    rlimit now = before_;
    now.rlim_cur = static_cast<rlim_t>(lowest);
    ok_ = lowest >= 0 && ::setrlimit(RLIMIT_NOFILE, &now) == 0 && ::dup(0) < 0;
  }
  ~DescriptorsUsedUp() { ::setrlimit(RLIMIT_NOFILE, &before_); }
  DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
  DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;
  bool Ok() const { return ok_; }

 private:
  rlimit before_{};
  bool ok_ = false;
};

}  // namespace quilm::test

extern "C" int accept4(int fd, sockaddr* address, socklen_t* length, int flags) {
  using Real = int (*)(int, sockaddr*, socklen_t*, int);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "accept4"));
  ++quilm::test::counting_accept::count;
  return real(fd, address, length, flags);
}
