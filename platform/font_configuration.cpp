#include "platform/font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace quilm {

namespace {

// Joined by the first wait, or at the latest when the program ends.
struct Reader {
  std::mutex mutex;
  bool started = false;
  std::thread thread;
  ~Reader() {
    if (thread.joinable()) thread.join();
  }
};

Reader& TheReader() {
  static Reader reader;
  return reader;
}

}  // namespace

void StartReadingFontConfiguration() {
  Reader& reader = TheReader();
  const std::lock_guard lock(reader.mutex);
  if (reader.started) return;
  reader.started = true;
  // The library keeps what it reads as its current configuration, which every later lookup
  // (the toolkit's included) uses; reading it twice at once would only waste the second read.
  reader.thread = std::thread([] { FcInit(); });
}

void WaitForFontConfiguration() {
  Reader& reader = TheReader();
  const std::lock_guard lock(reader.mutex);
  if (reader.thread.joinable()) reader.thread.join();
}

}  // namespace quilm
