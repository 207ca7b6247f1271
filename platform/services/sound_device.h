#pragma once
// The one wave device: a new sound cuts off the one still playing. A file that is missing or
// cannot be played, or a machine without audio output, gives silence and no message. The
// player itself is a module (wave_player.h) loaded when the first file is to be played on a
// machine that may have an audio output.
#include <memory>
#include <string>

namespace quilm {

class WavePlayer;

// Where a sound server or device would show itself. The folders are empty when their variable
// is not set; `root` goes before the system's own paths (/run, /etc, /usr, /dev), for tests.
struct AudioPlaces {
  std::string pulseServer;       // PULSE_SERVER
  std::string pulseRuntimePath;  // PULSE_RUNTIME_PATH
  std::string runtimeDir;        // XDG_RUNTIME_DIR
  std::string configHome;        // XDG_CONFIG_HOME, or HOME + "/.config"
  std::string home;              // HOME
  std::string root;
  static AudioPlaces FromEnvironment();
};

// False only when nothing could give the player an audio output: the player reaches the
// speakers through a PulseAudio (or PipeWire) server, and there is none to connect to: no
// server named in PULSE_SERVER or in a client.conf "default-server", no server socket
// ("native") in the user's or the system's runtime folder, no daemon a client may start by
// itself, and no ALSA playback device. Loading the player then would only load the libraries
// to find no output.
bool AudioOutputMayExist(const AudioPlaces& places);

// The most of a sound file that is read: event sounds last seconds, not hours.
inline constexpr long long kMaxSoundBytes = 32LL << 20;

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
