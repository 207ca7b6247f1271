// The preferences, font, style and sound windows reached from the logged-in main window: what
// their OK shows at once, the sound picker's tag in the input line, and the settings they
// change kept by the preferences file to the next start.
#include "core/options.h"
#include "mainwin/rules/prefs_file.h"
#include "platform/colors.h"
#include "prefs/display_styles_window.h"
#include "prefs/font_changer_window.h"
#include "prefs/preferences_dialog.h"
#include "prefs/sound_picker.h"
#include "prefs/sound_settings_window.h"
#include "tests/mainwin/room_fixture.h"

namespace quilm::test {
namespace {

// The windows are reached from the shown main window's menus and buttons.
class PrefsWindowsTest : public RoomTest {
 protected:
  // RoomTest::SetUp has already logged in to "Lobby" and made dir_, so only showing the main
  // window is left, which makes its menus and buttons usable.
  void SetUp() override {
    RoomTest::SetUp();
    q_->Show();
  }
};

TEST_F(PrefsWindowsTest, PreferencesOkShowsColoursFontsAndListsAtOnce) {
  Settings& set = TheSettings();
  set.OptA = kDefaultOptA;
  set.OptC = kDefaultOptC;
  set.ChatBackColor = 0xFFFFFF;
  q_->IPt.setText("typed");
  q_->IPt.setFontBold(true);
  // The answer is queued before the menu item is chosen because the dialog opens modally inside
  // Choose, and only a queued script can fill it and click OK.
  Script().AnswerModal([](Form& f) {
    auto& opts = static_cast<OptsWindow&>(f);
    opts.CCLR.setBackColor(0x00C0FF);  // as the colour dialog leaves it
    opts.XFnN.setValue(vbChecked);
    opts.IBStl.setValue(vbUnchecked);
    Click(opts.GO);
  });
  // Choosing CO opens the same preferences dialog that BPref and the "PFS" command open further
  // down.
  Choose(q_->CO);
  EXPECT_EQ(set.ChatBackColor, 0x00C0FF);
  for (Control* c : std::initializer_list<Control*>{&q_->TXT, &q_->IPt, &q_->Users, &q_->Emote, &q_->CEmo,
                                                    &q_->Macros, &q_->URLs})
    EXPECT_EQ(c->BackColor(), 0x00C0FF);
  EXPECT_FALSE(q_->Fnt.Enabled());
  EXPECT_TRUE(q_->FSz.Enabled());
  EXPECT_FALSE(q_->IPt.FontBold());
  // The text is kept and the caret sits after its five characters, "typed", with nothing selected.
  EXPECT_EQ(q_->IPt.SelStart(), 5);
  EXPECT_EQ(q_->IPt.SelLength(), 0);

  // Without a custom colour the system's window colour is used.
  Script().AnswerModal([](Form& f) {
    auto& opts = static_cast<OptsWindow&>(f);
    opts.FWW.setValue(vbUnchecked);
    Click(opts.GO);
  });
  // FWW is the only box changed here, so the colour set in the first pass stays in ChatBackColor
  // and only the controls fall back to the system colour.
  Click(q_->BPref);
  EXPECT_EQ(q_->TXT.BackColor(), vbWindowBackground);
  EXPECT_EQ(set.ChatBackColor, 0x00C0FF);
}

// The ignore mark alone keeps bob listed; the option takes effect when the dialog is opened, even
// though Cancel is clicked.
TEST_F(PrefsWindowsTest, OpeningWithRemoveIgnoredTakesStruckUsersOffTheList) {
  Enter("bob");
  Enter("carol");
  Type("/ignore add bob");
  ASSERT_GE(Row("bob"), 0);
  TheSettings().OptD |= optD::kRemoveIgnored;
  Script().AnswerModal([](Form& f) { Click(static_cast<OptsWindow&>(f).Cncl); });
  // Writing the command word into CMD opens the dialog, and the queued answer cancels it.
  q_->CMD.setText("PFS");
  EXPECT_EQ(Row("bob"), -1);
  EXPECT_GE(Row("carol"), 0);
}

TEST_F(PrefsWindowsTest, SoundPickerPutsItsTagIntoTheInputLine) {
  const std::filesystem::path sounds = dir_ / "Sounds";
  std::filesystem::create_directories(sounds);
  // bell.wav is the only file in the folder, which is why the picker's list must hold exactly one
  // entry.
  WriteFile(sounds / "bell.wav", "RIFF");
  TheSettings().SoundDir = sounds.string() + "/";
  TheSettings().SoundTag = "sound";
  q_->IPt.setText("ring ");
  // The caret is placed after "ring ", so the tag lands at position 5. It is built from SoundTag
  // and the file's name without ".wav".
  q_->IPt.setSelStart(5);
  Script().AnswerModal([](Form& f) {
    auto& picker = static_cast<SoundsWindow&>(f);
    ASSERT_EQ(picker.SND.ListCount(), 1);
    picker.SND.setListIndex(0);
    Click(picker.GO);
  });
  Choose(q_->TIS);
  EXPECT_EQ(q_->IPt.Text(), "ring <sound=bell>(bell)");
}

TEST_F(PrefsWindowsTest, FontChangerSetsTheChatFontThroughTheCommandBox) {
  // The window is loaded here so that its font list can be read before BCF shows it modally; entry
  // 0 is the face the answer picks.
  FontCWindow& fonts = *FontC();
  ASSERT_GT(fonts.Fonts.ListCount(), 0);
  const std::string face = fonts.Fonts.List(0);
  Script().AnswerModal([](Form& f) {
    auto& w = static_cast<FontCWindow&>(f);
    w.Fonts.setListIndex(0);
    w.FS.setText("13");
    Click(w.GO);
  });
  Choose(q_->BCF);
  EXPECT_EQ(TheSettings().DefFontName, face);
  EXPECT_EQ(TheSettings().DefFontSize, 13);
  // The list font setting is checked against URLs, so the change reaches the lists as well.
  EXPECT_EQ(TheSettings().ListFontName, q_->URLs.FontName());
}

TEST_F(PrefsWindowsTest, ChangesComeBackFromThePreferencesFile) {
  Settings& set = TheSettings();
  Session& s = TheSession();
  s.PrefsPath = (dir_ / "QuilmCL.dat").string();
  set.OptA = kDefaultOptA;
  set.OptB = kDefaultOptB;
  set.OptC = kDefaultOptC;
  set.OptD = kDefaultOptD;
  // Every page's fields are filled in one dialog. The nested colour and sound dialogs each get
  // their answer queued before the button that opens them is clicked.
  Script().AnswerModal([](Form& f) {
    auto& opts = static_cast<OptsWindow&>(f);
    opts.PMm.setText("away for now");
    opts.IGR.setValue(vbChecked);
    opts.PSV.setText("30");
    opts.AIS.setText("2.5");
    opts.TRSZ.setText("100");
    opts.TRCO.setText("25");
    opts.KFSS.setText("8");
    opts.KFSE.setText("300");  // one byte in the file: kept as 255
    Script().AnswerModal([](Form& c) {
      auto& styles = static_cast<ColorsWindow&>(c);
      styles.List.setListIndex(2);
      styles.CS[0].setText("77");
      Click(styles.GO);
    });
    Click(opts.SHF[2]);  // the Display page
    Click(opts.ClrC);
    Script().AnswerModal([](Form& ss) {
      auto& sound = static_cast<SoundSetWindow&>(ss);
      sound.Lst.setListIndex(3);
      sound.En.setValue(vbChecked);
      sound.Snd.setText("/s/enter.wav");
      sound.SoundP.setText("/my/sounds/");
      Click(sound.GO);
    });
    Click(opts.SSP);
    Click(opts.GO);
  });
  Choose(q_->CO);
  // A copy of the settings is taken before saving, because SetStartupDefaults overwrites the live
  // settings that LoadPrefs must then restore.
  const Settings changed = set;
  EXPECT_EQ(changed.FontMax, 255);
  // TRSZ is counted in units of 1024: 100 gives 102400, and TRCO's 25 gives 25600.
  EXPECT_EQ(changed.TrnSize, 102400);
  q_->SavePrefs();

  // This reset stands in for a fresh start, so every value read back must come from the file.
  SetStartupDefaults();
  q_->LoadPrefs();
  EXPECT_EQ(set.OptA, changed.OptA);
  EXPECT_EQ(set.OptB, changed.OptB);
  EXPECT_EQ(set.OptC, changed.OptC);
  EXPECT_EQ(set.OptD, changed.OptD);
  EXPECT_TRUE(set.OptD & optD::kRemoveIgnored);
  EXPECT_EQ(set.AwayMsg, "away for now");
  EXPECT_EQ(set.PingMins, 30);
  EXPECT_EQ(set.AwayMins, 2.5);
  EXPECT_EQ(set.TrnSize, 102400);
  EXPECT_EQ(set.TrnCut, 25600);
  EXPECT_EQ(set.FontMin, 8);
  EXPECT_EQ(set.FontMax, 255);
  EXPECT_EQ(set.DispStyles[2], changed.DispStyles[2]);
  EXPECT_EQ(static_cast<unsigned char>(set.DispStyles[2][0]), 77);
  EXPECT_EQ(set.SoundEvents[3], "\x80/s/enter.wav");
  EXPECT_EQ(set.SoundDir, "/my/sounds/");
}

// A preferences file that a dotfile manager links in from its own folder stays a link: the file
// it ends at is replaced, and read back at the next start.
TEST_F(PrefsWindowsTest, ALinkedPreferencesFileStaysALink) {
  const std::filesystem::path kept = dir_ / "dotfiles";
  std::filesystem::create_directories(kept);
  WriteFile(kept / "QuilmCL.dat", "old");
  // The preferences path in dir_ is a link to the file kept in the dotfiles folder.
  std::filesystem::create_symlink(kept / "QuilmCL.dat", dir_ / "QuilmCL.dat");
  TheSession().PrefsPath = (dir_ / "QuilmCL.dat").string();
  TheSettings().AwayMsg = "kept in the dotfiles";
  q_->SavePrefs();
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "QuilmCL.dat"));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(kept / "QuilmCL.dat")));
  // The dotfiles folder holds only the rewritten target, with no temporary or backup file next to
  // it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(kept), {}), 1) << "nothing left beside it";
  TheSettings().AwayMsg.clear();
  q_->LoadPrefs();
  EXPECT_EQ(TheSettings().AwayMsg, "kept in the dotfiles");
}

}  // namespace
}  // namespace quilm::test
