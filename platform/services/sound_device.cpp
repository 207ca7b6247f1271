#include "platform/services/sound_device.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>

#include "platform/files.h"
#include "platform/services/wave_player.h"

namespace quilm {

namespace {

std::string Env(const char* name) {
  return qEnvironmentVariable(name).toStdString();
}

// Paths from the environment are the system's own (UTF-8), not the chat's 8-bit text.
QString Path(const std::string& path) {
  return QString::fromStdString(path);
}

bool Exists(const QString& path) {
  return QFileInfo::exists(path);
}

// A client.conf that names a server in an uncommented "default-server" line. Only the start of
// the file is read: a client.conf is a few lines.
bool NamesServer(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : file.read(64 * 1024).split('\n')) {
    const QByteArray text = line.trimmed();
    if (!text.startsWith("default-server")) continue;
    const qsizetype equals = text.indexOf('=');
    if (equals > 0 && !text.mid(equals + 1).trimmed().isEmpty()) return true;
  }
  return false;
}

// The bytes in a file of memory, read from its start: the player's standard input. The player
// reads it at its own pace and the program never waits on a pipe. -1 when it cannot be made.
int MemoryFileOf(const std::string& bytes) {
  const int fd = ::memfd_create("quilm-sound", MFD_CLOEXEC);
  if (fd < 0) return -1;
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    at += static_cast<std::size_t>(n);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Starts `program` with `input` as its standard input and its output and errors thrown away,
// holding none of this program's other descriptors, with the signals at their defaults. The
// system's own spawn, which shares the program's memory until the player is running, instead of
// the toolkit's process class: nothing else a logged-on client does runs that class's code, and
// its pages were most of what the first sound added to the program. 0 when it could not start.
pid_t Spawn(const QByteArray& program, int input) {
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&files) != 0) return 0;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&files);
    return 0;
  }
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(program.constData()), nullptr};
  const bool ready =
      posix_spawn_file_actions_adddup2(&files, input, STDIN_FILENO) == 0 &&
      posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
      posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
      posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1) == 0 &&
      posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
      posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
  if (ready && posix_spawn(&pid, argv[0], &files, &attributes, argv, environ) != 0) pid = 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  return ready ? pid : 0;
}

}  // namespace

AudioPlaces AudioPlaces::FromEnvironment() {
  AudioPlaces p;
  p.pulseServer = Env("PULSE_SERVER");
  p.pulseRuntimePath = Env("PULSE_RUNTIME_PATH");
  p.runtimeDir = Env("XDG_RUNTIME_DIR");
  p.home = Env("HOME");
  p.configHome = Env("XDG_CONFIG_HOME");
  if (p.configHome.empty() && !p.home.empty()) p.configHome = p.home + "/.config";
  return p;
}

bool AudioOutputMayExist(const AudioPlaces& places) {
  if (!places.pulseServer.empty()) return true;
  const QString root = Path(places.root);
  QStringList sockets = {root + "/run/pulse/native", root + "/var/run/pulse/native"};
  QStringList confs = {root + "/etc/pulse/client.conf"};
  const QDir confDir(root + "/etc/pulse/client.conf.d");
  for (const QString& name : confDir.entryList({"*.conf"}, QDir::Files)) confs << confDir.filePath(name);
  if (!places.pulseRuntimePath.empty()) sockets << Path(places.pulseRuntimePath) + "/native";
  if (!places.runtimeDir.empty()) sockets << Path(places.runtimeDir) + "/pulse/native";
  if (!places.configHome.empty()) {
    // Without a runtime folder the client library keeps its socket link under the user's
    // configuration folder, one per machine.
    const QDir pulse(Path(places.configHome) + "/pulse");
    for (const QString& name : pulse.entryList({"*-runtime"}, QDir::Dirs))
      sockets << pulse.filePath(name) + "/native";
    confs << pulse.filePath("client.conf");
  }
  if (!places.home.empty()) confs << Path(places.home) + "/.pulse/client.conf";
  for (const QString& socket : sockets)
    if (Exists(socket)) return true;
  for (const QString& conf : confs)
    if (NamesServer(conf)) return true;
  // A daemon the client library may start by itself when no server runs yet.
  for (const char* daemon : {"/usr/bin/pulseaudio", "/bin/pulseaudio", "/usr/local/bin/pulseaudio"})
    if (Exists(root + daemon)) return true;
  return !QDir(root + "/dev/snd").entryList({"pcmC*D*p"}, QDir::System | QDir::Files).isEmpty();
}

SoundDevice& SoundDevice::Instance() {
  static SoundDevice device;
  return device;
}

SoundDevice::~SoundDevice() {
  EndAll();
}

bool SoundDevice::Play(const std::string& path) {
  Stop();
  if (path.empty() || !QCoreApplication::instance()) return false;
  std::string file = path;
  std::replace(file.begin(), file.end(), '\\', '/');
  // Through the file layer: a regular file only (a named pipe would hold the program), and no
  // more than a sound could sensibly hold.
  std::string bytes;
  if (!ReadFileBytes(file, bytes, kMaxSoundBytes)) return false;
  // Asked at each sound: a sound server may start later.
  if (!AudioOutputMayExist(AudioPlaces::FromEnvironment())) return false;
  // Only our own player, from the program folder: never a name looked up along a search path.
  const QString program = QCoreApplication::applicationDirPath() + "/" + kWavePlayerProgram;
  if (!QFileInfo(program).isExecutable()) return false;  // no player: every sound is silence
  ReapEnding(false);
  if (ending_.size() >= kMostEnding) return false;
  if (!playerEnds_) {
    // The player goes with the application object, cutting off a sound still playing.
    qAddPostRoutine([] { Instance().EndAll(); });
    playerEnds_ = true;
  }
  const int input = MemoryFileOf(bytes);
  if (input < 0) return false;
  const pid_t pid = Spawn(QFile::encodeName(program), input);
  ::close(input);
  if (pid <= 0) return false;
  playing_.pid = pid;
  playing_.pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (playing_.pidfd >= 0) {
    ::fcntl(playing_.pidfd, F_SETFD, FD_CLOEXEC);
    playing_.ended = std::make_unique<QSocketNotifier>(playing_.pidfd, QSocketNotifier::Read);
    const long long player = pid;
    QObject::connect(playing_.ended.get(), &QSocketNotifier::activated,
                     [this, player] { Reap(player, true); });
  }
  started_ = true;
  current_ = path;
  return true;
}

void SoundDevice::Stop() {
  current_.clear();
  if (playing_.pid == 0) return;
  // Cut off at once: the sound server drops the stream of a player that is gone. The system ends
  // it in its own time; its watch says when, and only then is it reaped.
  ::kill(static_cast<pid_t>(playing_.pid), SIGKILL);
  ending_.push_back(std::move(playing_));
  playing_ = Player{};
  ReapEnding(false);
}

void SoundDevice::Release(Player& player, bool fromWatch) {
  if (player.ended) {
    player.ended->setEnabled(false);
    // The watch may be the caller.
    if (fromWatch)
      player.ended.release()->deleteLater();
    else
      player.ended.reset();
  }
  if (player.pidfd >= 0) ::close(player.pidfd);
  player.pidfd = -1;
  player.pid = 0;
}

bool SoundDevice::Reap(long long pid, bool fromWatch) {
  int status = 0;
  pid_t got = 0;
  do {
    got = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return false;  // still running
  // Ended (or, with an error, no child of this program any more).
  if (playing_.pid == pid) {
    Release(playing_, fromWatch);
    return true;
  }
  for (auto it = ending_.begin(); it != ending_.end(); ++it) {
    if (it->pid != pid) continue;
    Release(*it, fromWatch);
    ending_.erase(it);
    break;
  }
  return true;
}

void SoundDevice::ReapEnding(bool watched) {
  std::vector<long long> pids;
  for (const Player& player : ending_)
    if (watched || !player.ended) pids.push_back(player.pid);
  for (const long long pid : pids) Reap(pid, false);
}

void SoundDevice::EndAll() {
  Stop();
  ReapEnding(true);
  // Whatever has not ended yet is the system's to reap once the program has gone.
  for (Player& player : ending_) Release(player, false);
  ending_.clear();
}

void SoundDevice::Beep() {
  QApplication::beep();
}

bool SoundDevice::IsPlaying() const {
  // Without a descriptor to watch, an ended player is noticed here.
  if (playing_.pid != 0 && playing_.pidfd < 0) const_cast<SoundDevice*>(this)->Reap(playing_.pid, false);
  return playing_.pid != 0;
}

long long SoundDevice::PlayerId() const {
  return playing_.pid;
}

std::string SoundDevice::CurrentFile() const {
  return current_;
}

}  // namespace quilm
