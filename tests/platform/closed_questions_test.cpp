// A question closed without an answer, by Escape or by its close button, takes the choice that
// loses nothing. A signal that ends the program while a question is open acts once the question
// is answered: one close, however many signals came.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <csignal>
#include <string>
#include <vector>

#include "platform/end_signals.h"
#include "platform/prompts.h"
#include "tests/support/keys.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"

namespace quilm {
namespace {

QMessageBox* ShownBox() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) return box;
  return nullptr;
}

// Asks through the desktop's own box, which the user closes once it is up: with Escape typed
// into it, or with its close button.
int AskAndClose(int style, bool escape) {
  bool closed = false;
  QTimer::singleShot(0, [&] {
    QMessageBox* box = nullptr;
    ASSERT_TRUE(test::PumpUntil([&] { return (box = ShownBox()) && QApplication::activeWindow() == box; }));
    if (escape)
      ASSERT_TRUE(test::PressKey(Qt::Key_Escape));
    else
      box->close();
    closed = true;
  });
  SetPrompts(nullptr);
  const int answer = MsgBox("Go on?", style);
  SetPrompts(&test::Script());
  EXPECT_TRUE(closed);
  return answer;
}

TEST(ClosedQuestions, EscapeAndTheCloseButtonTakeTheChoiceThatLosesNothing) {
  struct Case {
    const char* name;
    int style;
    int answer;
  };
  const Case cases[] = {
      {"OK alone", vbOKOnly, vbOK},
      {"OK, Cancel", vbOKCancel, vbCancel},
      {"Yes, No", vbYesNo + vbQuestion, vbNo},
      {"Yes, No, default No", vbYesNo + vbDefaultButton2, vbNo},
      {"Yes, No, Cancel", vbYesNoCancel, vbCancel},
      {"Retry, Cancel", vbRetryCancel, vbCancel},
      {"Abort, Retry, Ignore", vbAbortRetryIgnore, vbAbort},
      // Save and close, or close without saving: closing the question does neither.
      {"Yes, No, both acting", vbYesNo + vbQuestion + vbClosingCancels, vbCancel},
  };
  for (const Case& c : cases) {
    for (const bool escape : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (escape ? ", Escape" : ", close button"));
      EXPECT_EQ(AskAndClose(c.style, escape), c.answer);
      EXPECT_EQ(ShownBox(), nullptr);
    }
  }
}

TEST(ClosedQuestions, ASignalWhileQuestionsAreOpenActsOnceTheyAreAnswered) {
  std::vector<std::string> steps;
  EndOnSignals([&] {
    steps.push_back("close");
    // The close asks its own question; a signal that comes meanwhile is this close's too.
    MsgBox("Save changes?", vbYesNo + vbClosingCancels);
    steps.push_back("closed");
    QCoreApplication::exit(0);
  });
  // A save asks whether to replace a file changed elsewhere, then says that it failed: the close
  // waits for both answers, also when the desktop signals twice while the first is open.
  test::Script().AnswerMsgBox(vbNo, [&] {
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    ASSERT_TRUE(test::PumpRoundTrip());
    steps.push_back("first answered");
  });
  test::Script().AnswerMsgBox(vbOK, [&] {
    ASSERT_TRUE(test::PumpRoundTrip());
    steps.push_back("second answered");
  });
  test::Script().AnswerMsgBox(vbNo, [&] {
    ::raise(SIGTERM);
    ASSERT_TRUE(test::PumpRoundTrip());
  });
  QTimer::singleShot(0, [&] {
    MsgBox("Changed by another program.  Replace it?", vbYesNoCancel);
    MsgBox("Not saved.");
    steps.push_back("saved");
  });
  EXPECT_EQ(RunMainLoop(), 0);
  ASSERT_TRUE(test::PumpRoundTrip());
  EXPECT_EQ(steps,
            (std::vector<std::string>{"first answered", "second answered", "saved", "close", "closed"}));
  EXPECT_EQ(test::Script().Asked().size(), 3u);
  EndOnSignals({});
}

}  // namespace
}  // namespace quilm
