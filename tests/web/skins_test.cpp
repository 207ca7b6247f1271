// The log-on dialog and the account window carry the user's skin: tiled when they load, tiled
// again over the new size when they are resized, and nothing tiled without a skin file.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "core/shared_state.h"
#include "platform/colors.h"
#include "platform/form.h"
#include "tests/render/controls/test_files.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "web/account_window.h"
#include "web/logon_dialog.h"

namespace quilm::test {
namespace {

constexpr int kTile = 40;

// The persistent drawing's colour at a pixel of the client area.
long At(const Form& form, int px, int py) {
  const float k = form.ScaleUnitsPerPixel();
  return ResolveColor(form.Point(static_cast<float>(px) * k, static_cast<float>(py) * k));
}

// What the window shows at a pixel of its client area, its controls drawn over the drawing.
long Shown(const Form& form, int px, int py) {
  return FromQColor(form.Widget()->grab().toImage().pixelColor(px, py));
}

class SkinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    dir_ = FreshFolder("skins");
    // Red at each tile's first pixel, blue elsewhere.
    WriteBitmap((dir_ / "tile.bmp").string(), kTile, kTile,
                [](int x, int y) { return x == 0 && y == 0 ? 0x0000FFL : 0xFF0000L; });
  }
  void TearDown() override {
    Logon().Unload();
    GetAcct().Unload();
    PumpPosted();
    std::filesystem::remove_all(dir_);
    ResetSharedState();
  }

  FakeMainLink main_;
  std::filesystem::path dir_;
};

TEST_F(SkinsTest, TheLogOnAndAccountWindowsTileTheSkinAndRetileWhenResized) {
  struct Window {
    const char* name;
    std::function<Form&()> load;
  };
  const Window windows[] = {
      {"log-on", []() -> Form& { return *Logon(); }},
      {"account", []() -> Form& { return *GetAcct(); }},
  };
  for (const Window& window : windows) {
    for (const bool skinned : {true, false}) {
      SCOPED_TRACE(std::string(window.name) + (skinned ? " with a skin" : " without one"));
      TheSettings().SkinFile = skinned ? (dir_ / "tile.bmp").string() : "";
      Form& form = window.load();
      form.Show();
      const long back = ResolveColor(form.BackColor());
      const long corner = skinned ? vbRed : back;
      const long inside = skinned ? vbBlue : back;
      EXPECT_EQ(form.AutoRedraw(), skinned);
      EXPECT_EQ(At(form, 0, 0), corner);
      EXPECT_EQ(At(form, kTile + 1, 1), inside);
      EXPECT_EQ(At(form, kTile, kTile), corner) << "past the first tile";
      // The window's top-left corner is an empty spot: the skin shows there.
      EXPECT_EQ(Shown(form, 0, 0), corner);
      EXPECT_EQ(Shown(form, 1, 1), inside);

      // Larger than either window's own size: the new area is tiled too.
      const int side = 12 * kTile + 20;
      form.Move(form.Left(), form.Top(), side * kTwipsPerPixel, side * kTwipsPerPixel);
      ASSERT_TRUE(PumpUntil([&] { return form.ScaleWidth() >= side * form.ScaleUnitsPerPixel(); }));
      EXPECT_EQ(At(form, 12 * kTile, 12 * kTile), corner);
      EXPECT_EQ(At(form, 12 * kTile + 1, 12 * kTile + 1), inside);
      // The log-on dialog loads the account window too: each case starts from fresh windows.
      Logon().Unload();
      GetAcct().Unload();
      PumpPosted();
    }
  }
}

}  // namespace
}  // namespace quilm::test
