#pragma once
// The one wave device: a new sound cuts off the one still playing. A file that is missing or
// cannot be played, or a machine without audio output, gives silence and no message. The
// player itself is a program (wave_player.h) started for each file to be played on a machine
// that may have an audio output.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace quilm {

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
// itself, and no ALSA playback device. Starting the player then would only find no output.
bool AudioOutputMayExist(const AudioPlaces& places);

class SoundDevice {
 public:
  static SoundDevice& Instance();

  // Plays the wave file from its start; false when nothing could be started. A "\" in an
  // older stored path is taken as "/". The path reaches the player as a path, nothing else.
  bool Play(const std::string& path);
  // Stops and releases the sound that is playing, if any. The player is ended, never waited
  // for: it is reaped when the system says it has gone.
  void Stop();
  // The standard system beep.
  void Beep();

  bool IsPlaying() const;
  // The file last handed to the player (empty when none), for tests and diagnostics.
  std::string CurrentFile() const;
  // Whether a player has been started (only a file to play starts one).
  bool PlayerStarted() const { return started_; }
  // The process number of the player playing now, 0 when none.
  long long PlayerId() const;

  ~SoundDevice();

 private:
  // A player: its process number and a descriptor that becomes readable when it ends, watched
  // so that an ended player is reaped at once (without one, it is looked at now and then).
  struct Player {
    long long pid = 0;
    int pidfd = -1;
    std::unique_ptr<QSocketNotifier> ended;
  };
  // Cut-off players not reaped yet: while this many are, no further one starts, so that a
  // player the system is slow to end never makes the program wait, nor pile up processes.
  static constexpr std::size_t kMostEnding = 8;

  SoundDevice() = default;
  // Takes the exit status of the player `pid` if it has ended, without waiting; true when it
  // had. `fromWatch`: the player's own watch calls.
  bool Reap(long long pid, bool fromWatch);
  // Reaps the cut-off players that have ended: those without a watch (which are looked at
  // here), or with `watched` all of them.
  void ReapEnding(bool watched);
  // Lets a player go: its watch and descriptor.
  static void Release(Player& player, bool fromWatch);
  // Ends every player at the program's end.
  void EndAll();

  Player playing_;              // pid 0 when none
  std::vector<Player> ending_;  // killed, not yet reaped
  bool started_ = false;
  bool playerEnds_ = false;
  std::string current_;
};

}  // namespace quilm
