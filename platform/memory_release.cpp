#include "platform/memory_release.h"

#include <malloc.h>

#include <utility>

namespace quilm {

void ReturnFreeMemory() {
  ::malloc_trim(0);
}

ReleaseAfterBurst::ReleaseAfterBurst(long burst, long large, int quietMs, std::function<void()> release)
    : burst_(burst), large_(large), release_(std::move(release)) {
  quiet_.setSingleShot(true);
  quiet_.setInterval(quietMs);
  QObject::connect(&quiet_, &QTimer::timeout, [this] { Release(); });
}

void ReleaseAfterBurst::Note(long amount) {
  noted_ += amount;
  // Each piece of work puts the release back; below a burst's worth nothing waits. A large
  // piece waits for one by itself: a pause in the middle of a burst (the sender held up, this
  // program not run for a while) lets the release come early, and the rest of the burst may
  // never add up to another, while its largest piece's room would stay until the next burst.
  if (noted_ >= burst_ || amount >= large_) quiet_.start();
}

bool ReleaseAfterBurst::EndQuietForTests() {
  if (!quiet_.isActive()) return false;
  quiet_.stop();
  Release();
  return true;
}

void ReleaseAfterBurst::Release() {
  noted_ = 0;
  release_();
}

}  // namespace quilm
