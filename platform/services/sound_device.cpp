#include "platform/services/sound_device.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>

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

SoundDevice::~SoundDevice() = default;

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
  if (!playerEnds_) {
    // The player goes with the application object, cutting off a sound still playing.
    qAddPostRoutine([] { Instance().Stop(); });
    playerEnds_ = true;
  }
  auto player = std::make_unique<QProcess>();
  player->setStandardOutputFile(QProcess::nullDevice());
  player->setStandardErrorFile(QProcess::nullDevice());
  player->start(program, {});
  if (!player->waitForStarted(5000)) return false;
  player->write(bytes.data(), static_cast<qint64>(bytes.size()));
  player->closeWriteChannel();
  player_ = std::move(player);
  started_ = true;
  current_ = path;
  return true;
}

void SoundDevice::Stop() {
  current_.clear();
  if (!player_) return;
  // Ended at once: the sound server drops the stream of a player that is gone.
  if (player_->state() != QProcess::NotRunning) {
    player_->kill();
    player_->waitForFinished(5000);
  }
  player_.reset();
}

void SoundDevice::Beep() {
  QApplication::beep();
}

bool SoundDevice::IsPlaying() const {
  return player_ && player_->state() != QProcess::NotRunning;
}

long long SoundDevice::PlayerId() const {
  return player_ ? player_->processId() : 0;
}

std::string SoundDevice::CurrentFile() const {
  return current_;
}

}  // namespace quilm
