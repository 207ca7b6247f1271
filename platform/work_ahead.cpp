#include "platform/work_ahead.h"

#include <fontconfig/fontconfig.h>

#include <QCoreApplication>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace quilm {

namespace {

struct Ahead {
  std::mutex mutex;
  std::condition_variable read;
  bool started = false;
  bool heldBack = false;  // waits for the toolkit's start
  bool fontsRead = false;
  std::function<void()> then;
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

// The toolkit's start, yet to come, takes the desktop's start-up notice out of the environment.
bool ToolkitWillChangeEnvironment() {
  if (QCoreApplication::instance()) return false;
  return std::getenv("DESKTOP_STARTUP_ID") || std::getenv("XDG_ACTIVATION_TOKEN");
}

void Work(Ahead& ahead, const std::function<void()>& then) {
  // The library keeps what it reads as its current configuration, which every later lookup
  // (the toolkit's included) uses.
  FcInit();
  {
    const std::lock_guard done(ahead.mutex);
    ahead.fontsRead = true;
  }
  ahead.read.notify_all();
  if (then) then();
}

// Starts the work; `lock` holds the mutex, and is let go of when the work is done here instead.
void Begin(Ahead& ahead, std::unique_lock<std::mutex>& lock) {
  ahead.heldBack = false;
  auto then = std::move(ahead.then);
  try {
    ahead.fonts = std::thread([&ahead, then] { Work(ahead, then); });
    return;
  } catch (const std::system_error&) {
    // No thread to be had (the user's limit of processes, or of memory): the same work here.
  }
  lock.unlock();
  Work(ahead, then);
}

}  // namespace

void StartWorkAhead(std::function<void()> then) {
  Ahead& ahead = TheAhead();
  std::unique_lock lock(ahead.mutex);
  if (ahead.started) return;
  ahead.started = true;
  ahead.then = std::move(then);
  if (ToolkitWillChangeEnvironment()) {
    ahead.heldBack = true;
    return;
  }
  Begin(ahead, lock);
}

void StartHeldBackWork() {
  Ahead& ahead = TheAhead();
  std::unique_lock lock(ahead.mutex);
  if (ahead.heldBack) Begin(ahead, lock);
}

void WaitForFontConfiguration() {
  Ahead& ahead = TheAhead();
  std::unique_lock lock(ahead.mutex);
  // Work still held back is done now rather than never.
  if (ahead.heldBack) Begin(ahead, lock);
  if (!lock.owns_lock()) lock.lock();
  if (ahead.started) ahead.read.wait(lock, [&ahead] { return ahead.fontsRead; });
}

}  // namespace quilm
