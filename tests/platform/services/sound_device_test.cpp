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
// multimedia libraries) comes with the first file there is to play.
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
  const bool started = device.Play(FromQString(wave));  // false on a machine without audio
  EXPECT_TRUE(device.PlayerLoaded());
  EXPECT_TRUE(MultimediaLoaded());
  EXPECT_EQ(device.CurrentFile(), started ? FromQString(wave) : "");
  device.Stop();
  EXPECT_FALSE(device.IsPlaying());
  EXPECT_EQ(device.CurrentFile(), "");
}

}  // namespace
}  // namespace quilm
