// The drawing thread a program makes at its start: the toolkit's large fills go to it, also once
// the system refuses every new thread (the user's limit of processes), and a start whose thread
// is refused knows it before it shows anything.
#include "platform/drawing_thread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QRegion>
#include <QThreadPool>
#include <QWidget>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/form.h"
#include "platform/list_box.h"
#include "platform/scroll_bar.h"
#include "platform/text_box.h"
#include "tests/support/pump.h"
#include "tests/support/syscall_gate.h"

namespace quilm {
namespace {

// A drawing that waits for a thread that never comes ends the program here instead of hanging
// the test; drawing the window takes a second at most.
constexpr unsigned kHungAfterSeconds = 60;

// In a program of its own (the refusal cannot be undone): 0 when a tall list, a tall text of many
// lines and a tall scroll bar are drawn, whole and in a partial update around a few controls,
// after the pool's idle time has passed and the system refuses every new thread.
int DrawAfterIdleAtTheLimit() {
  ::alarm(kHungAfterSeconds);
  // An idle time far shorter than the toolkit's half minute, as a test can wait for it.
  constexpr int kIdleMs = 20;
  QThreadPool::globalInstance()->setExpiryTimeout(kIdleMs);
  if (!KeepDrawingThread()) return 1;
  test::PumpTimerTicks(kIdleMs, 10);

  FormHolder<Form> holder;
  holder->Move(0, 0, 12000, 11000);
  ListBox list(*holder);
  list.Move(120, 120, 3000, 10000);
  for (int i = 0; i < 400; ++i) list.AddItem("user" + std::to_string(i));
  TextBox text(*holder, true);
  text.setScrollBars(2);
  text.Move(3300, 120, 6000, 10000);
  std::string lines;
  for (int i = 0; i < 300; ++i) lines += "line " + std::to_string(i) + "\r\n";
  text.setText(lines);
  VScrollBar bar(*holder);
  bar.Move(9500, 120, 255, 10000);
  holder->Show();

  if (!test::RefuseNewThreadsHere(EAGAIN)) return 2;
  QWidget* const window = holder->Widget();
  window->grab();
  QRegion update(window->rect());
  for (int column = 0; column < 8; ++column)
    update -= QRegion(40 + column * window->width() / 8, 60, 12, window->height() - 120);
  QImage part(window->size(), QImage::Format_ARGB32_Premultiplied);
  window->render(&part, QPoint(), update);
  return 0;
}

TEST(DrawingThread, LargeFillsNeedNoNewThreadOnceTheLimitIsMet) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _Exit: the leak check of a sanitized build at the end of the program is not this test's.
  EXPECT_EXIT(std::_Exit(DrawAfterIdleAtTheLimit()), ::testing::ExitedWithCode(0), "");
}

// In a program of its own: 0 when a start whose threads are all refused learns so, and 3 when
// it believes it has its drawing thread.
int StartAtTheLimit() {
  if (!test::RefuseNewThreadsHere(EAGAIN)) return 2;
  return KeepDrawingThread() ? 3 : 0;
}

TEST(DrawingThread, AStartWhoseThreadIsRefusedKnowsIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(StartAtTheLimit()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quilm
