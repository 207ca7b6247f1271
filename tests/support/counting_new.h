#pragma once
// Counts the heap allocations a piece of code makes, for tests of what reading or writing costs:
// a reader that copied each line, or a writer that grew its buffer step by step, makes many more
// than one that builds each result once. Include it from ONE source of a test program only: it
// replaces that program's global operator new and delete.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace quilm::test {

struct Allocations {
  std::size_t count = 0;
  std::size_t bytes = 0;
};

namespace counting_new {
inline std::atomic<bool> on{false};
inline std::atomic<std::size_t> count{0};
inline std::atomic<std::size_t> bytes{0};
}  // namespace counting_new

// The allocations `work` makes.
template <typename Work>
Allocations AllocationsOf(Work&& work) {
  counting_new::count = 0;
  counting_new::bytes = 0;
  counting_new::on = true;
  work();
  counting_new::on = false;
  return {counting_new::count.load(), counting_new::bytes.load()};
}

}  // namespace quilm::test

void* operator new(std::size_t size) {
  if (quilm::test::counting_new::on.load(std::memory_order_relaxed)) {
    quilm::test::counting_new::count.fetch_add(1, std::memory_order_relaxed);
    quilm::test::counting_new::bytes.fetch_add(size, std::memory_order_relaxed);
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The standard library's temporary buffers allocate without throwing and free through the plain
// delete below, so this form must come from the same place.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
