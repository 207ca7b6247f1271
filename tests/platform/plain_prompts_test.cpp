// Message boxes, input boxes and tooltips show their text as it is. Text that looks like markup
// (what another user sent, often) would make the toolkit load the pictures it names from their
// files, which may be named pipes that never answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QToolTip>
#include <cstdlib>
#include <filesystem>

#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/message_box.h"
#include "platform/prompts.h"
#include "platform/qt_text.h"
#include "tests/support/pump.h"
#include "tests/support/waiting_pipe.h"

namespace quilm {
namespace {

namespace fs = std::filesystem;

class PlainPrompts : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(std::getenv("HOME")) / "plain-prompts";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PlainPrompts, MarkupNamingAPictureFileIsShownNotLoaded) {
  // Any bytes do: the toolkit's reader would wait on the pipe before it looked at them.
  test::WaitingPipe pipe(dir_ / "pipe.png", "not a picture");
  ASSERT_TRUE(pipe.Made());
  const std::string text = "<img src=\"" + (dir_ / "pipe.png").string() + "\"> come to my room";

  const std::unique_ptr<QMessageBox> box = NewMessageBox(text, vbYesNo, "Invitation", nullptr);
  box->show();
  ASSERT_TRUE(test::PumpUntil([&] { return box->isVisible(); }));
  box->adjustSize();
  const std::unique_ptr<QInputDialog> input = NewInputBox(text, "Name", "", false, nullptr);
  input->show();
  ASSERT_TRUE(test::PumpUntil([&] { return input->isVisible(); }));
  input->adjustSize();
  for (QDialog* shown : {static_cast<QDialog*>(box.get()), static_cast<QDialog*>(input.get())}) {
    bool found = false;
    for (const QLabel* label : shown->findChildren<QLabel*>())
      if (FromQString(label->text()) == text) found = label->textFormat() == Qt::PlainText;
    EXPECT_TRUE(found) << shown->windowTitle().toStdString();
  }
  box->reject();
  input->reject();

  // The tooltip shows when the pointer rests on the control, as the toolkit raises it.
  FormHolder<Form> form;
  CommandButton button(*form);
  button.setToolTipText(text);
  EXPECT_EQ(button.ToolTipText(), text);
  form->Show();
  ASSERT_TRUE(test::PumpUntil([&] { return button.Widget()->isVisible(); }));
  QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), button.Widget()->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(button.Widget(), &hover);
  ASSERT_TRUE(test::PumpUntil([] { return QToolTip::isVisible(); }));
  QLabel* tip = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->inherits("QTipLabel")) tip = static_cast<QLabel*>(top);
  ASSERT_NE(tip, nullptr);
  tip->adjustSize();
  QToolTip::hideText();
  button.setToolTipText("plain words");
  EXPECT_EQ(button.Widget()->toolTip(), "plain words") << "a plain tip goes to the toolkit as it is";
  EXPECT_EQ(button.ToolTipText(), "plain words");

  EXPECT_FALSE(pipe.Opened());
}

}  // namespace
}  // namespace quilm
