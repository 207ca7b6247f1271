/*
 * Implements the prompt service for tests: each prompt records what was asked and takes the next
 * queued answer through Take, and the test fails when the queue is empty or the next answer is of
 * another kind. Message, input and colour prompts can also show a real Qt box through ShowRealBox.
 * That box is activated, handed to the inspector, rejected, and activation goes back to the window
 * that had it. A question raised by others and answered later waits in raisedAnswer_ (and
 * raisedBox_, with real boxes) until AnswerRaised, a click or TakeDownRaised. A GoogleTest
 * listener resets and installs the prompts before each test and checks for leftovers after it.
 */
#include "tests/support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/form.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/placement.h"
#include "platform/qt_text.h"
#include "tests/support/activation.h"
#include "tests/support/pump.h"
#include "tests/support/user.h"

namespace quilm::test {

namespace {

// For failure messages, for example msgbox "Save?" titled "Quit"; the title part is left out when
// the title is empty.
std::string Describe(const PromptRecord& r) {
  return r.kind + " \"" + r.prompt + "\"" + (r.title.empty() ? "" : " titled \"" + r.title + "\"");
}

// The answer a prompt gets when nobody scripted it: the harmless way out.
int UnscriptedMsgBoxResult(int style) {
  return AnswerThatLosesNothing(style);
}

}  // namespace

void ScriptedPrompts::AnswerMsgBox(int result) {
  Answer a;
  a.kind = "msgbox";
  a.result = result;
  answers_.push_back(std::move(a));
}
void ScriptedPrompts::AnswerMsgBox(int result, std::function<void()> whileOpen) {
  Answer a;
  a.kind = "msgbox";
  a.result = result;
  a.whileOpen = std::move(whileOpen);
  answers_.push_back(std::move(a));
}
void ScriptedPrompts::AnswerMsgBoxWithEnter() {
  Answer a;
  a.kind = "msgbox";
  a.enter = true;
  answers_.push_back(std::move(a));
}
void ScriptedPrompts::AnswerMsgBoxLater() {
  Answer a;
  a.kind = "msgbox";
  a.later = true;
  answers_.push_back(std::move(a));
}
// The callback is cleared before it runs and the box's finished connection is cut, so the box
// cannot deliver a second answer of its own.
bool ScriptedPrompts::AnswerRaised(int result) {
  if (!raisedAnswer_) return false;
  const std::function<void(int)> answer = std::exchange(raisedAnswer_, nullptr);
  if (QMessageBox* box = raisedBox_) {
    raisedBox_ = nullptr;
    QObject::disconnect(box, &QDialog::finished, nullptr, nullptr);
    box->hide();
    box->deleteLater();
  }
  answer(result);
  return true;
}
void ScriptedPrompts::AnswerInput(std::optional<std::string> text) {
  Answer a;
  a.kind = "input";
  a.text = std::move(text);
  answers_.push_back(std::move(a));
}
void ScriptedPrompts::AnswerColor(std::optional<long> color) {
  Answer a;
  a.kind = "color";
  a.color = color;
  answers_.push_back(std::move(a));
}
void ScriptedPrompts::AnswerFile(std::string path) {
  Answer a;
  a.kind = "file";
  a.text = std::move(path);
  answers_.push_back(std::move(a));
}
void ScriptedPrompts::AnswerModal(std::function<void(Form&)> act) {
  Answer a;
  a.kind = "modal";
  a.modal = std::move(act);
  answers_.push_back(std::move(a));
}
void ScriptedPrompts::AnswerPopup(std::function<void(Menu&)> act) {
  Answer a;
  a.kind = "popup";
  a.popup = std::move(act);
  answers_.push_back(std::move(a));
}

// Put at the front of the queue, so it meets the next prompt even when other answers are queued
// already.
void ScriptedPrompts::AnswerPopupFirst(std::function<void(Menu&)> act) {
  Answer a;
  a.kind = "popup";
  a.popup = std::move(act);
  answers_.insert(answers_.begin(), std::move(a));
}

// Also takes down a held raised question and its box, so neither carries into the next test.
void ScriptedPrompts::Reset() {
  TakeDownRaised();
  asked_.clear();
  answers_.clear();
  realBoxes_ = false;
  activateLater_ = false;
  handBackTo_ = nullptr;
  inspect_ = nullptr;
}

// Replaces any inspector the test set; each box adds the text of the button Enter chose.
void ScriptedPrompts::PressEnterInRealBoxes(std::vector<std::string>& pressed) {
  ShowRealBoxes(true);
  InspectRealBoxes([&pressed](QDialog& box) {
    auto& message = static_cast<QMessageBox&>(box);
    QTest::keyClick(&message, Qt::Key_Return);
    const QMessageBox::StandardButton button = message.standardButton(message.clickedButton());
    pressed.push_back(button == QMessageBox::No ? "No" : button == QMessageBox::Yes ? "Yes" : "?");
  });
}

void ScriptedPrompts::ShowRealBox(const std::string& kind, const std::string& prompt, int style,
                                  const std::string& title) {
  if (!realBoxes_) return;
  // The window active now; when there is none and activation is handed back later, the window an
  // earlier box has still to hand it back to.
  QPointer<QWidget> before = QApplication::activeWindow();
  if (!before && activateLater_) before = handBackTo_;
  // Over the window the desktop's boxes open over.
  QWidget* parent = DialogParent(nullptr);
  std::unique_ptr<QDialog> box;
  if (kind == "input") {
    box = NewInputBox(prompt, title, "", false, parent);
  } else if (kind == "color") {
    box = std::make_unique<QColorDialog>(parent);
  } else {
    box = NewMessageBox(prompt, style, title, parent);
  }
  // As the desktop's prompts wait for a box raised by others: the windows stay usable, and one
  // closed meanwhile is deleted after the box.
  std::optional<KeepUnloadedForms> keep;
  // A box raised by others is not waited on for activation; any other box must become the active
  // window within PumpUntil's limit, or the expectation fails.
  if (kind == "msgbox" && (style & vbRaisedByOthers)) {
    keep.emplace();
    // Shown as the desktop's prompts show it; whether it takes the keyboard is the test's to see.
    ShowRaisedByOthers(static_cast<QMessageBox&>(*box));
  } else {
    box->show();
    box->activateWindow();
    EXPECT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == box.get(); })) << kind << " box";
  }
  if (inspect_) inspect_(*box);
  // Every real box is closed by reject: the scripted answer, not the box, decides what the program
  // gets.
  box->reject();
  // A window closed while the box was up is not made active again.
  if (before && !before->isVisible()) before = nullptr;
  if (before && activateLater_) {
    handBackTo_ = before;
    // Queued with `before` as its context, so the call is dropped if that window is destroyed
    // first.
    QTimer::singleShot(0, before, [before] { before->activateWindow(); });
  } else if (before) {
    before->activateWindow();
    // The `!before` test ends the wait if the window is destroyed while events are pumped.
    EXPECT_TRUE(PumpUntil([&] { return !before || QApplication::activeWindow() == before; }));
  }
}

int ScriptedPrompts::PressEnterInRealBox(const std::string& prompt, int style, const std::string& title) {
  // The two arrays run in parallel: the button Enter chose gives the result at the same index, so
  // Yes at index 5 gives vbYes. No match leaves 0.
  const QMessageBox::StandardButton buttons[] = {QMessageBox::Ok,    QMessageBox::Cancel, QMessageBox::Abort,
                                                 QMessageBox::Retry, QMessageBox::Ignore, QMessageBox::Yes,
                                                 QMessageBox::No};
  const int results[] = {vbOK, vbCancel, vbAbort, vbRetry, vbIgnore, vbYes, vbNo};
  int result = 0;
  // Real boxes and an Enter-pressing inspector are swapped in for this one box only, then
  // restored, so the test's own settings survive.
  const bool realBoxes = std::exchange(realBoxes_, true);
  auto inspect = std::exchange(inspect_, [&](QDialog& box) {
    auto& message = static_cast<QMessageBox&>(box);
    QTest::keyClick(&message, Qt::Key_Return);
    const QMessageBox::StandardButton pressed = message.standardButton(message.clickedButton());
    for (std::size_t i = 0; i < std::size(buttons); ++i)
      if (buttons[i] == pressed) result = results[i];
  });
  ShowRealBox("msgbox", prompt, style, title);
  inspect_ = std::move(inspect);
  realBoxes_ = realBoxes;
  EXPECT_NE(result, 0) << "Enter chose no button in \"" << prompt << "\"";
  return result;
}

std::optional<ScriptedPrompts::Answer> ScriptedPrompts::Take(const PromptRecord& record,
                                                             const std::string& kind) {
  // Every prompt is recorded, answered or not, so Asked lists unscripted prompts too.
  asked_.push_back(record);
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected prompt: " << Describe(record);
    return std::nullopt;
  }
  // On a kind mismatch the answer stays queued, so it also counts as pending when the test ends.
  if (answers_.front().kind != kind) {
    ADD_FAILURE() << "prompt " << Describe(record) << " met a scripted " << answers_.front().kind
                  << " answer";
    return std::nullopt;
  }
  Answer a = std::move(answers_.front());
  answers_.erase(answers_.begin());
  return a;
}

void ScriptedPrompts::ShowRaised(const std::string& prompt, int style, const std::string& title,
                                 std::function<void(int)> answer) {
  auto a = Take({"msgbox", prompt, title, style, "", ""}, "msgbox");
  if (!a) {
    // With no fitting answer, the question is answered at once with the result that loses nothing.
    answer(UnscriptedMsgBoxResult(style));
    return;
  }
  // Held: the callback waits in raisedAnswer_, and without real boxes only AnswerRaised or
  // TakeDownRaised ends the wait.
  if (a->later) {
    raisedAnswer_ = std::move(answer);
    if (!realBoxes_) return;
    // Shown as the desktop shows it; a click in it answers.
    std::vector<MessageBoxChoice> choices;
    // Taken out of the unique_ptr: the box deletes itself once finished, or AnswerRaised or
    // TakeDownRaised disposes of it.
    QMessageBox* box = NewMessageBox(prompt, style, title, DialogParent(nullptr), &choices).release();
    raisedBox_ = box;
    // `choices` is copied into the handler. Closing with no button clicked, or with a button not
    // among the choices, gives the result that loses nothing.
    QObject::connect(box, &QDialog::finished, box, [this, box, choices, style] {
      int result = AnswerThatLosesNothing(style);
      for (const auto& c : choices)
        if (box->clickedButton() && box->clickedButton() == box->button(c.button)) result = c.result;
      raisedBox_ = nullptr;
      box->deleteLater();
      // The exchange empties raisedAnswer_ before the call, so the callback runs at most once.
      if (auto answer = std::exchange(raisedAnswer_, nullptr)) answer(result);
    });
    ShowRaisedByOthers(*box);
    if (inspect_) inspect_(*box);
    return;
  }
  // Any other answer is used at once, through the same path as a box that waits for its answer.
  answer(MessageBox(prompt, style, title, std::move(a)));
}

void ScriptedPrompts::TakeDownRaised() {
  raisedAnswer_ = nullptr;
  if (QMessageBox* box = raisedBox_) {
    raisedBox_ = nullptr;
    // raisedAnswer_ is cleared first, so the held question is dropped, never answered; the
    // finished handler is cut before the box is deleted.
    QObject::disconnect(box, &QDialog::finished, nullptr, nullptr);
    box->hide();
    delete box;
  }
}

int ScriptedPrompts::MessageBox(const std::string& prompt, int style, const std::string& title) {
  auto a = Take({"msgbox", prompt, title, style, "", ""}, "msgbox");
  // The answer is used up all the same, and the result that loses nothing is returned.
  if (a && a->later) {
    ADD_FAILURE() << "a box that waits for its answer met an answer given later: " << prompt;
    return UnscriptedMsgBoxResult(style);
  }
  return MessageBox(prompt, style, title, std::move(a));
}

int ScriptedPrompts::MessageBox(const std::string& prompt, int style, const std::string& title,
                                std::optional<Answer> a) {
  // Enter gives the result of the button Enter chose instead of the scripted one. Otherwise the
  // real box (when real boxes are on) is shown and closed before whileOpen runs.
  if (a && a->enter) return PressEnterInRealBox(prompt, style, title);
  if (a) ShowRealBox("msgbox", prompt, style, title);
  if (a && a->whileOpen) a->whileOpen();
  return a ? a->result : UnscriptedMsgBoxResult(style);
}

std::optional<std::string> ScriptedPrompts::Input(const std::string& prompt, const std::string& title,
                                                  const std::string& defaultText, bool masked) {
  // A masked input is recorded as "password", but it still needs an "input" answer.
  auto a = Take({masked ? "password" : "input", prompt, title, 0, defaultText, ""}, "input");
  if (a) ShowRealBox("input", prompt, 0, title);
  return a ? a->text : std::nullopt;
}

std::optional<long> ScriptedPrompts::ChooseColor(long initial, Form*) {
  // The initial colour is recorded in the style field.
  auto a = Take({"color", "", "", static_cast<int>(initial), "", ""}, "color");
  if (a) ShowRealBox("color", "");
  return a ? a->color : std::nullopt;
}

std::string ScriptedPrompts::ChooseFile(bool save, const FileChoice& choice, Form*) {
  auto a =
      Take({save ? "save" : "open", choice.filter, choice.title, 0, choice.fileName, choice.folder}, "file");
  // No real box is shown here. A missing answer, or one without text, gives an empty path, which
  // is the cancelled value.
  return a && a->text ? *a->text : std::string();
}

void ScriptedPrompts::RunModal(Form& form, Form*) {
  auto a = Take({"modal", form.Caption(), "", 0, "", ""}, "modal");
  // With no fitting answer, the window is hidden as if it had been closed at once.
  if (!a) {
    form.Hide();
    return;
  }
  // As the real modal loop: a window shown already is hidden first, then shown and activated, so
  // that its Activate comes from the toolkit before the script acts in it.
  if (form.Visible()) form.Hide();
  if (!ShowActivated(form)) ADD_FAILURE() << "modal window \"" << form.Caption() << "\" was never activated";
  if (a->modal) a->modal(form);
  if (!form.Unloaded() && form.Visible()) {
    ADD_FAILURE() << "modal window \"" << form.Caption() << "\" was left open by its script";
    form.Hide();
  }
}

void ScriptedPrompts::PopupMenu(Form&, Menu& menu) {
  auto a = Take({"popup", menu.Caption(), "", 0, "", ""}, "popup");
  if (!a) return;
  // Opening the menu raises its Click first, as the real pop-up does.
  if (menu.onClick) menu.onClick();
  // Set only while the script runs, for PopupOpen.
  popupOpen_ = &menu;
  if (a->popup) a->popup(menu);
  popupOpen_ = nullptr;
}

namespace {

// The listener's prompts while tests run; while it is null, Script falls back to its instance for
// use outside a test.
ScriptedPrompts* g_current = nullptr;

class PromptChecker : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    // Each test starts with all buttons released, an empty script, and these prompts installed as
    // the service.
    ReleaseAllButtons();
    prompts_.Reset();
    g_current = &prompts_;
    SetPrompts(&prompts_);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (prompts_.Pending() != 0)
      ADD_FAILURE() << prompts_.Pending() << " scripted answer(s) were never asked for";
    if (RaisedQuestionsWaiting() != 0)
      ADD_FAILURE() << RaisedQuestionsWaiting() << " question(s) raised by others were left waiting";
    // Their askers may be gone with the test: dropped, not answered.
    EndRaisedQuestions(false);
    prompts_.Reset();
  }

 private:
  ScriptedPrompts prompts_;
};

}  // namespace

ScriptedPrompts& Script() {
  static ScriptedPrompts outside;  // outside a test run (a test's static set-up)
  return g_current ? *g_current : outside;
}

void InstallPromptChecker() {
  // Guards against adding a second listener, which would check every test twice.
  static bool installed = false;
  if (installed) return;
  installed = true;
  ::testing::UnitTest::GetInstance()->listeners().Append(new PromptChecker);
}

}  // namespace quilm::test
