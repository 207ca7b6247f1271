#pragma once
// The wave player behind the sound device. It lives in a module of its own, quilm_wave_player
// in the program folder, which the sound device loads when it first has a file to play: a start
// that plays nothing should not load or wait for the sound server's client library.
#include <string>

namespace quilm {

class WavePlayer {
 public:
  virtual ~WavePlayer() = default;
  // Plays a wave file's bytes from their start; false when they are not a sound it can play.
  // Playing goes on in the background; a sound server that cannot be reached ends it at once.
  virtual bool Play(std::string bytes) = 0;
  // Stops and lets go of the sound playing, if any.
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
};

// The module's one entry point, looked up by the name kMakeWavePlayer.
using MakeWavePlayerFn = WavePlayer* (*)();
inline constexpr const char* kMakeWavePlayer = "QuilmMakeWavePlayer";
inline constexpr const char* kWavePlayerModule = "quilm_wave_player";

}  // namespace quilm
