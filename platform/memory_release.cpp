#include "platform/memory_release.h"

#include <malloc.h>

#include <utility>

namespace quilm {

void ReturnFreeMemory() {
  ::malloc_trim(0);
}

ReleaseAfterBurst::ReleaseAfterBurst(long burst, int quietMs, std::function<void()> release)
    : burst_(burst), release_(std::move(release)) {
  quiet_.setSingleShot(true);
  quiet_.setInterval(quietMs);
  QObject::connect(&quiet_, &QTimer::timeout, [this] {
    noted_ = 0;
    release_();
  });
}

void ReleaseAfterBurst::Note(long amount) {
  noted_ += amount;
  // Each piece of work puts the release back; below a burst's worth nothing waits.
  if (noted_ >= burst_) quiet_.start();
}

}  // namespace quilm
