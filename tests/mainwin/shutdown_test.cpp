// Closing the main window runs the shut-down and ends the program.
#include <QApplication>
#include <QTimer>

#include "mainwin/full_screen_window.h"
#include "tests/mainwin/session_fixture.h"

namespace quilm::test {
namespace {

TEST_F(SessionTest, ClosingTheMainWindowEndsTheProgram) {
  const ConnectionId id = LogIn();
  ASSERT_NE(id, 0);
  q_->Show();
  QWidget* window = q_->Widget();
  // The window's close box, as the user clicks it; the program's event loop runs until the
  // shut-down ends it (a shut-down that did not would leave this call waiting).
  QTimer::singleShot(0, window, [window] { window->close(); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(links_.empty());
  EXPECT_EQ(links_.empty() ? "" : links_.back(), "!X!");
  EXPECT_TRUE(PumpUntil([&] { return !service_->IsOpen(id); }));
  EXPECT_EQ(TheSession().ReconnLeft, 0);
}

TEST_F(SessionTest, TheShutDownClosesTheFullScreenView) {
  q_->EndProgram = nullptr;
  q_->FSV.Click();
  ASSERT_TRUE(QMFull().Loaded());
  q_->Unload();
  EXPECT_FALSE(QMFull().Loaded());
}

}  // namespace
}  // namespace quilm::test
