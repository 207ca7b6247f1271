#include "platform/services/sound_device.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibrary>

#include "platform/qt_text.h"
#include "platform/services/wave_player.h"

namespace quilm {

SoundDevice& SoundDevice::Instance() {
  static SoundDevice device;
  return device;
}

SoundDevice::~SoundDevice() = default;

bool SoundDevice::EnsurePlayer() {
  if (player_) return true;
  if (triedLoading_ || !QCoreApplication::instance()) return false;
  triedLoading_ = true;
  // Only our own module, from the program folder: never a name looked up along a search path.
  QLibrary module(QCoreApplication::applicationDirPath() + "/" + kWavePlayerModule);
  const auto make = reinterpret_cast<MakeWavePlayerFn>(module.resolve(kMakeWavePlayer));
  if (!make) return false;  // no module: every sound is silence
  player_.reset(make());
  // The player lives inside the application object: it goes when the application goes.
  qAddPostRoutine([] { Instance().player_.reset(); });
  return player_ != nullptr;
}

bool SoundDevice::Play(const std::string& path) {
  Stop();
  if (path.empty()) return false;
  QString file = ToQString(path);
  file.replace('\\', '/');
  const QFileInfo info(file);
  if (!info.isFile() || !info.isReadable()) return false;
  if (!EnsurePlayer()) return false;
  // A player that cannot play the file has stopped itself.
  if (!player_->Play(info.absoluteFilePath().toStdString())) return false;
  current_ = path;
  return true;
}

void SoundDevice::Stop() {
  current_.clear();
  if (player_) player_->Stop();
}

void SoundDevice::Beep() {
  QApplication::beep();
}

bool SoundDevice::IsPlaying() const {
  return player_ && player_->IsPlaying();
}

std::string SoundDevice::CurrentFile() const {
  return current_;
}

}  // namespace quilm
