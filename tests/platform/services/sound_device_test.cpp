#include "platform/services/sound_device.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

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

}  // namespace
}  // namespace quilm
