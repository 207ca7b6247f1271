// Focus, activation and a list's Click as the toolkit's real events raise them: a real message
// box, input box and colour dialog shown and closed, the program left for another and entered
// again, a second window activated, a mouse click on the selected item of a list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/list_box.h"
#include "platform/text_box.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"

namespace quilm {
namespace {

using Log = std::vector<std::string>;

// A window with two text boxes and a list, whose events all go into one log.
class Logged : public Form {
 public:
  Logged(std::string name, Log& log) {
    setCaption(name);
    Move(0, 0, 4500, 3000);
    One.Move(120, 120, 1500, 300);
    Two.Move(120, 600, 1500, 300);
    Names.Move(1800, 120, 1500, 1500);
    for (const char* item : {"ann", "bob", "cid"}) Names.AddItem(item);
    onActivate = [&log, name] { log.push_back(name + " Activate"); };
    onDeactivate = [&log, name] { log.push_back(name + " Deactivate"); };
    const std::pair<Control*, std::string> controls[] = {{&One, ".One"}, {&Two, ".Two"}, {&Names, ".Names"}};
    for (const auto& [control, part] : controls) {
      const std::string who = name + part;
      control->onGotFocus = [&log, who] { log.push_back(who + " GotFocus"); };
      control->onLostFocus = [&log, who] { log.push_back(who + " LostFocus"); };
    }
    Names.onClick = [&log, name] { log.push_back(name + ".Names Click"); };
  }
  TextBox One{*this};
  TextBox Two{*this};
  ListBox Names{*this};
};

class FocusEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = std::make_unique<Logged>("A", log_);
    b_ = std::make_unique<Logged>("B", log_);
    ShowWith(*a_, a_->One);
    log_.clear();
  }
  void TearDown() override {
    // The windows go before the next test makes its own.
    for (auto* form : {a_.get(), b_.get()}) form->Hide();
    test::PumpPosted();
  }
  // Shows the window active with the focus on `control`.
  // The window system is asked to activate the window, as a window manager does on a click.
  static void Activate(QWidget* window) { window->windowHandle()->requestActivate(); }
  static void ShowWith(Logged& form, Control& control) {
    form.Show();
    Activate(form.Widget());
    ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == form.Widget(); }));
    control.SetFocus();
    ASSERT_TRUE(test::PumpUntil([&] { return control.HasFocus(); }));
  }
  static void BackTo(Logged& form, Control& focused) {
    Activate(form.Widget());
    ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == form.Widget(); }));
    ASSERT_TRUE(test::PumpUntil([&] { return focused.HasFocus(); }));
  }

  Log log_;
  std::unique_ptr<Logged> a_, b_;
};

// The program's own boxes come and go without an event: the window and its control keep the
// activation and the focus as the program sees them.
TEST_F(FocusEvents, ABoxShownAndClosedRaisesNothing) {
  const struct {
    const char* kind;
    std::function<QDialog*(QWidget*)> make;
  } boxes[] = {
      {"message box",
       [](QWidget* p) { return new QMessageBox(QMessageBox::Warning, "t", "Sure?", QMessageBox::Ok, p); }},
      {"input box", [](QWidget* p) { return new QInputDialog(p); }},
      {"colour dialog", [](QWidget* p) { return new QColorDialog(p); }},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.kind);
    std::unique_ptr<QDialog> box(b.make(a_->Widget()));
    box->show();
    Activate(box.get());
    ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == box.get(); }));
    ASSERT_FALSE(a_->One.HasFocus());  // the toolkit did take the focus away
    box->reject();
    BackTo(*a_, a_->One);
    EXPECT_EQ(log_, Log{});
  }
  // The events themselves still come when the focus really moves.
  a_->Two.SetFocus();
  ASSERT_TRUE(test::PumpUntil([&] { return a_->Two.HasFocus(); }));
  EXPECT_EQ(log_, (Log{"A.One LostFocus", "A.Two GotFocus"}));
}

// Another program taking the activation and giving it back raises nothing either. A window that
// is no widget stands for the other program's: the program has no active window while it is.
TEST_F(FocusEvents, AnotherProgramAndBackRaisesNothing) {
  QWindow other;
  other.resize(100, 100);
  other.show();
  other.requestActivate();
  ASSERT_TRUE(test::PumpUntil([&] { return QGuiApplication::focusWindow() == &other; }));
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  ASSERT_FALSE(a_->One.HasFocus());
  BackTo(*a_, a_->One);
  EXPECT_EQ(log_, Log{});
}

// Moving between the program's windows deactivates one and activates the other, and moves the
// focus from the one's control to the other's; back again likewise.
TEST_F(FocusEvents, AnotherWindowOfTheProgramRaisesBoth) {
  ShowWith(*b_, b_->One);
  EXPECT_EQ(log_, (Log{"A Deactivate", "B Activate", "A.One LostFocus", "B.One GotFocus"}));
  log_.clear();
  BackTo(*a_, a_->One);
  EXPECT_EQ(log_, (Log{"B Deactivate", "A Activate", "B.One LostFocus", "A.One GotFocus"}));
  // A box over the second window, seen from the first: nothing.
  log_.clear();
  QMessageBox box(QMessageBox::NoIcon, "t", "x", QMessageBox::Ok, a_->Widget());
  box.show();
  Activate(&box);
  ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == &box; }));
  box.reject();
  BackTo(*a_, a_->One);
  EXPECT_EQ(log_, Log{});
}

// A control losing the focus can tell whether it went to another control of its window or to
// another window, and whether a mouse press moved it.
TEST_F(FocusEvents, ALostFocusTellsWhereTheFocusWentAndHow) {
  std::vector<std::pair<bool, bool>> seen;  // on the window still, moved by the mouse
  a_->One.onLostFocus = [this, &seen] { seen.emplace_back(a_->HoldsFocus(), FocusMovedByMouse()); };
  a_->Two.onGotFocus = [&seen] { seen.emplace_back(true, FocusMovedByMouse()); };
  QTest::mouseClick(a_->Two.Widget(), Qt::LeftButton);
  ASSERT_TRUE(test::PumpUntil([&] { return a_->Two.HasFocus(); }));
  a_->One.SetFocus();
  ASSERT_TRUE(test::PumpUntil([&] { return a_->One.HasFocus(); }));
  QTest::keyClick(a_->One.Widget(), Qt::Key_Tab);
  ASSERT_TRUE(test::PumpUntil([&] { return a_->Two.HasFocus(); }));
  a_->One.SetFocus();
  ASSERT_TRUE(test::PumpUntil([&] { return a_->One.HasFocus(); }));
  ShowWith(*b_, b_->One);
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{
                      {true, true}, {true, true}, {true, false}, {true, false}, {false, false}}));
  EXPECT_FALSE(FocusMovedByMouse()) << "only while the handlers run";
  EXPECT_TRUE(b_->HoldsFocus());
  EXPECT_FALSE(a_->HoldsFocus());
}

// A window hidden and shown again is activated again.
TEST_F(FocusEvents, AWindowShownAgainIsActivatedAgain) {
  a_->Hide();
  // The desktop gives the activation to something else meanwhile.
  QWindow desktop;
  desktop.show();
  desktop.requestActivate();
  ASSERT_TRUE(test::PumpUntil([&] { return QGuiApplication::focusWindow() == &desktop; }));
  ShowWith(*a_, a_->One);
  EXPECT_EQ(log_, (Log{"A Deactivate", "A Activate"}));
}

// A click on an item raises Click, also on the item that is selected already; a click that
// selects raises one Click, not two.
TEST_F(FocusEvents, AListClicksOnEveryClickOnAnItem) {
  auto* list = static_cast<QListWidget*>(a_->Names.Widget());
  const auto clickOn = [&](int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  };
  clickOn(1);
  EXPECT_EQ(a_->Names.ListIndex(), 1);
  clickOn(1);
  clickOn(1);
  clickOn(2);
  Log clicks;
  for (const std::string& e : log_)
    if (e.find("Click") != std::string::npos) clicks.push_back(e);
  EXPECT_EQ(clicks, Log(4, "A.Names Click"));
  EXPECT_EQ(a_->Names.ListIndex(), 2);
}

}  // namespace
}  // namespace quilm
