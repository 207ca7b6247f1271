// What the program's style costs a window: a menu bar reads no picture file until its extension
// button is drawn. Reading one loads every image reader plug-in installed (with the JPEG and GIF
// libraries), which then stay in the program's memory.
#include "platform/program_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyle>
#include <cstdlib>

#include "platform/form.h"
#include "platform/label.h"
#include "platform/menu.h"
#include "tests/support/pump.h"

namespace quilm {
namespace {

// The image reader plug-ins mapped into this program.
int ImageReadersLoaded() {
  QFile maps("/proc/self/maps");
  if (!maps.open(QIODevice::ReadOnly)) return -1;
  int loaded = 0;
  for (const QByteArray& line : maps.readAll().split('\n'))
    if (line.contains("/imageformats/")) ++loaded;
  return loaded;
}

// In a program of its own (another test may have read a picture already): 0 when a shown
// window with a menu bar and a frame has loaded no image reader, and the extension button's
// arrow is still the style's own once it is drawn.
int WindowCost() {
  FormHolder<Form> holder;
  Menu file(*holder, "&File");
  Menu open(file, "&Open");
  Frame frame(*holder, "Fonts");
  frame.Move(120, 120, 3000, 1500);
  holder->Show();
  frame.Widget()->grab();
  test::PumpPosted();
  if (ImageReadersLoaded() != 0) return 1;
  auto* const style = qobject_cast<QProxyStyle*>(QApplication::style());
  if (!style) return 2;
  const QStyle::StandardPixmap which = QStyle::SP_ToolBarHorizontalExtensionButton;
  const QPixmap arrow = style->standardIcon(which).pixmap(16, 16);
  const QPixmap own = style->baseStyle()->standardIcon(which).pixmap(16, 16);
  if (arrow.isNull() || arrow.toImage() != own.toImage()) return 3;
  return 0;
}

TEST(ProgramStyleCost, MenuBarsAndFramesLoadNoImageReader) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _Exit: the leak check of a sanitized build at the end of the program is not this test's.
  EXPECT_EXIT(std::_Exit(WindowCost()), ::testing::ExitedWithCode(0), "");
}

// A frame looks as the style draws it by itself, with and without a caption.
TEST(ProgramStyle, FramesLookAsTheStyleDrawsThem) {
  FormHolder<Form> holder;
  holder->Show();
  auto* const style = qobject_cast<QProxyStyle*>(QApplication::style());
  ASSERT_NE(style, nullptr);
  for (const char* caption : {"Fonts", ""}) {
    SCOPED_TRACE(caption);
    Frame frame(*holder, caption);
    frame.Move(120, 120, 3000, 1500);
    QPixmapCache::clear();
    const QImage ours = frame.Widget()->grab().toImage();
    QPixmapCache::clear();
    frame.Widget()->setStyle(style->baseStyle());
    const QImage own = frame.Widget()->grab().toImage();
    frame.Widget()->setStyle(nullptr);
    EXPECT_EQ(ours, own);
  }
}

}  // namespace
}  // namespace quilm
