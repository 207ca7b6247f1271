// The wave player over Qt Multimedia, as the programs had it before the sound server's own
// client library: sound_bench's baseline, built with the benchmarks only.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QString>
#include <QTemporaryFile>
#include <QUrl>
#include <memory>

#include "platform/services/wave_player.h"

namespace quilm {
namespace {

class QtWavePlayer : public WavePlayer {
 public:
  ~QtWavePlayer() override {
    // The player must go before the output it plays into.
    player_.reset();
    output_.reset();
    file_.reset();
  }

  bool Play(std::string bytes) override {
    Stop();
    if (!player_) {
      if (QMediaDevices::audioOutputs().isEmpty()) return false;
      output_ = std::make_unique<QAudioOutput>();
      player_ = std::make_unique<QMediaPlayer>();
      player_->setAudioOutput(output_.get());
    }
    // This toolkit's player reads a wave from a file, not from memory.
    file_ = std::make_unique<QTemporaryFile>();
    if (!file_->open() ||
        file_->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
      return false;
    file_->flush();
    player_->setSource(QUrl::fromLocalFile(file_->fileName()));
    if (player_->error() != QMediaPlayer::NoError) {
      Stop();
      return false;
    }
    player_->play();
    return true;
  }

  void Stop() override {
    if (!player_) return;
    player_->stop();
    player_->setSource(QUrl());
    file_.reset();
  }

  bool IsPlaying() const override {
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
  }

 private:
  std::unique_ptr<QAudioOutput> output_;
  std::unique_ptr<QMediaPlayer> player_;
  std::unique_ptr<QTemporaryFile> file_;
};

}  // namespace
}  // namespace quilm

extern "C" Q_DECL_EXPORT quilm::WavePlayer* QuilmMakeWavePlayer() {
  return new quilm::QtWavePlayer;
}
