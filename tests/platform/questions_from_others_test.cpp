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
