// The skin painter on a real window under the offscreen platform.
#include "render/controls/skinned.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/shared_state.h"
#include "platform/colors.h"
#include "platform/form.h"
#include "tests/render/controls/test_files.h"

namespace quilm {
namespace {

// A 24-bit bitmap file of w x h: red at the top-left pixel, blue everywhere else.
void WriteMarkedBitmap(const std::string& path, int w, int h) {
  test::WriteBitmap(path, w, h, [](int x, int y) { return x == 0 && y == 0 ? 0x0000FFL : 0xFF0000L; });
}

class SkinnedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    dir_ = test::FreshFolder("skin");
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    ResetSharedState();
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // A window whose client area is 300 x 200 pixels.
  static void Size(Form& form, int scaleMode) {
    form.setScaleMode(scaleMode);
    form.Move(0, 0, 300 * kTwipsPerPixel, 200 * kTwipsPerPixel);
    form.setBackColor(vbWhite);
  }
  static long At(const Form& form, int px, int py) {
    const float k = form.ScaleUnitsPerPixel();
    return ResolveColor(form.Point(static_cast<float>(px) * k, static_cast<float>(py) * k));
  }

  std::filesystem::path dir_;
};

TEST_F(SkinnedTest, TilesCoverTheWindowInEitherScale) {
  WriteMarkedBitmap(Path("tile.bmp"), 64, 64);
  TheSettings().SkinFile = Path("tile.bmp");
  for (int mode : {vbPixels, vbTwips}) {
    SCOPED_TRACE(mode);
    Form form;
    Size(form, mode);
    Skinned skin(form);
    skin.Refresh();
    const float k = form.ScaleUnitsPerPixel();
    const int dw = static_cast<int>(form.ScaleWidth() / k), dh = static_cast<int>(form.ScaleHeight() / k);
    ASSERT_GT(dw, 256);
    ASSERT_GT(dh, 192);
    EXPECT_TRUE(form.AutoRedraw());
    // Every tile starts with the marked pixel, 64 apart: 5 columns and 4 rows in 300 x 200.
    for (int y = 0; y < dh; y += 64)
      for (int x = 0; x < dw; x += 64) EXPECT_EQ(At(form, x, y), vbRed) << x << "," << y;
    EXPECT_EQ(At(form, 65, 1), vbBlue);
    EXPECT_EQ(At(form, dw - 1, dh - 1), vbBlue);
  }
}

TEST_F(SkinnedTest, NothingToTileClearsTheWindow) {
  WriteMarkedBitmap(Path("narrow.bmp"), 9, 100);
  WriteMarkedBitmap(Path("low.bmp"), 100, 9);
  std::ofstream(Path("junk.bmp")) << "not a picture";
  for (const char* name : {"", "narrow.bmp", "low.bmp", "junk.bmp", "missing.bmp"}) {
    SCOPED_TRACE(name);
    TheSettings().SkinFile = *name ? Path(name) : "";
    Form form;
    Size(form, vbPixels);
    form.Line(0, 0, 20, 20, vbGreen, kFilledBox);  // something for the skin to clear
    Skinned skin(form);
    skin.Refresh();
    EXPECT_EQ(At(form, 0, 0), vbWhite);
    EXPECT_EQ(At(form, 10, 10), vbWhite);
  }
  TheSettings().SkinFile = "";
  Form form;
  Skinned skin(form);
  skin.Refresh();  // as the skin's first show does
  EXPECT_FALSE(form.AutoRedraw()) << "no picture, no persistent drawing";
}

TEST_F(SkinnedTest, LostFileKeepsThePreviousPicture) {
  WriteMarkedBitmap(Path("tile.bmp"), 32, 32);
  TheSettings().SkinFile = Path("tile.bmp");
  Form form;
  Size(form, vbPixels);
  Skinned skin(form);
  EXPECT_EQ(At(form, 32, 32), vbRed);

  std::filesystem::remove(Path("tile.bmp"));
  skin.Reload();
  EXPECT_EQ(At(form, 32, 32), vbWhite) << "the failed load clears the drawing";
  EXPECT_FALSE(skin.BK().Empty());
  skin.Refresh();  // as the next resize does
  EXPECT_EQ(At(form, 32, 32), vbRed);

  // An emptied setting is no skin: the next resize shows none either.
  TheSettings().SkinFile = "";
  skin.Reload();
  EXPECT_TRUE(skin.BK().Empty());
  skin.Refresh();
  EXPECT_EQ(At(form, 32, 32), vbWhite);
  EXPECT_FALSE(form.AutoRedraw());

  // A new picture replaces the old one.
  WriteMarkedBitmap(Path("big.bmp"), 100, 100);
  TheSettings().SkinFile = Path("big.bmp");
  skin.Reload();
  EXPECT_EQ(At(form, 32, 32), vbBlue);
  EXPECT_EQ(At(form, 100, 100), vbRed);
}

}  // namespace
}  // namespace quilm
