#pragma once
// The one wave device: a new sound cuts off the one still playing. A file that is missing or
// cannot be played, or a machine without audio output, gives silence and no message. The
// player itself is a module (wave_player.h) loaded when the first file is to be played.
#include <memory>
#include <string>

namespace quilm {

class WavePlayer;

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
  // Whether the player module has been loaded (only a file to play loads it).
  bool PlayerLoaded() const { return player_ != nullptr; }

  ~SoundDevice();

 private:
  SoundDevice() = default;
  bool EnsurePlayer();

  std::unique_ptr<WavePlayer> player_;
  bool triedLoading_ = false;
  std::string current_;
};

}  // namespace quilm
