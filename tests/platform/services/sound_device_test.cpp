#include "platform/services/sound_device.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "platform/qt_text.h"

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

// Whether the multimedia libraries are in this process.
bool MultimediaLoaded() {
  std::ifstream maps("/proc/self/maps");
  const std::string all{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
  return all.find("libQt6Multimedia") != std::string::npos;
}

// A quarter second of silence, 8 kHz mono, 8 bits.
QByteArray SilentWave() {
  QByteArray w;
  auto put = [&](const char* text) { w.append(text, 4); };
  auto num = [&](unsigned v, int bytes) {
    for (int i = 0; i < bytes; ++i) w.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const unsigned samples = 2000;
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

// The programs do not load the sound system at start: the player module (and with it the
// multimedia libraries) comes with the first file there is to play, on a machine that may have
// an audio output.
TEST(SoundDevice, ThePlayerComesWithTheFirstFileToPlay) {
  SoundDevice& device = SoundDevice::Instance();
  ASSERT_FALSE(device.PlayerLoaded());
  EXPECT_FALSE(MultimediaLoaded());
  QTemporaryDir dir;
  EXPECT_FALSE(device.Play(FromQString(dir.path()) + "/missing.wav"));
  EXPECT_FALSE(device.PlayerLoaded()) << "nothing to play loads nothing";

  const QString wave = dir.path() + "/quiet.wav";
  QFile file(wave);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(SilentWave());
  file.close();
  // Where nothing could play it, the file loads nothing either; a server shown later counts.
  qunsetenv("PULSE_SERVER");
  const bool output = AudioOutputMayExist(AudioPlaces::FromEnvironment());
  device.Play(FromQString(wave));
  EXPECT_EQ(device.PlayerLoaded(), output);
  EXPECT_EQ(MultimediaLoaded(), output);
  device.Stop();
  // A server named here (none listens there) is one the player must try.
  qputenv("PULSE_SERVER", ("unix:" + dir.path() + "/no-server").toLocal8Bit());
  const bool started = device.Play(FromQString(wave));  // false on a machine without audio
  qunsetenv("PULSE_SERVER");
  EXPECT_TRUE(device.PlayerLoaded());
  EXPECT_TRUE(MultimediaLoaded());
  EXPECT_EQ(device.CurrentFile(), started ? FromQString(wave) : "");
  device.Stop();
  EXPECT_FALSE(device.IsPlaying());
  EXPECT_EQ(device.CurrentFile(), "");
}

}  // namespace
}  // namespace quilm
