// The skin picture named in the preferences file reaches the windows made before the file was
// read: the main window, the log-on dialog and the account window show it from the start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/shared_state.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/prefs_file.h"
#include "platform/colors.h"
#include "platform/form.h"
#include "tests/render/controls/test_files.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/waiting_pipe.h"
#include "web/account_window.h"
#include "web/logon_dialog.h"

namespace quilm::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTile = 40;

long At(const Form& form, int px, int py) {
  const float k = form.ScaleUnitsPerPixel();
  return ResolveColor(form.Point(static_cast<float>(px) * k, static_cast<float>(py) * k));
}

class SkinPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    dir_ = fs::path(std::getenv("HOME")) / "skin-prefs";
    fs::create_directories(dir_);
    TheSession().AppDir = dir_.string() + "/";
    std::ofstream(dir_ / "Emotions.dat") << "%START%\r\nwave]waves|waves at %N\r\n";
    std::ofstream(dir_ / "Macros.dat") << "%START%\nhi]Hello all\n%ENDMACRO%\n";
    // Red at each tile's first pixel, blue elsewhere.
    WriteBitmap((dir_ / "tile.bmp").string(), kTile, kTile,
                [](int x, int y) { return x == 0 && y == 0 ? 0x0000FFL : 0xFF0000L; });
  }
  void TearDown() override {
    if (MainForm().Loaded()) MainForm().Unload();
    PumpPosted();
    fs::remove_all(dir_);
    ResetSharedState();
  }

  // Starts from a file that names `skin`; the account window (no password is stored) and the
  // log-on dialog close as soon as they show.
  Quilm& Start(const std::string& skin) {
    PrefsRecord r;
    r.ownID = "alice";
    r.skinFile = skin;
    r.windowState = 0;
    r.width = 600 * kTwipsPerPixel;
    r.height = 400 * kTwipsPerPixel;
    std::ofstream(dir_ / "Skin.QMD", std::ios::binary) << WritePrefs(r);
    Script().AnswerModal([](Form& f) { f.Hide(); });
    Script().AnswerModal([](Form& f) { f.Hide(); });
    Quilm& q = *MainForm();
    q.EndProgram = nullptr;
    q.Form_Load((dir_ / "Skin.QMD").string());
    EXPECT_EQ(Script().Pending(), 0u);
    return q;
  }

  fs::path dir_;
};

TEST_F(SkinPrefsTest, TheStoredSkinTilesTheMainLogOnAndAccountWindows) {
  for (const bool skinned : {true, false}) {
    SCOPED_TRACE(skinned ? "a skin" : "no skin");
    Quilm& q = Start(skinned ? (dir_ / "tile.bmp").string() : "");
    // The log-on dialog was made while the file was read; the account window when it asked for
    // the password, after.
    ASSERT_TRUE(Logon().IfLoaded() && GetAcct().IfLoaded());
    for (Form* form :
         {static_cast<Form*>(&q), static_cast<Form*>(&*Logon()), static_cast<Form*>(&*GetAcct())}) {
      SCOPED_TRACE(form->Caption());
      const long back = ResolveColor(form->BackColor());
      EXPECT_EQ(At(*form, 0, 0), skinned ? vbRed : back);
      EXPECT_EQ(At(*form, kTile + 1, 1), skinned ? vbBlue : back);
      EXPECT_EQ(At(*form, kTile, kTile), skinned ? vbRed : back) << "past the first tile";
    }

    // The main window's resize handler tiles the area it gains.
    const int side = 16 * kTile + 20;
    q.Move(q.Left(), q.Top(), side * kTwipsPerPixel, side * kTwipsPerPixel);
    ASSERT_TRUE(PumpUntil([&] { return q.ScaleHeight() >= 15 * kTile * q.ScaleUnitsPerPixel(); }));
    EXPECT_EQ(At(q, 15 * kTile, 15 * kTile), skinned ? vbRed : ResolveColor(q.BackColor()));

    MainForm().Unload();
    PumpPosted();
    const std::string appDir = TheSession().AppDir;
    ResetSharedState();
    TheSession().AppDir = appDir;
  }
}

// A skin that is a named pipe is not waited on: the windows come up without it.
TEST_F(SkinPrefsTest, ASkinThatIsANamedPipeDoesNotHoldTheStart) {
  std::ifstream tile(dir_ / "tile.bmp", std::ios::binary);
  WaitingPipe pipe(dir_ / "pipe.bmp", std::string(std::istreambuf_iterator<char>(tile), {}));
  ASSERT_TRUE(pipe.Made());
  Quilm& q = Start((dir_ / "pipe.bmp").string());
  EXPECT_EQ(TheSettings().SkinFile, (dir_ / "pipe.bmp").string());
  for (Form* form : {static_cast<Form*>(&q), static_cast<Form*>(&*Logon())}) {
    SCOPED_TRACE(form->Caption());
    EXPECT_EQ(At(*form, 0, 0), ResolveColor(form->BackColor()));
  }
  EXPECT_FALSE(pipe.Opened());
}

}  // namespace
}  // namespace quilm::test
