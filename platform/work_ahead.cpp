#include "platform/work_ahead.h"

#include <fontconfig/fontconfig.h>

#include <QCoreApplication>
#include <QImageReader>
#include <mutex>
#include <thread>

namespace quilm {

namespace {

struct Ahead {
  std::mutex mutex;
  bool started = false;
  std::thread fonts;
  std::thread images;
  // At the latest when the program ends; the image readers are waited for before the
  // application object goes (JoinImageReaders).
  ~Ahead() {
    for (std::thread* t : {&fonts, &images})
      if (t->joinable()) t->join();
  }
};

Ahead& TheAhead() {
  static Ahead ahead;
  return ahead;
}

void JoinImageReaders() {
  Ahead& ahead = TheAhead();
  const std::lock_guard lock(ahead.mutex);
  if (ahead.images.joinable()) ahead.images.join();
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
  if (!ahead.fonts.joinable()) return;
  ahead.fonts.join();
  if (!QCoreApplication::instance()) return;
  // Listing the formats that can be read loads every reader plug-in.
  ahead.images = std::thread([] { QImageReader::supportedImageFormats(); });
  qAddPostRoutine(JoinImageReaders);
}

}  // namespace quilm
