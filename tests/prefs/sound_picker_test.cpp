// The sound settings and the sound picker driven through their handlers: rows shown and edited,
// the enabled controls, the file and folder choosers, Test and Stop, OK and Cancel, the picker's
// list and name, and the picker closed by the settings' OK while it is shown.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "contacts/private_message_window.h"
#include "core/options.h"
#include "prefs/sound_picker.h"
#include "prefs/sound_settings_window.h"
#include "render/controls/file_picker.h"
#include "tests/prefs/prefs_fixture.h"
#include "tests/support/activation.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

namespace fs = std::filesystem;

class SoundsTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    dir_ = fs::path(std::getenv("HOME")) / "sounds";
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "deep");
    for (const char* name : {"bell.wav", "Door.WAV", "notes.txt", "deep/low.wav"})
      std::ofstream(dir_ / name) << "x";
  }
  void TearDown() override {
    PrefsTest::TearDown();
    fs::remove_all(dir_);
  }
  static std::vector<std::string> Names(const SoundsWindow& w) {
    std::vector<std::string> out;
    for (int i = 0; i < w.SND.ListCount(); ++i) out.push_back(w.SND.List(i));
    return out;
  }
  fs::path dir_;
};

TEST_F(SoundsTest, RowsShowTheirEntriesAndOnlyTouchedOnesChange) {
  Settings& set = TheSettings();
  set.SoundEvents[2] = "\x80/s/enter.wav";
  set.SoundEvents[3] = "\x85odd";  // an action that names no button
  const auto before = set.SoundEvents;
  SoundSetWindow& w = *SoundSet();
  EXPECT_EQ(w.FRM.Caption(), "Opt");
  EXPECT_FALSE(w.Snd.Enabled());
  EXPECT_TRUE(w.En.Enabled());
  for (int row : {5, 2, 3, 7, 0}) {
    w.Lst.setListIndex(row);
    EXPECT_EQ(w.FRM.Caption(), "Settings for " + w.Lst.List(row));
  }
  EXPECT_EQ(w.Working(), before) << "showing rows rebuilds nothing";
  w.Lst.setListIndex(7);  // an empty entry
  EXPECT_EQ(w.En.Value(), vbUnchecked);
  EXPECT_TRUE(w.Op[0].Value());
  EXPECT_EQ(w.Snd.Text(), "");
  EXPECT_FALSE(w.Op[0].Enabled());
  w.Lst.setListIndex(5);  // the default beep
  EXPECT_EQ(w.En.Value(), vbChecked);
  EXPECT_TRUE(w.Op[1].Value());
  EXPECT_TRUE(w.Op[0].Enabled());
  EXPECT_FALSE(w.Snd.Enabled());
  Click(Shown(w).GO);
  EXPECT_EQ(set.SoundEvents, before);
  EXPECT_FALSE(SoundSet().Loaded());
}

TEST_F(SoundsTest, EditingAnEntryKeepsWhatItDoesNotChange) {
  Settings& set = TheSettings();
  set.SoundEvents[2] = "\x80/s/enter.wav";
  SoundSetWindow& w = *SoundSet();
  w.Lst.setListIndex(2);
  w.Op[1].setValue(true);  // "Beep" keeps the path behind the flag
  EXPECT_EQ(w.Working()[2], "\x81/s/enter.wav");
  EXPECT_FALSE(w.Snd.Enabled());
  w.Op[0].setValue(true);
  w.En.setValue(vbUnchecked);  // off keeps action and path
  EXPECT_EQ(w.Working()[2], std::string("\x00/s/enter.wav", 13));
  EXPECT_FALSE(w.Op[0].Enabled());
  w.En.setValue(vbChecked);
  // Typed into the path box, which the user then leaves for the list.
  ASSERT_TRUE(ShowActivated(w));
  ASSERT_TRUE(FocusOn(w.Snd));
  QTest::keyClick(w.Snd.Widget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(w.Snd.Widget(), "/s/other.wav");
  ASSERT_TRUE(FocusOn(w.Lst));
  EXPECT_EQ(w.Working()[2], "\x80/s/other.wav");
  Click(Shown(w).Tst);
  EXPECT_EQ(Calls("play"), std::vector<std::string>{"/s/other.wav"});
  w.SoundP.setText("/typed/without/slash");
  w.PSS.setValue(vbUnchecked);
  w.PSB.setValue(vbChecked);
  Click(Shown(w).Cncl);
  EXPECT_EQ(set.SoundEvents[2], "\x80/s/enter.wav") << "Cancel drops the working copy";
  PumpPosted();

  SoundSetWindow& again = *SoundSet();
  again.Lst.setListIndex(2);
  again.Snd.setText("/s/other.wav");
  again.SoundP.setText("/typed/without/slash");
  again.PSS.setValue(vbUnchecked);
  again.PSB.setValue(vbChecked);
  Click(Shown(again).GO);
  EXPECT_EQ(set.SoundEvents[2], "\x80/s/other.wav");
  EXPECT_EQ(set.SoundDir, "/typed/without/slash");
  EXPECT_FALSE(set.OptA & optA::kPlaySentSounds);
  EXPECT_TRUE(set.OptB & optB::kBeepMissingSounds);
}

TEST_F(SoundsTest, TheSoundFolderTakesNoMoreThanThePreferencesFileKeeps) {
  SoundSetWindow& w = *SoundSet();
  w.Show();
  w.SoundP.setText("");
  w.SoundP.SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() != nullptr; }));
  // Typed, one key at a time, into the focused field.
  for (int i = 0; i < 300; ++i) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(QApplication::focusWidget(), &key);
  }
  EXPECT_EQ(w.SoundP.Text(), std::string(255, 'a'));
  Click(Shown(w).GO);
  EXPECT_EQ(TheSettings().SoundDir, std::string(255, 'a'));
}

TEST_F(SoundsTest, ChoosersStartAtTheDeepestFolderOfThePath) {
  Settings& set = TheSettings();
  set.SoundEvents[4] = "\x80" + (dir_ / "deep" / "gone" / "x.wav").string();
  SoundSetWindow& w = *SoundSet();
  w.Show();
  w.Lst.setListIndex(4);
  const std::string picked = (dir_ / "deep" / "low.wav").string();
  Script().AnswerModal([&](Form& f) {
    auto& picker = static_cast<DirFWindow&>(f);
    EXPECT_EQ(picker.SD.Path(), (dir_ / "deep").string());
    EXPECT_EQ(picker.MD.Caption(), "A");
    EXPECT_EQ(picker.Fle.Pattern(), "*.WAV");
    picker.Fle.setFileName("low.wav");
    picker.FleB.setText("low.wav");
    Click(picker.GO);
  });
  Click(w.PSF);
  EXPECT_EQ(w.Snd.Text(), picked);
  EXPECT_EQ(w.Working()[4], "\x80" + picked);
  // A cancelled chooser changes nothing; the folder chooser gives a folder ending in "/".
  Script().AnswerModal([](Form& f) { Click(static_cast<DirFWindow&>(f).Cncl); });
  Click(w.PSF);
  EXPECT_EQ(w.Snd.Text(), picked);
  w.SoundP.setText(dir_.string() + "/deep/");
  Script().AnswerModal([&](Form& f) {
    auto& picker = static_cast<DirFWindow&>(f);
    EXPECT_EQ(picker.SD.Path(), (dir_ / "deep").string());
    Click(picker.GO);
  });
  Click(w.SndP);
  EXPECT_EQ(w.SoundP.Text(), (dir_ / "deep").string() + "/");
}

// A sound without a path of its own is looked for in the user sound path shown beside it; once
// the user has picked one, the picker starts where that one was.
TEST_F(SoundsTest, TheSoundChooserStartsInTheUserSoundPathThenWhereTheLastPickWas) {
  fs::current_path(dir_ / "deep");  // never where it starts
  TheSettings().SoundEvents[4] = TheSettings().SoundEvents[5] = "\x80";  // played, no file yet
  SoundSetWindow& w = *SoundSet();
  w.Show();
  w.SoundP.setText(dir_.string() + "/");
  std::vector<std::string> startedIn;
  for (const int row : {4, 5}) {
    w.Lst.setListIndex(row);
    ASSERT_EQ(w.Snd.Text(), "");
    Script().AnswerModal([&](Form& f) {
      auto& picker = static_cast<DirFWindow&>(f);
      startedIn.push_back(picker.SD.Path());
      picker.SD.setPath((dir_ / "deep").string());
      picker.FleB.setText("low.wav");
      Click(picker.GO);
    });
    Click(w.PSF);
    EXPECT_EQ(w.Snd.Text(), (dir_ / "deep" / "low.wav").string());
  }
  EXPECT_EQ(startedIn, (std::vector<std::string>{dir_.string(), (dir_ / "deep").string()}));
}

TEST_F(SoundsTest, PickerListsTheFolderAndKeepsItsNameAfterOk) {
  TheSettings().SoundDir = dir_.string() + "/";
  Script().AnswerModal([](Form& f) {
    auto& picker = static_cast<SoundsWindow&>(f);
    EXPECT_EQ(Names(picker), (std::vector<std::string>{"bell", "Door"}));
    EXPECT_FALSE(picker.GO.Enabled());
    picker.SND.setText("bell");
    EXPECT_TRUE(picker.GO.Enabled());
    Click(picker.Tst);
    Click(picker.XP);
    Click(picker.GO);
  });
  EXPECT_EQ(PickSound(nullptr), "bell");
  EXPECT_EQ(Calls("play"), std::vector<std::string>{dir_.string() + "/bell.wav"});
  EXPECT_TRUE(Sounds().Loaded());
  // The next showing has the same name, OK enabled at once; a typed name no file has is fine.
  Script().AnswerModal([](Form& f) {
    auto& picker = static_cast<SoundsWindow&>(f);
    EXPECT_EQ(picker.SND.Text(), "bell");
    EXPECT_TRUE(picker.GO.Enabled());
    picker.SND.setText("nosuch");
    Click(picker.GO);
  });
  EXPECT_EQ(PickSound(nullptr), "nosuch");
  // Cancel returns nothing, even with a name typed, and unloads the picker.
  Script().AnswerModal([](Form& f) { Click(static_cast<SoundsWindow&>(f).Cncl); });
  EXPECT_EQ(PickSound(nullptr), "");
  EXPECT_FALSE(Sounds().Loaded());
}

TEST_F(SoundsTest, AFolderThatIsNotThereLeavesTheListEmpty) {
  TheSettings().SoundDir = (dir_ / "missing").string() + "/";
  Script().AnswerModal([](Form& f) {
    auto& picker = static_cast<SoundsWindow&>(f);
    EXPECT_EQ(picker.SND.ListCount(), 0);
    EXPECT_FALSE(picker.GO.Enabled());
    Click(picker.Cncl);
  });
  EXPECT_EQ(PickSound(nullptr), "");
}

TEST_F(SoundsTest, TheSettingsOkClosesThePickerWhileItIsShown) {
  TheSettings().SoundDir = dir_.string() + "/";
  Script().AnswerModal([](Form& f) {
    auto& picker = static_cast<SoundsWindow&>(f);
    picker.SND.setText("bell");
    Script().AnswerModal([](Form& settings) {
      auto& s = static_cast<SoundSetWindow&>(settings);
      s.SoundP.setText("/elsewhere/");
      Click(s.GO);
    });
    Click(picker.SD);
    EXPECT_TRUE(picker.Unloaded());
  });
  EXPECT_EQ(PickSound(nullptr), "");
  PumpPosted();
  EXPECT_EQ(TheSettings().SoundDir, "/elsewhere/");
  EXPECT_FALSE(Sounds().Loaded());
}

TEST_F(SoundsTest, ThePrivateMessageWindowInsertsItsOwnTag) {
  TheSettings().SoundDir = dir_.string() + "/";
  TheSettings().SoundTag = "sound";
  SetSoundPicker([](Form& owner) { return PickSound(&owner); });
  PMEnWindow& pm = *PMEn();
  pm.Show();
  pm.MSG.setText("hi ");
  pm.MSG.setSelStart(3);
  Script().AnswerModal([](Form& f) {
    auto& picker = static_cast<SoundsWindow&>(f);
    picker.SND.setText("Door");
    Click(picker.GO);
  });
  Choose(pm.SIS);
  EXPECT_EQ(pm.MSG.Text(), "hi <snd=Door>(Door)");
  Script().AnswerModal([](Form& f) { Click(static_cast<SoundsWindow&>(f).Cncl); });
  Choose(pm.SIS);
  EXPECT_EQ(pm.MSG.Text(), "hi <snd=Door>(Door)");
  SetSoundPicker(nullptr);
}

}  // namespace
}  // namespace quilm::test
