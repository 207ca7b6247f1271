// Carets rest once the user has left the program alone, and blink again at the next key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/caret_rest.h"
#include "tests/support/pump.h"

namespace quilm {
namespace {

// Counts a widget's paints: a blinking caret paints it twice a blink.
struct PaintCount : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(CaretRest, CaretsStopBlinkingWhenLeftAloneAndBlinkAgainAtAKey) {
  QLineEdit edit;
  edit.show();
  edit.activateWindow();
  edit.setFocus();
  ASSERT_TRUE(test::PumpUntil([&] { return edit.hasFocus(); }));
  PaintCount count;
  edit.installEventFilter(&count);
  ASSERT_TRUE(test::PumpTimerTicks(300, 3));
  ASSERT_GT(count.paints, 0) << "the caret should blink while the user works";

  RestCaretsWhenIdle(50);
  ASSERT_TRUE(test::PumpTimerTicks(50, 3));
  count.paints = 0;
  ASSERT_TRUE(test::PumpTimerTicks(300, 4));
  EXPECT_EQ(count.paints, 0);

  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(&edit, &key);
  EXPECT_GT(QApplication::cursorFlashTime(), 0);
  ASSERT_TRUE(test::PumpTimerTicks(50, 3));
  EXPECT_EQ(QApplication::cursorFlashTime(), 0);  // and rests again
  RestCaretsWhenIdle(60 * 60 * 1000);             // the other tests keep their blinking carets
}

}  // namespace
}  // namespace quilm
