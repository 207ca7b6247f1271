#pragma once
// Counts the libraries a piece of code asks the loader for, by name, for tests of what a piece of
// work loads: a library loaded, let go and loaded again is asked for twice. Include it from ONE
// source of a test program only: it stands in for dlopen in the whole program and passes every
// call on unchanged.
#include <dlfcn.h>

#include <atomic>
#include <cstring>

namespace quilm::test {

namespace counting_dlopen {
inline std::atomic<const char*> watched{nullptr};
inline std::atomic<int> count{0};
}  // namespace counting_dlopen

// How often `work` asks for a library whose file name holds `name`.
template <typename Work>
int LoadsOf(const char* name, Work&& work) {
  counting_dlopen::count = 0;
  counting_dlopen::watched = name;
  work();
  counting_dlopen::watched = nullptr;
  return counting_dlopen::count.load();
}

}  // namespace quilm::test

extern "C" void* dlopen(const char* file, int mode) {
  using Real = void* (*)(const char*, int);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "dlopen"));
  const char* name = quilm::test::counting_dlopen::watched.load();
  if (name && file && std::strstr(file, name)) ++quilm::test::counting_dlopen::count;
  return real(file, mode);
}
