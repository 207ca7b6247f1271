#pragma once
// Scripted answers for every prompt a window may raise: message and input boxes, the colour and
// file choosers, modal windows and pop-up menus. The test main installs one for every test; a
// prompt that the test did not script fails the test, and so does an answer left unused.
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/prompts.h"

class QDialog;

namespace quilm::test {

struct PromptRecord {
  std::string kind;  // "msgbox", "input", "password", "color", "open", "save", "modal", "popup"
  std::string prompt;
  std::string title;
  int style = 0;
  std::string defaultText;
  std::string folder;  // a file chooser's start folder
};

class ScriptedPrompts : public PromptService {
 public:
  // Answers are used in the order given; each must meet a prompt of its kind.
  void AnswerMsgBox(int result);
  // Runs `whileOpen` while the box is open (the program waits in it), then answers `result`.
  void AnswerMsgBox(int result, std::function<void()> whileOpen);
  // The box shown as the toolkit's own and answered by an Enter pressed in it: the program gets
  // the answer of the button the key chose (its default button).
  void AnswerMsgBoxWithEnter();
  // A question raised by others (AskRaisedByOthers) that stays up, unanswered, until the test
  // answers it with AnswerRaised, or, with real boxes on, with a click in RaisedBox. A message
  // box asked any other way cannot take this answer.
  void AnswerMsgBoxLater();
  // Answers the raised question held up now; false when none is.
  bool AnswerRaised(int result);
  // The held raised question's real box (real boxes on), or nullptr.
  QMessageBox* RaisedBox() const { return raisedBox_; }
  // Whether a held raised question is up.
  bool RaisedUp() const { return static_cast<bool>(raisedAnswer_); }
  void AnswerInput(std::optional<std::string> text);  // nothing: cancelled
  void AnswerColor(std::optional<long> color);        // nothing: cancelled
  void AnswerFile(std::string path);                  // "": cancelled
  // Acts on the window while it is shown modally (press its buttons, fill its boxes); the
  // window is the active one by then, its Activate raised by the toolkit, and must be hidden or
  // unloaded when the action returns.
  void AnswerModal(std::function<void(Form&)> act);
  // Acts on the menu while it pops up (choose an item with Click, or nothing to dismiss it).
  void AnswerPopup(std::function<void(Menu&)> act);
  // The same, for the pop-up that comes before any prompt scripted already (the menu in which the
  // user chooses what then asks them).
  void AnswerPopupFirst(std::function<void(Menu&)> act);

  // With real boxes on, every scripted message box, input box and colour dialog is also shown as
  // the toolkit's own box: it is activated (a box raised by others is shown as the desktop's
  // prompts show it, without being activated), then closed, and the window that was active before
  // is activated again, as a window manager does. Windows meet the focus and activation events a
  // box brings, and a handler that those events run again asks again. Off after each test.
  void ShowRealBoxes(bool on) { realBoxes_ = on; }
  // With real boxes: the window that was active before a box is activated again only after the
  // program has had the box's answer, at the pace of a window manager, not at once. The program
  // then goes on with no window of its own active and no control focused. Off after each test.
  void ActivateBackLater(bool on) { activateLater_ = on; }
  // Called with each real box while it is shown, before it closes.
  void InspectRealBoxes(std::function<void(QDialog&)> inspect) { inspect_ = std::move(inspect); }
  // Real boxes on, each pressed with Enter as it comes up (the user typing on as it opens, the
  // box handed the keyboard): `pressed` gets the button the key chose in each, "No", "Yes", else
  // "?" (none).
  void PressEnterInRealBoxes(std::vector<std::string>& pressed);

  // The pop-up menu shown while its script runs (its Click raised already), or nullptr.
  Menu* PopupOpen() const { return popupOpen_; }

  const std::vector<PromptRecord>& Asked() const { return asked_; }
  std::size_t Pending() const { return answers_.size(); }
  void Reset();

  int MessageBox(const std::string& prompt, int style, const std::string& title) override;
  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText, bool masked) override;
  std::optional<long> ChooseColor(long initial, Form* owner) override;
  std::string ChooseFile(bool save, const FileChoice& choice, Form* owner) override;
  void RunModal(Form& form, Form* owner) override;
  void PopupMenu(Form& form, Menu& menu) override;
  void ShowRaised(const std::string& prompt, int style, const std::string& title,
                  std::function<void(int)> answer) override;
  void TakeDownRaised() override;

 private:
  struct Answer {
    std::string kind;
    int result = 0;
    std::optional<std::string> text;
    std::optional<long> color;
    std::function<void(Form&)> modal;
    std::function<void(Menu&)> popup;
    std::function<void()> whileOpen;
    bool enter = false;
    bool later = false;
  };
  int MessageBox(const std::string& prompt, int style, const std::string& title, std::optional<Answer> a);
  // The next answer when it is of `kind`; a failure otherwise.
  std::optional<Answer> Take(const PromptRecord& record, const std::string& kind);
  void ShowRealBox(const std::string& kind, const std::string& prompt, int style = 0,
                   const std::string& title = "");
  int PressEnterInRealBox(const std::string& prompt, int style, const std::string& title);
  std::vector<PromptRecord> asked_;
  std::vector<Answer> answers_;
  bool realBoxes_ = false;
  bool activateLater_ = false;
  // The window the last box handed the activation back to later: the one a box shown before that
  // hand-back has come hands it back to as well.
  QPointer<QWidget> handBackTo_;
  Menu* popupOpen_ = nullptr;
  std::function<void(QDialog&)> inspect_;
  std::function<void(int)> raisedAnswer_;
  QPointer<QMessageBox> raisedBox_;
};

// The scripted prompts of the running test.
ScriptedPrompts& Script();

// Registers the per-test installation and check with GoogleTest (the test main calls it).
void InstallPromptChecker();

}  // namespace quilm::test
