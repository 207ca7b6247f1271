// A question someone else raised, asked through the desktop's own prompts: the user goes on typing
// in his window while it waits, and may close that window; it is answered with a click.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/form.h"
#include "platform/prompts.h"
#include "platform/text_box.h"
#include "tests/support/activation.h"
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

int ShownBoxes() {
  int n = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<QMessageBox*>(top) && top->isVisible()) ++n;
  return n;
}

// The desktop's own prompts while it lives.
struct DesktopPromptsOn {
  DesktopPromptsOn() { SetPrompts(nullptr); }
  ~DesktopPromptsOn() {
    EndRaisedQuestions(false);
    SetPrompts(&test::Script());
  }
};

// A chat window with the keyboard in its input line.
struct ChatWindow {
  FormHolder<Form> form;
  TextBox* line = nullptr;
  bool Open() {
    line = new TextBox(*form);
    line->Move(0, 0, 3000, 300);
    return test::ShowActivated(*form) && test::FocusOn(*line);
  }
  ~ChatWindow() { delete line; }
};

TEST(QuestionsFromOthers, OneBoxAtATimeAndEachAnswerActsWhenGiven) {
  ChatWindow chat;
  ASSERT_TRUE(chat.Open());
  const DesktopPromptsOn desktop;
  std::vector<std::string> acted;
  AskRaisedByOthers("Open the file?", vbYesNo + vbDefaultButton2, "",
                    [&](int answer) { acted.push_back(answer == vbYes ? "open" : "keep"); });
  AskRaisedByOthers("Surf with bob?", vbYesNo + vbDefaultButton2, "",
                    [&](int answer) { acted.push_back(answer == vbYes ? "surf" : "no surf"); });
  EXPECT_EQ(RaisedQuestionsWaiting(), 2);
  QMessageBox* first = ShownBox();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ShownBoxes(), 1) << "the second lies over the first";
  EXPECT_EQ(first->text().toStdString(), "Open the file?");
  QTest::mouseClick(first->button(QMessageBox::Yes), Qt::LeftButton);
  // The answer acts now, while the second question is still open.
  EXPECT_EQ(acted, std::vector<std::string>{"open"});
  QMessageBox* second = nullptr;
  ASSERT_TRUE(test::PumpUntil([&] { return (second = ShownBox()) && second != first; }));
  EXPECT_EQ(second->text().toStdString(), "Surf with bob?");
  EXPECT_EQ(ShownBoxes(), 1);
  // Closed with its close button: the choice that loses nothing.
  second->reject();
  EXPECT_EQ(acted, (std::vector<std::string>{"open", "no surf"}));
  EXPECT_EQ(RaisedQuestionsWaiting(), 0);
  EXPECT_TRUE(test::PumpUntil([] { return ShownBoxes() == 0; }));
}

TEST(QuestionsFromOthers, AnAskerThatGoesAwayIsNeverCalledIntoFreedMemory) {
  const DesktopPromptsOn desktop;
  std::vector<std::string> calls;
  auto transfer = std::make_unique<FormHolder<Form>>();
  auto browse = std::make_unique<FormHolder<Form>>();
  AskRaisedByOthers("first", vbYesNo, "", [&](int a) { calls.push_back("first " + std::to_string(a)); });
  const RaisedQuestionId withdrawn =
      AskRaisedByOthers("withdrawn", vbYesNo, "", [&](int) { calls.push_back("withdrawn"); });
  Form* unloaded = &**transfer;
  AskRaisedByOthers(
      "of a window unloaded", vbYesNo, "",
      [&calls, unloaded](int a) {
        // Called while the window is whole, its unload under way.
        calls.push_back("unloaded " + std::to_string(a) + (unloaded->Unloaded() ? "" : " early"));
      },
      unloaded);
  AskRaisedByOthers(
      "of a window deleted", vbYesNo, "", [&](int) { calls.push_back("deleted"); }, &**browse);
  AskRaisedByOthers("last", vbOKOnly, "", [&](int a) { calls.push_back("last " + std::to_string(a)); });
  EXPECT_TRUE(WithdrawQuestion(withdrawn));
  EXPECT_FALSE(WithdrawQuestion(withdrawn));
  // Unloaded while its question waits: answered No as it goes, while the window is whole.
  transfer->Unload();
  EXPECT_EQ(calls, std::vector<std::string>{"unloaded 7"});
  // Deleted without an unload (the program's end dropping it): no call at all.
  browse.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  transfer.reset();
  EXPECT_EQ(RaisedQuestionsWaiting(), 2);
  // The program ends: what still waits gets the answer that loses nothing.
  EndRaisedQuestions();
  EXPECT_EQ(calls, (std::vector<std::string>{"unloaded 7", "first 7", "last 1"}));
  EXPECT_EQ(RaisedQuestionsWaiting(), 0);
  EXPECT_TRUE(test::PumpUntil([] { return ShownBoxes() == 0; }));
}

// Scripts answer raised questions at once, or hold one up until the test answers it (a click in
// its real box, or AnswerRaised); those behind it are asked only then.
TEST(QuestionsFromOthers, ScriptsHoldAQuestionUpAndAnswerItLater) {
  test::Script().ShowRealBoxes(true);
  test::Script().AnswerMsgBoxLater();
  test::Script().AnswerMsgBox(vbYes);
  test::Script().AnswerMsgBoxLater();
  std::vector<int> answers;
  for (int i = 0; i < 3; ++i)
    AskRaisedByOthers("question " + std::to_string(i), vbYesNo, "", [&](int a) { answers.push_back(a); });
  ASSERT_EQ(test::Script().Asked().size(), 1u);
  ASSERT_NE(test::Script().RaisedBox(), nullptr);
  QTest::mouseClick(test::Script().RaisedBox()->button(QMessageBox::Yes), Qt::LeftButton);
  EXPECT_EQ(answers, (std::vector<int>{vbYes, vbYes}));
  ASSERT_EQ(test::Script().Asked().size(), 3u);
  EXPECT_EQ(test::Script().Asked()[2].style, vbYesNo + vbRaisedByOthers);
  EXPECT_TRUE(test::Script().AnswerRaised(vbNo));
  EXPECT_FALSE(test::Script().AnswerRaised(vbNo));
  EXPECT_EQ(answers, (std::vector<int>{vbYes, vbYes, vbNo}));
  EXPECT_EQ(RaisedQuestionsWaiting(), 0);
}

// The window system activates the box as it maps it, but the machine is so loaded that the
// program gets to that activation only well after the box opened: it is still not the user
// turning to the box.
TEST(QuestionsFromOthers, ALateActivationAsTheBoxMapsTakesNoKeys) {
  ChatWindow chat;
  ASSERT_TRUE(chat.Open());
  const DesktopPromptsOn desktop;
  int answered = 0;
  AskRaisedByOthers("Tranfer failed!", vbOKOnly, "", [&](int a) { answered = a; });
  QMessageBox* box = ShownBox();
  ASSERT_NE(box, nullptr);
  // The stall of a loaded machine: the window system's activation waits in the queue meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(test::PumpUntil([&] { return box->windowHandle() && box->windowHandle()->isExposed(); }));
  ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == chat.form->Widget(); }))
      << "the activation stays with the box";
  test::TypeKeys("abc ");
  // Keys that reach the box all the same go on to the input line.
  QTest::keyClick(box, ' ');
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(chat.line->Text(), "abc  ");
  EXPECT_EQ(answered, 0);
  // Turning to it later is the user's: then it takes keys.
  box->activateWindow();
  ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == box; }));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(answered, vbOK);
}

TEST(QuestionsFromOthers, TheUserTypesOnAndClosesWindowsWhileOneWaits) {
  FormHolder<Form> chat;
  TextBox line(*chat);
  line.Move(0, 0, 3000, 300);
  ASSERT_TRUE(test::ShowActivated(*chat));
  ASSERT_TRUE(test::FocusOn(line));
  const QPointer<QWidget> window = chat->Widget();
  bool waited = false;
  QTimer::singleShot(0, [&] {
    QMessageBox* box = ShownBox();
    ASSERT_NE(box, nullptr);
    waited = true;
    ASSERT_TRUE(test::PumpUntil([&] { return box->windowHandle() && box->windowHandle()->isExposed(); }));
    ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == window; }));
    test::TypeKeys("okay");
    test::PressEnter();
    QTest::keyClick(box->defaultButton(), 'y');
    EXPECT_EQ(line.Text(), "okayy");
    EXPECT_EQ(box->clickedButton(), nullptr);
    // The window goes while the question waits: the code that asked may still be its own.
    chat.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window) << "deleted while the question waits";
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
  });
  // The desktop's prompts, for this one box.
  SetPrompts(nullptr);
  const int answer = MsgBox("Request from bob to surf the Web with you, Accept?",
                            vbYesNo + vbQuestion + vbDefaultButton2 + vbRaisedByOthers);
  SetPrompts(&test::Script());
  EXPECT_TRUE(waited);
  EXPECT_EQ(answer, vbYes);
  EXPECT_TRUE(window);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window) << "deleted once the question is answered";
}

}  // namespace
}  // namespace quilm
