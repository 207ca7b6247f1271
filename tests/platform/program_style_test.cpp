// What the program's style costs a window: a menu bar reads no picture file until its extension
// button is drawn. Reading one loads every image reader plug-in installed (with the JPEG and GIF
// libraries), which then stay in the program's memory. Check boxes of many colours keep no
// colour table each, and large fills start no more than one drawing thread; all of it looks as
// the style draws it by itself, but for a frame's line, which runs through its caption.
#include "platform/program_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QSemaphore>
#include <QStyle>
#include <QStyleFactory>
#include <QThreadPool>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/menu.h"
#include "platform/scroll_bar.h"
#include "tests/support/counting_new.h"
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

// The toolkit's threads that wait for work of its global pool.
int PooledThreads() {
  int pooled = 0;
  for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm("/proc/self/task/" + task + "/comm");
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)") ++pooled;
  }
  return pooled;
}

// In a program of its own (the colour tables stay): 0 when drawing sixteen check boxes, each of
// its own colour, takes less than 1 kB of new memory a box more than drawing sixteen of one
// colour (a colour table is 12 kB).
int ColourBoxCost() {
  auto boxes = [](Form& form, long step) {
    std::vector<std::unique_ptr<CheckBox>> made;
    for (int i = 0; i < 16; ++i) {
      made.push_back(std::make_unique<CheckBox>(form));
      made.back()->Move(120 + 300 * i, 120, 255, 255);
      made.back()->setBackColor(0x203040 + step * i);
      made.back()->setValue(i % 2);
    }
    return made;
  };
  FormHolder<Form> oneColour, manyColours;
  const auto same = boxes(*oneColour, 0);
  const auto own = boxes(*manyColours, 0x050607);
  for (Form* form : {&*oneColour, &*manyColours}) {
    form->Move(0, 0, 5400, 600);
    form->Show();
  }
  // Drawn once first, with what every box shares.
  oneColour->Widget()->grab();
  const test::Allocations one = test::AllocationsOf([&] { oneColour->Widget()->grab(); });
  const test::Allocations many = test::AllocationsOf([&] { manyColours->Widget()->grab(); });
  return many.bytes < one.bytes + 16 * 1024 ? 0 : 1;
}

// In a program of its own (the pool's threads idle half a minute): 0 when a window's tall frame
// and scroll bars, whose fills the toolkit spreads over its global pool, leave at most one
// pooled thread (without a bound, one a core).
int LargeFillThreads() {
  FormHolder<Form> holder;
  holder->Move(0, 0, 12000, 9000);
  Frame frame(*holder, "Fonts");
  frame.Move(120, 120, 6000, 7500);
  VScrollBar bar(*holder), other(*holder);
  bar.Move(6500, 120, 255, 7500);
  other.Move(7000, 120, 255, 7000);
  holder->Show();
  holder->Widget()->grab();
  test::PumpPosted();
  return PooledThreads() <= 1 ? 0 : 1;
}

TEST(ProgramStyleCost, CheckBoxesOfManyColoursKeepNoColourTableEach) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(ColourBoxCost()), ::testing::ExitedWithCode(0), "");
}

TEST(ProgramStyleCost, LargeFillsStartOneDrawingThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(LargeFillThreads()), ::testing::ExitedWithCode(0), "");
}

// A frame is drawn on the drawing thread alone, also a tall one in a partial update around
// many controls (the toolkit blends such a region row by row): at the user's limit of processes
// the toolkit's pool can make no thread, and a drawing that waited for one would never end.
// Here the pool's one thread is kept busy until the drawing is over, or for a minute if the
// drawing waits for it. What the partial update draws is what the whole drawing has there.
TEST(ProgramStyle, AFrameIsDrawnWithoutTheToolkitsThreads) {
  FormHolder<Form> holder;
  holder->Move(0, 0, 12000, 9000);
  Frame frame(*holder, "Fonts");
  frame.Move(120, 120, 6000, 7500);
  holder->Show();
  const QRect all(QPoint(), frame.Widget()->size());
  const QPoint offset(7, 5);
  auto draw = [&](const QRegion& region) {
    QImage image(all.size() + QSize(offset.x(), offset.y()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    frame.Widget()->render(&image, offset, region, QWidget::RenderFlags());
    return image;
  };
  const QImage whole = draw(QRegion());
  // A dozen controls in each of a few rows.
  QRegion update(all);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 12; ++column)
      update -= QRegion(10 + column * all.width() / 12, 30 + row * all.height() / 4, 10, all.height() / 8);

  QThreadPool* const pool = QThreadPool::globalInstance();
  ASSERT_EQ(pool->maxThreadCount(), 1);
  QSemaphore busy, drawn;
  std::atomic<bool> waitedFor{false};
  pool->start([&] {
    busy.release();
    waitedFor = !drawn.tryAcquire(1, 60000);
  });
  busy.acquire();
  const QImage part = draw(update);
  drawn.release();
  pool->waitForDone();
  EXPECT_FALSE(waitedFor) << "the frame's drawing waited for the toolkit's thread";

  int wrong = 0;
  for (int y = 0; y < all.height(); ++y)
    for (int x = 0; x < all.width(); ++x) {
      const QPoint at = QPoint(x, y) + offset;
      const QRgb want = update.contains(QPoint(x, y)) ? whole.pixel(at) : 0u;
      wrong += part.pixel(at) != want ? 1 : 0;
    }
  EXPECT_EQ(wrong, 0) << "pixels the partial update drew otherwise than the whole drawing";
}

// A check box of its own colour looks as the style draws it by itself, checked or not.
TEST(ProgramStyle, ColourCheckBoxesLookAsTheStyleDrawsThem) {
  FormHolder<Form> holder;
  holder->Show();
  // A style of its own: the program's base style draws its parts through the program's style.
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("fusion"));
  ASSERT_NE(fusion, nullptr);
  CheckBox box(*holder);
  box.Move(120, 120, 255, 255);
  for (const long colour : {0xFFFFFFL, 0x0000FFL, 0x80FF00L, 0x102030L}) {
    for (const bool on : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::hex << colour << " " << on);
      box.setBackColor(colour);
      box.setValue(on);
      const QImage ours = box.Widget()->grab().toImage();
      box.Widget()->setStyle(fusion.get());
      const QImage own = box.Widget()->grab().toImage();
      box.Widget()->setStyle(nullptr);
      EXPECT_EQ(ours, own);
    }
  }
}

// The rows of an image in which at least nine tenths of the columns from `from` to `to` are drawn.
std::vector<int> LineRows(const QImage& image, int from, int to) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    int drawn = 0;
    for (int x = from; x < to; ++x) drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    if (drawn * 10 >= (to - from) * 9) rows.push_back(y);
  }
  return rows;
}

// The frame drawn alone, without a background.
QImage DrawnAlone(Frame& frame, QStyle* style = nullptr) {
  frame.Widget()->setStyle(style);
  QImage image(frame.Widget()->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  frame.Widget()->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  frame.Widget()->setStyle(nullptr);
  return image;
}

// A frame's line runs through the middle of its caption, broken around it, with the caption a
// little in from the corner (the layouts put a frame's first controls just below its caption);
// a frame without a caption has its line at its top. The rest is the style's own frame.
TEST(ProgramStyle, AFramesLineRunsThroughTheMiddleOfItsCaption) {
  FormHolder<Form> holder;
  holder->Show();
  auto* const style = qobject_cast<QProxyStyle*>(QApplication::style());
  ASSERT_NE(style, nullptr);
  for (const char* caption : {"Fonts", ""}) {
    SCOPED_TRACE(caption);
    Frame frame(*holder, caption);
    frame.Move(120, 120, 3000, 1500);
    auto* box = static_cast<QGroupBox*>(frame.Widget());
    const QImage ours = DrawnAlone(frame);
    const QFontMetrics fm(box->font());
    const int right = *caption ? 6 + fm.horizontalAdvance(caption) + 8 : 8;
    const std::vector<int> rows = LineRows(ours, right, ours.width() - 8);
    ASSERT_FALSE(rows.empty());
    const int line = rows.front();
    if (*caption) {
      // The caption's middle, and no line under the caption.
      EXPECT_NEAR(line, (fm.height() + 2) / 2, 1);
      int under = 0;
      for (int x = 8; x < 6 + fm.horizontalAdvance(caption); ++x)
        under += qAlpha(ours.pixel(x, line)) > 0 ? 1 : 0;
      EXPECT_LT(under * 10, fm.horizontalAdvance(caption) * 7);
    } else {
      EXPECT_LE(line, 1);
    }
    // The lower half is the style's own frame.
    const QImage own = DrawnAlone(frame, style->baseStyle());
    const QRect lower(0, ours.height() / 2, ours.width(), ours.height() - ours.height() / 2);
    EXPECT_EQ(ours.copy(lower), own.copy(lower));
  }
}

}  // namespace
}  // namespace quilm
