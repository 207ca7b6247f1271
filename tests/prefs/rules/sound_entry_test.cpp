/*
 * Tests the sound entry format, in which the first byte is a flag that adds 128 when enabled plus
 * the action, and the rest of the entry is the path. Reading an entry and rebuilding it from
 * enabled, action and path gives back the same string. Also covered are which controls are
 * enabled, the row captions, names from file names, the tag text, and the walk that finds the
 * deepest folder of a path that exists, using a check supplied by the caller.
 */
#include "prefs/rules/sound_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace quilm {
namespace {

namespace fs = std::filesystem;

TEST(SoundEntryCodec, ReadsAndRebuildsEveryFlag) {
  struct Case {
    std::string entry;
    int flag;
    bool enabled;
    int action;
    const char* path;
  } cases[] = {{"", 0, false, 0, ""},
               {"\x80/a/b.wav", 128, true, 0, "/a/b.wav"},
               {"\x81", 129, true, 1, ""},
               {"\x81/keep.wav", 129, true, 1, "/keep.wav"},
               {std::string("\x00x.wav", 6), 0, false, 0, "x.wav"},
               {"\x01y.wav", 1, false, 1, "y.wav"},
               {"\x85z", 133, true, 5, "z"}};
  for (const Case& c : cases) {
    const SoundEntryView v = ReadSoundEntry(c.entry);
    EXPECT_EQ(v.flag, c.flag);
    EXPECT_EQ(v.enabled, c.enabled);
    EXPECT_EQ(v.action, c.action);
    EXPECT_EQ(v.path, c.path);
    // An empty entry has no flag byte to rebuild, so only the read is checked.
    if (!c.entry.empty()) {
      EXPECT_EQ(SoundEntry(v.enabled, v.action, v.path), c.entry);
    }
  }
  // Unchecking "Enabled" drops 128 and keeps action and path; "Beep" keeps the path.
  EXPECT_EQ(SoundEntry(false, 0, "p.wav"), std::string("\x00p.wav", 6));
  EXPECT_EQ(SoundEntry(true, 1, "p.wav"), "\x81p.wav");
}

TEST(SoundEntryCodec, EnabledStateRowsAndNames) {
  EXPECT_EQ(SoundEnabledState(false, false), (SoundControlsEnabled{false, false}));
  EXPECT_EQ(SoundEnabledState(true, false), (SoundControlsEnabled{true, true}));
  EXPECT_EQ(SoundEnabledState(true, true), (SoundControlsEnabled{true, false}));
  EXPECT_EQ(SoundRowCaptions()[5], "PM Arrival");
  EXPECT_EQ(SoundRowCaptions()[15], "Buddy left Games");
  // ".wav" is dropped in any case, and a name without it gives "".
  EXPECT_EQ(SoundNames({"bell.wav", "Door.WAV", "x"}), (std::vector<std::string>{"bell", "Door", ""}));
  EXPECT_EQ(SoundTagText("snd", "bell"), "<snd=bell>(bell)");
}

TEST(SoundEntryCodec, FolderWalkStopsAtTheDeepestFolderThatExists) {
  const fs::path root = fs::path(std::getenv("HOME")) / "walk";
  fs::remove_all(root);
  fs::create_directories(root / "a" / "b");
  const std::string r = root.string();
  std::vector<std::string> tried;
  // Records every prefix tried and accepts it only if it is a directory, so the walk's answer is
  // the deepest accepted prefix.
  auto trySet = [&](const std::string& folder) {
    tried.push_back(folder);
    return fs::is_directory(folder);
  };
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {r + "/a/b/sound.wav", r + "/a/b"},    // the file's folder
      {r + "/a/missing/x/y.wav", r + "/a"},  // stops at the first folder that is not there
      {r + "/a/b/", r + "/a/b"},             // a final "/" is the last one used
      {r + "\\a\\b\\old.wav", r + "/a/b"},   // older paths with "\"
      {"sound.wav", ""},                     // no folder at all
      {"/", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(WalkFolderPrefixes(c.text, trySet), c.want) << c.text;
  // Each prefix is tried in order, from the root down.
  tried.clear();
  WalkFolderPrefixes(r + "/a/b/s.wav", trySet);
  ASSERT_GE(tried.size(), 3u);
  // The walk starts at the root "/" and ends at the file's own folder.
  EXPECT_EQ(tried.front(), "/");
  EXPECT_EQ(tried.back(), r + "/a/b");
  fs::remove_all(root);
}

}  // namespace
}  // namespace quilm
