#include "platform/services/sound_device.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/qt_text.h"
#include "platform/services/wave_player.h"
#include "tests/support/pump.h"

namespace quilm {
namespace {

// Paths that once would have changed a device command if pasted into one: each is only ever a
// (missing) file name here, and nothing plays.
TEST(SoundDevice, MissingOrOddFilesFailQuietly) {
  SoundDevice& device = SoundDevice::Instance();
  QTemporaryDir dir;
  const std::string base = FromQString(dir.path());
  const std::string cases[] = {
      "",
      base + "/missing.wav",
      base + "/a\" type waveaudio alias other wait\".wav",
      base + "/x.wav\" & close all",
      base + "\\missing.wav",
      base,  // a folder
  };
  for (const std::string& path : cases) {
    EXPECT_FALSE(device.Play(path)) << path;
    EXPECT_FALSE(device.IsPlaying()) << path;
    EXPECT_EQ(device.CurrentFile(), "") << path;
  }
  device.Stop();
  device.Beep();  // no audio here: nothing happens, nothing fails
}

// Each place a sound server or device shows itself is enough to load the player; a machine with
// none of them, or only a commented or empty server line, has no output to find.
TEST(SoundDevice, AnAudioOutputIsLookedForWhereServersAndDevicesShow) {
  QTemporaryDir dir;
  const QString root = dir.path();
  struct Case {
    const char* what;
    const char* file;     // made under the root ("" for none)
    const char* content;  // the file's text
    const char* server;   // PULSE_SERVER
    bool expected;
  };
  const Case cases[] = {
      {"nothing", "", "", "", false},
      {"a commented server line", "/etc/pulse/client.conf", "; default-server = x\n# default-server = y\n",
       "", false},
      {"an empty server line", "/etc/pulse/client.conf", "default-server =\n", "", false},
      {"a server in the environment", "", "", "unix:/nowhere", true},
      {"the user's server socket", "/user-run/pulse/native", "", "", true},
      {"a socket in PULSE_RUNTIME_PATH", "/pulse-run/native", "", "", true},
      {"the system's server socket", "/run/pulse/native", "", "", true},
      {"the socket link of a user without runtime folder", "/config/pulse/abc-runtime/native", "", "", true},
      {"the system's client.conf", "/etc/pulse/client.conf", "default-server = tcp:host\n", "", true},
      {"a client.conf.d file", "/etc/pulse/client.conf.d/01-a.conf", "  default-server=unix:/s\n", "", true},
      {"the user's client.conf", "/config/pulse/client.conf", "default-server = host\n", "", true},
      {"the older user client.conf", "/home/.pulse/client.conf", "default-server = host\n", "", true},
      {"a daemon to start", "/usr/bin/pulseaudio", "", "", true},
      {"an ALSA playback device", "/dev/snd/pcmC0D0p", "", "", true},
  };
  for (const Case& c : cases) {
    QDir(root).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(root));
    if (*c.file) {
      const QString path = root + c.file;
      ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.content);
    }
    QDir().mkpath(root + "/dev/snd");
    QFile(root + "/dev/snd/pcmC0D0c").open(QIODevice::WriteOnly);  // a capture device plays nothing
    AudioPlaces places;
    places.root = FromQString(root);
    places.pulseServer = c.server;
    places.runtimeDir = places.root + "/user-run";
    places.pulseRuntimePath = places.root + "/pulse-run";
    places.configHome = places.root + "/config";
    places.home = places.root + "/home";
    EXPECT_EQ(AudioOutputMayExist(places), c.expected) << c.what;
  }
}

// Whether a library whose file name holds `name` is in this process.
bool Mapped(const char* name) {
  std::ifstream maps("/proc/self/maps");
  const std::string all{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
  return all.find(name) != std::string::npos;
}

// Whether the sound server's client library is in this process: it must stay in the player.
bool PlayerLibrariesLoaded() {
  return Mapped("libpulse");
}

// `seconds` of silence, 8 kHz mono, 8 bits.
QByteArray SilentWave(double seconds = 0.25) {
  QByteArray w;
  auto put = [&](const char* text) { w.append(text, 4); };
  auto num = [&](unsigned v, int bytes) {
    for (int i = 0; i < bytes; ++i) w.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const unsigned samples = static_cast<unsigned>(8000 * seconds);
  put("RIFF");
  num(36 + samples, 4);
  put("WAVE");
  put("fmt ");
  num(16, 4);
  num(1, 2);     // PCM
  num(1, 2);     // mono
  num(8000, 4);  // samples a second
  num(8000, 4);  // bytes a second
  num(1, 2);     // bytes a sample
  num(8, 2);     // bits a sample
  put("data");
  num(samples, 4);
  w.append(QByteArray(samples, '\x80'));
  return w;
}

// The programs never load the sound system: the player is a program of its own, started with the
// first file there is to play on a machine that may have an audio output, and the sound server's
// client library never enters the program that plays.
TEST(SoundDevice, ThePlayerComesWithTheFirstFileToPlay) {
  SoundDevice& device = SoundDevice::Instance();
  ASSERT_FALSE(device.PlayerStarted());
  QTemporaryDir dir;
  EXPECT_FALSE(device.Play(FromQString(dir.path()) + "/missing.wav"));
  EXPECT_FALSE(device.PlayerStarted()) << "nothing to play starts nothing";

  const QString wave = dir.path() + "/quiet.wav";
  QFile file(wave);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(SilentWave());
  file.close();
  // Where nothing could play it, the file starts nothing either; a server shown later counts.
  qunsetenv("PULSE_SERVER");
  const bool output = AudioOutputMayExist(AudioPlaces::FromEnvironment());
  EXPECT_EQ(device.Play(FromQString(wave)), output);
  EXPECT_EQ(device.PlayerStarted(), output);
  device.Stop();
  // A server named here (none listens there) is one the player must try; it ends, finding none.
  qputenv("PULSE_SERVER", ("unix:" + dir.path() + "/no-server").toLocal8Bit());
  EXPECT_TRUE(device.Play(FromQString(wave)));
  qunsetenv("PULSE_SERVER");
  EXPECT_TRUE(device.PlayerStarted());
  EXPECT_EQ(device.CurrentFile(), FromQString(wave));
  EXPECT_TRUE(test::PumpUntil([&] { return !device.IsPlaying(); }));
  device.Stop();
  EXPECT_EQ(device.CurrentFile(), "");
  EXPECT_FALSE(PlayerLibrariesLoaded());
}

// Whether `pid` is a child of this program not reaped yet (running, or ended and waiting).
bool Unreaped(long long pid) {
  siginfo_t info{};
  int result = 0;
  do {
    result = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
  } while (result < 0 && errno == EINTR);
  return result == 0;
}

// A new sound cuts the old one off without waiting for its player to end: the old player is
// reaped later, when the system says it has gone.
TEST(SoundDevice, ANewSoundNeverWaitsForTheOldPlayer) {
  QTemporaryDir dir;
  const QString wave = dir.path() + "/long.wav";
  QFile file(wave);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(SilentWave(30));
  file.close();
  // A server named here (none listens there): the player starts, and ends by itself soon after.
  qputenv("PULSE_SERVER", ("unix:" + dir.path() + "/no-server").toLocal8Bit());
  SoundDevice& device = SoundDevice::Instance();
  std::vector<long long> players;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(device.Play(FromQString(wave)));
    players.push_back(device.PlayerId());
    // The ones cut off are still there to be reaped: nothing waited for them.
    for (const long long pid : players) EXPECT_TRUE(Unreaped(pid)) << i << ": " << pid << ", " << errno;
  }
  device.Stop();
  qunsetenv("PULSE_SERVER");
  EXPECT_TRUE(test::PumpUntil([&] {
    return std::none_of(players.begin(), players.end(), [](long long pid) { return Unreaped(pid); });
  }));
  EXPECT_FALSE(device.IsPlaying());
}

// A sound server of the test's own: PulseAudio, started headless with a sink that plays into
// nothing, as a desktop's server would take the programs' sounds.
class SoundServer {
 public:
  SoundServer() {
    const QString socket = dir_.path() + "/native";
    QFile script(dir_.path() + "/server.pa");
    if (!script.open(QIODevice::WriteOnly)) return;
    script.write("load-module module-null-sink sink_name=quiet\n");
    script.write(
        ("load-module module-native-protocol-unix socket=" + socket + " auth-anonymous=1\n").toUtf8());
    script.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir_.path());
    env.insert("XDG_RUNTIME_DIR", dir_.path());
    env.insert("PULSE_RUNTIME_PATH", dir_.path() + "/runtime");
    server_.setProcessEnvironment(env);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-F",
                                 script.fileName(), "--log-target=file:" + dir_.path() + "/log"});
    if (server_.waitForStarted() && test::PumpUntil([&] { return QFileInfo(socket).exists(); }, 30000))
      address_ = "unix:" + socket;
  }
  ~SoundServer() {
    server_.terminate();
    if (!server_.waitForFinished(10000)) server_.kill();
  }
  // The server goes away at once, as a crashed one does.
  void Kill() {
    server_.kill();
    server_.waitForFinished(10000);
  }
  // Empty when the server did not start.
  QString Address() const { return address_; }

  // The numbers of the streams playing into the server now.
  QList<QByteArray> Streams() const {
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", address_);
    pactl.setProcessEnvironment(env);
    pactl.start("pactl", {"list", "short", "sink-inputs"});
    QList<QByteArray> streams;
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0) return {"pactl failed"};
    for (const QByteArray& line : pactl.readAllStandardOutput().split('\n'))
      if (!line.isEmpty()) streams << line.split('\t').value(0);
    return streams;
  }

 private:
  QTemporaryDir dir_;
  QProcess server_;
  QString address_;
};

// Against a real sound server: a sound plays as one stream, a new sound cuts the old one off,
// Stop ends it, and none of it brings the sound libraries into the program. A named pipe in place of a sound
// is refused at once rather than waited on.
TEST(SoundDevice, PlaysIntoTheSoundServerAloneAndStopsAtOnce) {
  SoundServer server;
  ASSERT_FALSE(server.Address().isEmpty())
      << "no PulseAudio server could be started (scripts/setup installs it)";
  qputenv("PULSE_SERVER", server.Address().toLocal8Bit());
  QTemporaryDir dir;
  const QString wave = dir.path() + "/long.wav";
  QFile file(wave);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(SilentWave(30));
  file.close();
  SoundDevice& device = SoundDevice::Instance();
  ASSERT_TRUE(device.Play(FromQString(wave)));
  QList<QByteArray> first;
  ASSERT_TRUE(test::PumpUntil([&] { return (first = server.Streams()).size() == 1; }));
  ASSERT_TRUE(device.Play(FromQString(wave)));  // the same sound again, from its start
  EXPECT_TRUE(device.IsPlaying());
  // The first stream goes and the second plays on: one sound at a time.
  QList<QByteArray> now;
  EXPECT_TRUE(test::PumpUntil([&] { return (now = server.Streams()).size() == 1 && now != first; }))
      << now.join(' ').constData();
  device.Stop();
  EXPECT_TRUE(test::PumpUntil([&] { return server.Streams().isEmpty(); }));
  EXPECT_FALSE(device.IsPlaying());

  const QString pipe = dir.path() + "/pipe.wav";
  ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
  EXPECT_FALSE(device.Play(FromQString(pipe)));

  // (That the player needs no Qt Network, nor Kerberos, the programs_without_qt_network test
  // checks on the player program itself: this test program has Qt Network for its own sockets.)
  EXPECT_FALSE(PlayerLibrariesLoaded());
  EXPECT_FALSE(Mapped("libQt6Multimedia"));
  qunsetenv("PULSE_SERVER");
}

// The player's exit status tells whether the sound played to its end: a server that goes away
// in the middle of a sound is a failure, not an end.
TEST(WavePlayer, EndsWithAFailureWhenTheServerGoesAwayMidSound) {
  const struct {
    const char* name;
    double seconds;
    bool serverGoes;
    int status;
  } cases[] = {{"played to its end", 0.25, false, 0}, {"the server gone mid-sound", 30, true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SoundServer server;
    ASSERT_FALSE(server.Address().isEmpty())
        << "no PulseAudio server could be started (scripts/setup installs it)";
    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", server.Address());
    player.setProcessEnvironment(env);
    player.start(QCoreApplication::applicationDirPath() + "/" + kWavePlayerProgram, QStringList());
    ASSERT_TRUE(player.waitForStarted());
    player.write(SilentWave(c.seconds));
    player.closeWriteChannel();
    if (c.serverGoes) {
      // Half a minute of sound: it is still playing when the server goes.
      ASSERT_TRUE(test::PumpUntil([&] { return server.Streams().size() == 1; }));
      server.Kill();
    }
    ASSERT_TRUE(test::PumpUntil([&] { return player.state() == QProcess::NotRunning; }));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), c.status) << player.readAllStandardError().constData();
  }
}

}  // namespace
}  // namespace quilm
