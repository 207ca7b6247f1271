#pragma once
// The one wave device: a new sound cuts off the one still playing. A file that is missing or
// cannot be played, or a machine without audio output, gives silence and no message.
#include <memory>
#include <string>

class QMediaPlayer;
class QAudioOutput;

namespace quilm {

class SoundDevice {
 public:
  static SoundDevice& Instance();

  // Plays the wave file from its start; false when nothing could be started. A "\" in an
  // older stored path is taken as "/". The path reaches the player as a path, nothing else.
  bool Play(const std::string& path);
  // Stops and releases the sound that is playing, if any.
  void Stop();
  // The standard system beep.
  void Beep();

  bool IsPlaying() const;
  // The file last handed to the player (empty when none), for tests and diagnostics.
  std::string CurrentFile() const;

  ~SoundDevice();

 private:
  SoundDevice() = default;
  bool EnsurePlayer();

  std::unique_ptr<QAudioOutput> output_;
  std::unique_ptr<QMediaPlayer> player_;
  std::string current_;
};

}  // namespace quilm
