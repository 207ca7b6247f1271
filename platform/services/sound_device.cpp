#include "platform/services/sound_device.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include "platform/qt_text.h"

namespace quilm {

SoundDevice& SoundDevice::Instance() {
  static SoundDevice device;
  return device;
}

SoundDevice::~SoundDevice() {
  // The player must go before the output it plays into.
  player_.reset();
  output_.reset();
}

bool SoundDevice::EnsurePlayer() {
  if (player_) return true;
  if (!QCoreApplication::instance() || QMediaDevices::audioOutputs().isEmpty()) return false;
  // The player lives inside the application object: it goes when the application goes.
  qAddPostRoutine([] {
    SoundDevice& device = Instance();
    device.player_.reset();
    device.output_.reset();
  });
  output_ = std::make_unique<QAudioOutput>();
  player_ = std::make_unique<QMediaPlayer>();
  player_->setAudioOutput(output_.get());
  return true;
}

bool SoundDevice::Play(const std::string& path) {
  Stop();
  if (path.empty()) return false;
  QString file = ToQString(path);
  file.replace('\\', '/');
  const QFileInfo info(file);
  if (!info.isFile() || !info.isReadable()) return false;
  if (!EnsurePlayer()) return false;
  current_ = path;
  player_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
  if (player_->error() != QMediaPlayer::NoError) {
    Stop();
    return false;
  }
  player_->play();
  return true;
}

void SoundDevice::Stop() {
  current_.clear();
  if (!player_) return;
  player_->stop();
  player_->setSource(QUrl());
}

void SoundDevice::Beep() {
  QApplication::beep();
}

bool SoundDevice::IsPlaying() const {
  return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

std::string SoundDevice::CurrentFile() const {
  return current_;
}

}  // namespace quilm
