// The avatar picker, the character map, the about box and the raw-data window, driven offscreen
// by the user's clicks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <QImage>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/shared_state.h"
#include "platform/services/avatar_library.h"
#include "prefs/about_box.h"
#include "prefs/avatar_picker.h"
#include "prefs/character_map_window.h"
#include "prefs/raw_data_window.h"
#include "prefs/rules/avatar_grid.h"
#include "render/controls/file_picker.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

namespace fs = std::filesystem;

class AppearanceWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    folder_ = fs::path(std::getenv("HOME")) / "avatars-program";
    fs::create_directories(folder_ / "Avatars");
    TheSession().AppDir = folder_.string() + "/";
    TheSession().AvatarCount = QMACount();
  }
  void TearDown() override {
    Avatars().Unload();
    CharMap().Unload();
    AboutBox().Unload();
    DispRaw().Unload();
    fs::remove_all(folder_);
  }
  // A picture file of w x h in the avatars folder.
  void MakePicture(const std::string& name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString((folder_ / "Avatars" / name).string()), "BMP"));
  }
  fs::path folder_;
  FakeMainLink link_;
};

TEST_F(AppearanceWindows, AClickOnTheGridChoosesTheAvatarAtOnce) {
  ASSERT_GE(TheSession().AvatarCount, 17 + 12);
  TheSettings().AvatarIdx = 0;
  AvatarsWindow& w = *Avatars();
  w.Show();
  // The avatar's name, as a user reads it: no code, no number.
  ASSERT_NE(AvatarCaption(0).find(','), std::string::npos);
  EXPECT_EQ(w.ST.Caption(), AvatarShownName(AvatarCaption(0)));
  // Second row, second column.
  ClickAt(w.BIA, 28 + 5, 21 + 5);
  EXPECT_EQ(TheSettings().AvatarIdx, 12);
  EXPECT_EQ(w.ST.Caption(), AvatarShownName(AvatarCaption(12)));
  // The chosen cell is highlighted: the pixel left of its picture area is the highlight grey.
  EXPECT_EQ(w.BIA.Point(3 + 28 - 3, 3 + 21 - 3), 0x888888);
  // Nothing there: right of the eleventh column.
  ClickAt(w.BIA, 315, 5);
  EXPECT_EQ(TheSettings().AvatarIdx, 12);
  // The hint names the avatar under the pointer.
  MoveTo(w.BIA, 5, 5);
  EXPECT_EQ(link_.status, AvatarShownName(AvatarCaption(0)));
  EXPECT_EQ(w.BIA.ToolTipText(), link_.status);
}

TEST_F(AppearanceWindows, OpeningScrollsTheChosenRowIntoView) {
  const int offered = TheSession().AvatarCount - 16;
  TheSettings().AvatarIdx = offered - 1;
  AvatarsWindow& w = *Avatars();
  // The last row comes fourth from the top unless the end of the range comes first; a library
  // whose avatars all fit into the box does not scroll at all.
  const int rows = (offered + 10) / 11;
  const int range = std::max(0, rows * 21 - 181 + 3);
  EXPECT_EQ(w.BIAS.Max(), range);
  EXPECT_EQ(w.BIAS.Value(), std::min(std::max(0, ((offered - 1) / 11 - 3) * 21), range));
}

TEST_F(AppearanceWindows, ACustomAvatarIsPickedFromTheFolderAndSizeChecked) {
  MakePicture("big.bmp", 32, 32);
  MakePicture("cat.BMP", 16, 16);
  AvatarsWindow& w = *Avatars();
  EXPECT_FALSE(w.CAChoose.Enabled());
  // Checking the box with an empty name opens the picker at once: a picture too large is
  // refused and the picker opens again; the second pick fits.
  Script().AnswerModal([&](Form&) {
    DirF()->cdr.setCaption((folder_ / "Avatars" / "big.bmp").string());
    DirF()->Hide();
  });
  Script().AnswerMsgBox(vbOK);
  Script().AnswerModal([&](Form&) {
    DirF()->cdr.setCaption((folder_ / "Avatars" / "cat.BMP").string());
    DirF()->Hide();
  });
  w.Cst.setValue(vbChecked);
  EXPECT_EQ(Script().Asked()[1].prompt, "Image too large!");
  EXPECT_EQ(TheSettings().AvatarTag, "cat");
  EXPECT_EQ(w.CAN.Text(), "cat");
  EXPECT_TRUE(w.CAChoose.Enabled());
  // Kept as "cat", the picture is still found as "cat.BMP" when the picker opens again.
  w.Unload();
  PumpPosted();
  AvatarsWindow& w2 = *Avatars();
  EXPECT_EQ(w2.Cst.Value(), vbChecked);
  EXPECT_EQ(TheSettings().AvatarTag, "cat");
  // Cancelling the picker keeps the name the box shows.
  Script().AnswerModal([&](Form&) { DirF()->Hide(); });
  w2.Show();
  Click(w2.CAChoose);
  EXPECT_EQ(TheSettings().AvatarTag, "cat");
  // Unchecking drops the custom avatar.
  w2.Cst.setValue(vbUnchecked);
  EXPECT_EQ(TheSettings().AvatarTag, "");
}

TEST_F(AppearanceWindows, ACustomAvatarThatDoesNotLoadIsDroppedAtOpening) {
  TheSettings().AvatarTag = "gone";
  AvatarsWindow& w = *Avatars();
  EXPECT_EQ(TheSettings().AvatarTag, "");
  EXPECT_EQ(w.Cst.Value(), vbUnchecked);
  EXPECT_FALSE(w.CAChoose.Enabled());
}

TEST_F(AppearanceWindows, TheCharacterMapTypesTheCharacterClicked) {
  CharMapWindow& map = *CharMap();
  map.Show();
  EXPECT_EQ(map.C.Count(), 256);
  EXPECT_EQ(map.C[38].Caption(), "&&");
  Click(map.C[38]);
  Click(map.C[0xE9]);
  Click(map.C[0]);  // types nothing
  // Each click hands the keyboard back to the input line.
  EXPECT_EQ(link_.calls,
            (std::vector<std::string>{"type &", "command CMX", "type \xE9", "command CMX", "command CMX"}));
  Hover(map.C[65]);
  EXPECT_EQ(map.CNL.Caption(), "Char# 65");
  // The frame around the grid: a white field with a dark grey top edge.
  EXPECT_EQ(map.Point(100, 39), 0x808080);
  EXPECT_EQ(map.Point(23 + 611, 100), 0xFFFFFF);
  // A font chosen in the main window's font list reaches the cells, not cell 0.
  Click(map.Cncl);
  PumpPosted();
  link_.fontChoice = "Liberation Serif";
  CharMapWindow& again = *CharMap();
  EXPECT_EQ(again.C[65].FontName(), "Liberation Serif");
  EXPECT_EQ(again.C[0].FontName(), "Arial");
}

TEST_F(AppearanceWindows, TheAboutBoxShowsNameVersionAndHomePage) {
  TheSettings().HomeURL = "http://home.example/";
  AboutBoxWindow& about = *AboutBox();
  about.Show();
  // The desktop names the window by the program's name, as its lists and switchers show it.
  ASSERT_NE(about.Widget()->windowHandle(), nullptr);
  EXPECT_EQ(about.Widget()->windowHandle()->title().toStdString(), "Quilm");
  EXPECT_EQ(about.LBL[1].Caption().rfind("Quilm ", 0), 0u);
  EXPECT_NE(about.LBL[1].Caption().find('.'), std::string::npos);
  EXPECT_EQ(about.LBL[4].Caption(), "Chat name: Hexlarkin9 or OrvanWildrun");
  EXPECT_EQ(about.LBL[5].Caption(), "http://home.example/");
  EXPECT_FALSE(about.CBot.Picture().Empty());
  // The home page opens; the e-mail address is copied; other labels do nothing.
  Click(about.LBL[5]);
  Click(about.LBL[4]);
  Script().AnswerMsgBox(vbOK);
  Click(about.LBL[2]);
  ASSERT_EQ(link_.calls.size(), 2u);
  EXPECT_EQ(link_.calls[0], "open http://home.example/");
  EXPECT_EQ(link_.calls[1], "clip " + about.LBL[2].Caption());
  EXPECT_EQ(Script().Asked().back().prompt, "The text you just clicked has been copied to the ClipBoard.");
  Click(about.Ok);
  PumpPosted();
  EXPECT_EQ(AboutBox().IfLoaded(), nullptr);
}

TEST_F(AppearanceWindows, TheRawWindowKeepsUnderItsLimitAndSavesOnlyWhenAsked) {
  fs::current_path(folder_);
  DispRawWindow& raw = *DispRaw();
  raw.Show();
  for (int i = 0; i < 700; ++i) raw.Append("\r\nYCHT*packet " + std::to_string(i));
  // Written together once the frame is over.
  ASSERT_TRUE(PumpUntil([&] { return raw.TXT.Text().find("packet 699") != std::string::npos; }));
  const std::string text = raw.TXT.Text();
  EXPECT_LE(text.size(), 10000u);
  EXPECT_NE(text.find("packet 699"), std::string::npos);
  EXPECT_FALSE(fs::exists("RawData.log"));
  Click(raw.TXT);  // no key held: nothing saved
  EXPECT_FALSE(fs::exists("RawData.log"));
  Click(raw.TXT, Qt::LeftButton, Qt::ControlModifier);
  ASSERT_TRUE(fs::exists("RawData.log"));
  EXPECT_EQ(fs::file_size("RawData.log"), text.size() + 2);
  struct stat st {};
  ASSERT_EQ(::stat("RawData.log", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace quilm::test
