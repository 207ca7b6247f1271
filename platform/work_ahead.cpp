#include "platform/work_ahead.h"

#include <fontconfig/fontconfig.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace quilm {

namespace {

struct Ahead {
  std::mutex mutex;
  std::condition_variable read;
  bool started = false;
  bool fontsRead = false;
  std::thread fonts;
  // At the latest when the program ends.
  ~Ahead() {
    if (fonts.joinable()) fonts.join();
  }
};

Ahead& TheAhead() {
  static Ahead ahead;
  return ahead;
}

}  // namespace

void StartWorkAhead(std::function<void()> then) {
  Ahead& ahead = TheAhead();
  const std::lock_guard lock(ahead.mutex);
  if (ahead.started) return;
  ahead.started = true;
  ahead.fonts = std::thread([&ahead, then = std::move(then)] {
    // The library keeps what it reads as its current configuration, which every later lookup
    // (the toolkit's included) uses.
    FcInit();
    {
      const std::lock_guard done(ahead.mutex);
      ahead.fontsRead = true;
    }
    ahead.read.notify_all();
    if (then) then();
  });
}

void WaitForFontConfiguration() {
  Ahead& ahead = TheAhead();
  std::unique_lock lock(ahead.mutex);
  if (ahead.started) ahead.read.wait(lock, [&ahead] { return ahead.fontsRead; });
}

}  // namespace quilm
