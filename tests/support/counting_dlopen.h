#pragma once
// Counts the libraries a piece of code asks the loader for, by name, for tests of what a piece of
// work loads: a library loaded, let go and loaded again is asked for twice. Include it from ONE
// source of a test program only: it stands in for dlopen and dlclose in the whole program and
// passes every call on unchanged.
#include <dlfcn.h>

#include <atomic>
#include <cstring>

namespace quilm::test {

namespace counting_dlopen {
inline std::atomic<const char*> watched{nullptr};
inline std::atomic<int> count{0};
// The handle the last load of a watched library gave, and how often a handle was let go since.
inline std::atomic<void*> handle{nullptr};
inline std::atomic<int> closes{0};
}  // namespace counting_dlopen

// From now on, counts the loads of libraries whose file names hold `name`, and the lettings go
// of what they loaded.
inline void WatchLoads(const char* name) {
  counting_dlopen::count = 0;
  counting_dlopen::closes = 0;
  counting_dlopen::handle = nullptr;
  counting_dlopen::watched = name;
}
inline int WatchedLoads() { return counting_dlopen::count.load(); }
inline int WatchedLettingsGo() { return counting_dlopen::closes.load(); }
inline void StopWatchingLoads() { counting_dlopen::watched = nullptr; }

// How often `work` asks for a library whose file name holds `name`.
template <typename Work>
int LoadsOf(const char* name, Work&& work) {
  WatchLoads(name);
  work();
  StopWatchingLoads();
  return WatchedLoads();
}

}  // namespace quilm::test

extern "C" void* dlopen(const char* file, int mode) {
  using Real = void* (*)(const char*, int);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "dlopen"));
  const char* name = quilm::test::counting_dlopen::watched.load();
  void* handle = real(file, mode);
  if (name && file && std::strstr(file, name)) {
    ++quilm::test::counting_dlopen::count;
    if (handle) quilm::test::counting_dlopen::handle = handle;
  }
  return handle;
}

extern "C" int dlclose(void* handle) {
  using Real = int (*)(void*);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "dlclose"));
  // (The handle is declared never null; a watched load that failed left none to compare with.)
  if (quilm::test::counting_dlopen::watched.load() && quilm::test::counting_dlopen::handle.load() &&
      handle == quilm::test::counting_dlopen::handle.load())
    ++quilm::test::counting_dlopen::closes;
  return real(handle);
}
