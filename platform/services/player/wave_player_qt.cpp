// The wave player module over Qt Multimedia (see wave_player.h), built apart from the program
// so that only the first sound loads the multimedia libraries.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QString>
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
  }

  bool Play(const std::string& path) override {
    Stop();
    if (!player_) {
      if (QMediaDevices::audioOutputs().isEmpty()) return false;
      output_ = std::make_unique<QAudioOutput>();
      player_ = std::make_unique<QMediaPlayer>();
      player_->setAudioOutput(output_.get());
    }
    player_->setSource(
        QUrl::fromLocalFile(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))));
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
  }

  bool IsPlaying() const override {
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
  }

 private:
  std::unique_ptr<QAudioOutput> output_;
  std::unique_ptr<QMediaPlayer> player_;
};

}  // namespace
}  // namespace quilm

extern "C" Q_DECL_EXPORT quilm::WavePlayer* QuilmMakeWavePlayer() {
  return new quilm::QtWavePlayer;
}
