// Where dialogs open. Two programs side by side each open their dialogs over their own window:
// a dialog form, a message box and an input box opened without a named owner, while another
// program is active, open centred over the program's window the user works in, never at the
// screen's centre; a named owner wins; a dialog is kept on the screen; with no window shown yet
// (a first window) the screen's centre it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "platform/form.h"
#include "platform/prompts.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"

namespace quilm {
namespace {

constexpr int kTwips = 15;

QRect ScreenArea() {
  return QGuiApplication::primaryScreen()->availableGeometry();
}

// A window of `w` x `h` pixels at (x, y), shown, and waited for.
void ShowAt(FormHolder<Form>& holder, int x, int y, int w, int h, int startUp = vbStartUpManual) {
  holder->setStartUpPosition(startUp);
  holder->Move(x * kTwips, y * kTwips, w * kTwips, h * kTwips);
  holder->Show();
  ASSERT_TRUE(test::PumpUntil([&] { return holder->Widget()->isVisible(); }));
}

// Another program's window takes the activation: the program has no active window then.
class OtherProgram {
 public:
  OtherProgram() {
    window_.resize(100, 100);
    window_.show();
    window_.requestActivate();
    EXPECT_TRUE(test::PumpUntil([&] { return QGuiApplication::focusWindow() == &window_; }));
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
  }

 private:
  QWindow window_;
};

void ExpectCentredOver(const QRect& window, const QRect& over) {
  EXPECT_LE((window.center() - over.center()).manhattanLength(), 2)
      << "window at " << window.x() << "," << window.y() << " " << window.width() << "x" << window.height()
      << ", expected over " << over.x() << "," << over.y() << " " << over.width() << "x" << over.height();
}

class DialogPlace : public ::testing::Test {
 protected:
  void TearDown() override {
    UnloadAllForms();
    test::PumpPosted();
  }
};

TEST_F(DialogPlace, DialogsOpenOverTheProgramsWindowNotTheScreensCentre) {
  // The program's window in the screen's upper left, away from its centre.
  FormHolder<Form> main;
  ShowAt(main, 20, 40, 300, 200);
  const QRect over = main->Widget()->frameGeometry();
  ASSERT_GT((over.center() - ScreenArea().center()).manhattanLength(), 200);
  OtherProgram other;

  // A dialog form that opens centred, on the screen or on its owner; one that a dialog not shown
  // yet asks for first (the log-on dialog's account window) too.
  for (const int startUp : {vbStartUpScreen, vbStartUpOwner}) {
    SCOPED_TRACE(startUp);
    FormHolder<Form> dialog;
    ShowAt(dialog, 0, 0, 120, 80, startUp);
    ExpectCentredOver(dialog->Widget()->frameGeometry(), over);
    dialog.Unload();
  }
  FormHolder<Form> asking, asked;
  asking->Move(0, 0, 200 * kTwips, 200 * kTwips);
  asked->setStartUpPosition(vbStartUpOwner);
  asked->Move(0, 0, 120 * kTwips, 80 * kTwips);
  asked->Show(vbModeless, &*asking);
  ExpectCentredOver(asked->Widget()->frameGeometry(), over);

  // The program's own message and input boxes.
  test::ScriptedPrompts& script = test::Script();
  script.ShowRealBoxes(true);
  int inspected = 0;
  script.InspectRealBoxes([&](QDialog& box) {
    ++inspected;
    ExpectCentredOver(box.frameGeometry(), over);
  });
  script.AnswerMsgBox(vbOK);
  MsgBox("Connection lost.");
  script.AnswerInput(std::nullopt);
  InputBox("Name:");
  EXPECT_EQ(inspected, 2);
}

TEST_F(DialogPlace, ANamedOwnerWinsAndADialogStaysOnTheScreen) {
  FormHolder<Form> main, second;
  ShowAt(main, 20, 40, 300, 200);
  const QRect area = ScreenArea();
  // A second window in the lower right corner; the dialog is larger than the room there.
  ShowAt(second, area.right() - 150, area.bottom() - 100, 150, 100);
  main->SetFocus();
  ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == main->Widget(); }));
  FormHolder<Form> dialog;
  dialog->setStartUpPosition(vbStartUpOwner);
  dialog->Move(0, 0, 200 * kTwips, 160 * kTwips);
  dialog->Show(vbModeless, &*second);
  ASSERT_TRUE(test::PumpUntil([&] { return dialog->Widget()->isVisible(); }));
  const QRect placed = dialog->Widget()->frameGeometry();
  EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y();
  EXPECT_EQ(placed.bottomRight(), area.bottomRight());  // as near its owner as the screen allows
}

TEST_F(DialogPlace, AMaximisedWindowsDialogsOpenAtItsScreensCentre) {
  // Shown maximised, before the window system has reported its new size.
  FormHolder<Form> main;
  main->Move(0, 0, 300 * kTwips, 200 * kTwips);
  main->setWindowState(vbMaximized);
  main->Show();
  FormHolder<Form> dialog;
  ShowAt(dialog, 0, 0, 120, 80, vbStartUpScreen);
  ExpectCentredOver(dialog->Widget()->frameGeometry(), ScreenArea());
}

TEST_F(DialogPlace, TheFirstWindowOpensAtTheScreensCentre) {
  FormHolder<Form> first;
  ShowAt(first, 0, 0, 120, 80, vbStartUpScreen);
  ExpectCentredOver(first->Widget()->frameGeometry(), ScreenArea());
}

}  // namespace
}  // namespace quilm
