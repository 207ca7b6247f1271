// Where dialogs open. Two programs side by side each open their dialogs over their own window:
// a dialog form, a message box and an input box opened without a named owner, while another
// program is active, open centred over the program's window the user works in, never at the
// screen's centre; a named owner wins; a dialog is kept on the screen; with no window shown yet
// (a first window) the screen's centre it is. All of it each time a window is shown again, after
// its owner has moved; a window the program placed itself comes back wholly on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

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

TEST_F(DialogPlace, ADialogOpensOverItsOwnerEachTimeItIsShown) {
  FormHolder<Form> main;
  ShowAt(main, 20, 40, 300, 200);
  const QRect area = ScreenArea();
  // The centred kinds, and a window left to the system's default place (never placed by code).
  for (const int startUp : {vbStartUpScreen, vbStartUpOwner, vbStartUpWindowsDefault}) {
    SCOPED_TRACE(startUp);
    main->Move(20 * kTwips, 40 * kTwips);
    FormHolder<Form> dialog;
    dialog->setStartUpPosition(startUp);
    dialog->Move(dialog->Left(), dialog->Top(), 160 * kTwips, 120 * kTwips);
    dialog->Show(vbModeless, &*main);
    ExpectCentredOver(dialog->Widget()->frameGeometry(), main->Widget()->frameGeometry());
    // Moved by the user while shown, it stays there when shown again without being hidden.
    dialog->Move(0, 0);
    dialog->Show(vbModeless, &*main);
    EXPECT_EQ(dialog->Widget()->frameGeometry().topLeft(), QPoint(0, 0));
    dialog->Hide();

    // The owner put elsewhere (beside another program): the dialog comes up over it again.
    main->Move((area.width() - 320) * kTwips, (area.height() - 220) * kTwips);
    ASSERT_TRUE(
        test::PumpUntil([&] { return main->Widget()->frameGeometry().right() > area.width() - 100; }));
    dialog->Show(vbModeless, &*main);
    const QRect placed = dialog->Widget()->frameGeometry();
    ExpectCentredOver(placed, main->Widget()->frameGeometry());
    EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y();

    // Shown modally it belongs to the window the user works in, the same way.
    dialog->Hide();
    main->Move(20 * kTwips, 40 * kTwips);
    main->SetFocus();
    ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == main->Widget(); }));
    test::Script().AnswerModal([&](Form& shown) {
      ExpectCentredOver(shown.Widget()->frameGeometry(), main->Widget()->frameGeometry());
      shown.Hide();
    });
    dialog->Show(vbModal);
    dialog.Unload();
  }
}

TEST_F(DialogPlace, AWindowTheProgramPlacedComesBackWhollyOnTheScreen) {
  const QRect area = ScreenArea();
  const struct {
    const char* what;
    QRect stored;
    bool fixedSize;
  } cases[] = {
      {"partly below and right", QRect(area.width() - 100, area.height() - 80, 300, 200), false},
      {"taller than the screen", QRect(40, 0, 300, area.height() + 200), false},
      {"wider than the screen", QRect(0, 30, area.width() + 50, 200), false},
      {"of one size, partly above", QRect(30, -90, 300, 200), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FormHolder<Form> window;
    window->setStartUpPosition(vbStartUpManual);
    if (c.fixedSize) window->setBorderStyle(vbFixedSingle);
    window->PlaceWindow(c.stored.x() * kTwips, c.stored.y() * kTwips, c.stored.width() * kTwips,
                        c.stored.height() * kTwips);
    // Shown, hidden and placed there again, as a window with a remembered place is.
    for (int show = 0; show < 2; ++show) {
      window->Show();
      // Its frame, which the window system reports once the window is up, counts too.
      EXPECT_TRUE(test::PumpUntil([&] { return area.contains(window->Widget()->frameGeometry()); }, 10000))
          << "show " << show;
      const QRect frame = window->Widget()->frameGeometry();
      // Moved only as far as it must, and made smaller only where the screen is smaller.
      if (c.stored.width() <= area.width()) {
        EXPECT_EQ(window->Widget()->width(), c.stored.width());
      }
      if (c.stored.height() <= area.height()) {
        EXPECT_EQ(window->Widget()->height(), c.stored.height());
      }
      if (c.stored.x() >= 0 && c.stored.right() <= area.right()) {
        EXPECT_EQ(frame.x(), c.stored.x());
      }
      window->Hide();
      window->PlaceWindow(c.stored.x() * kTwips, c.stored.y() * kTwips, c.stored.width() * kTwips,
                          c.stored.height() * kTwips);
    }
    window.Unload();
  }
  // A place at the screen's corner is the program's too: the window system does not choose
  // another.
  FormHolder<Form> corner;
  corner->PlaceWindow(0, 0, 200 * kTwips, 150 * kTwips);
  corner->Show();
  ASSERT_TRUE(test::PumpUntil([&] { return corner->Widget()->isVisible(); }));
  EXPECT_EQ(corner->Widget()->frameGeometry().topLeft(), area.topLeft());
  // What tells the window system that the place is the program's own.
  EXPECT_TRUE(corner->Widget()->testAttribute(Qt::WA_Moved));
}

TEST_F(DialogPlace, WindowsOfOneKindDoNotOpenOnTopOfEachOther) {
  const QRect area = ScreenArea();
  // Over an owner in the middle, and over one in the corner, where the steps run off the screen.
  for (const QPoint at : {QPoint(200, 150), QPoint(area.right() - 200, area.bottom() - 150)}) {
    SCOPED_TRACE(at.x());
    FormHolder<Form> main;
    ShowAt(main, at.x(), at.y(), 200, 150);
    std::vector<std::unique_ptr<FormHolder<Form>>> windows;
    std::set<std::pair<int, int>> corners;
    for (int i = 0; i < 4; ++i) {
      auto& window = *windows.emplace_back(std::make_unique<FormHolder<Form>>());
      window->Move(window->Left(), window->Top(), 260 * kTwips, 200 * kTwips);
      window->Show(vbModeless, &*main);
      const QRect placed = window->Widget()->frameGeometry();
      EXPECT_TRUE(area.contains(placed)) << i << " at " << placed.x() << "," << placed.y();
      corners.insert({placed.x(), placed.y()});
    }
    EXPECT_EQ(corners.size(), windows.size());
  }
}

// Each window opens one step across and one step down from the one it would hide, measured by
// the frames the user sees, also where the window system has not yet told the new window's frame:
// a window placed by the program where another's inside stands, and windows centred over their
// owner of which some were made before they were placed (owned) and some not.
TEST_F(DialogPlace, WindowsOfOneKindStepEquallyAcrossAndDown) {
  struct Case {
    const char* what;
    int startUp;
    std::function<bool(int)> owned;
  };
  const Case cases[] = {
      {"placed, owned", vbStartUpManual, [](int) { return true; }},
      {"placed, without an owner", vbStartUpManual, [](int) { return false; }},
      {"centred, the first without an owner", vbStartUpOwner, [](int i) { return i > 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormHolder<Form> main;
    ShowAt(main, 40, 40, 400, 300);
    std::vector<std::unique_ptr<FormHolder<Form>>> windows;
    QPoint previous;
    for (int i = 0; i < 3; ++i) {
      auto& window = *windows.emplace_back(std::make_unique<FormHolder<Form>>());
      window->setStartUpPosition(c.startUp);
      window->Move(300 * kTwips, 200 * kTwips, 260 * kTwips, 200 * kTwips);
      window->Show(vbModeless, c.owned(i) ? &*main : nullptr);
      ASSERT_TRUE(test::PumpUntil([&] { return window->Widget()->isVisible(); }));
      // The frame as the window system reports it once the window is up.
      QPoint placed;
      test::PumpUntil([&] {
        placed = window->Widget()->frameGeometry().topLeft();
        return window->Widget()->frameGeometry() != window->Widget()->geometry();
      });
      if (i > 0) {
        EXPECT_EQ(placed - previous, QPoint(25, 25)) << i << " at " << placed.x() << "," << placed.y();
      }
      previous = placed;
    }
    for (auto& w : windows) w->Unload();
    main.Unload();
    test::PumpPosted();
  }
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

// A window that opens maximised has its own place all the same, over the window it belongs to:
// it is maximised on that window's screen, and restored there.
TEST_F(DialogPlace, AMaximisedWindowHasItsPlaceOverItsOwner) {
  FormHolder<Form> main;
  ShowAt(main, 300, 200, 200, 150);
  FormHolder<Form> window;
  window->setStartUpPosition(vbStartUpScreen);
  window->Move(0, 0, 160 * kTwips, 100 * kTwips);
  window->setWindowState(vbMaximized);
  window->Show(vbModeless, &*main);
  ASSERT_TRUE(test::PumpUntil([&] { return window->Widget()->isVisible(); }));
  EXPECT_TRUE(window->Widget()->isMaximized());
  ExpectCentredOver(window->Widget()->normalGeometry(), main->Widget()->frameGeometry());
}

TEST_F(DialogPlace, TheFirstWindowOpensAtTheScreensCentre) {
  FormHolder<Form> first;
  ShowAt(first, 0, 0, 120, 80, vbStartUpScreen);
  ExpectCentredOver(first->Widget()->frameGeometry(), ScreenArea());
}

}  // namespace
}  // namespace quilm
