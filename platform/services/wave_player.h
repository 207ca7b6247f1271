#pragma once
// The wave player behind the sound device. It lives in a module of its own, quilm_wave_player
// in the program folder, which the sound device loads when it first has a file to play: the
// sound system's libraries are large, and a start that plays nothing should not wait for them.
#include <string>

namespace quilm {

class WavePlayer {
 public:
  virtual ~WavePlayer() = default;
  // Plays the file (an absolute path, UTF-8) from its start; false when it cannot be played or
  // the machine has no audio output.
  virtual bool Play(const std::string& path) = 0;
  // Stops and lets go of the file playing, if any.
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
};

// The module's one entry point, looked up by the name kMakeWavePlayer.
using MakeWavePlayerFn = WavePlayer* (*)();
inline constexpr const char* kMakeWavePlayer = "QuilmMakeWavePlayer";
inline constexpr const char* kWavePlayerModule = "quilm_wave_player";

}  // namespace quilm
