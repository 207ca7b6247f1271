#include "platform/work_ahead.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace quilm {

namespace {

struct Ahead {
  std::mutex mutex;
  bool started = false;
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

void StartWorkAhead() {
  Ahead& ahead = TheAhead();
  const std::lock_guard lock(ahead.mutex);
  if (ahead.started) return;
  ahead.started = true;
  // The library keeps what it reads as its current configuration, which every later lookup
  // (the toolkit's included) uses.
  ahead.fonts = std::thread([] { FcInit(); });
}

void WaitForFontConfiguration() {
  Ahead& ahead = TheAhead();
  const std::lock_guard lock(ahead.mutex);
  if (ahead.fonts.joinable()) ahead.fonts.join();
}

}  // namespace quilm
