#pragma once
// Message boxes, input boxes, the colour and file choosers, modal windows and pop-up menus all go
// through one prompt service. They are synchronous: the caller gets the answer as the next
// statement. Questions that others raise are the exception (AskRaisedByOthers): they wait in
// one queue for the whole program and their answers come back through a callback. Tests put a
// scripted service in place of the desktop's.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quilm {

class Form;
class Menu;

enum MsgBoxStyle {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  vbDefaultButton1 = 0,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
  // Not the classic styles': a question someone else raised (an offer, an invitation, a request
  // from another user). It never takes keys typed for the chat: it opens without taking the
  // keyboard from the window the user types in, keys reach it only once the user turned to it,
  // and its buttons have no letter shortcuts. The program's windows stay usable while it waits.
  vbRaisedByOthers = 0x100000,
};
enum MsgBoxResult { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// A file chooser's settings. The filter lists pairs of description and masks, all separated by
// "|": "Pictures (*.bmp;*.jpg)|*.bmp;*.jpg|All files|*.*".
// `folder` is the folder the setting beside the chooser names ("" for none); the chooser starts
// where picker_start.h says, and keeps the pick for `purpose`.
struct FileChoice {
  std::string title;
  std::string filter;
  std::string folder;
  std::string fileName;
  std::string purpose;
};

class PromptService {
 public:
  virtual ~PromptService() = default;
  // style: buttons + icon + default button (MsgBoxStyle); returns an MsgBoxResult.
  virtual int MessageBox(const std::string& prompt, int style, const std::string& title) = 0;
  // Nothing when cancelled.
  virtual std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                           const std::string& defaultText, bool masked) = 0;
  // The chosen colour (0x00BBGGRR), nothing when cancelled.
  virtual std::optional<long> ChooseColor(long initial, Form* owner) = 0;
  // The chosen full path, empty when cancelled.
  virtual std::string ChooseFile(bool save, const FileChoice& choice, Form* owner) = 0;
  // Shows the window modally; returns when it is hidden or unloaded.
  virtual void RunModal(Form& form, Form* owner) = 0;
  // Shows one of the window's menus at the mouse; returns when it closes.
  virtual void PopupMenu(Form& form, Menu& menu) = 0;
  // Shows the question raised by others that is next in the program's queue (AskRaisedByOthers;
  // style includes vbRaisedByOthers) and returns; `answer` is called once with the answer, and
  // may be called before this returns. TakeDownRaised takes the shown one down unanswered: its
  // `answer` is not called then. By default the question is asked as a message box.
  virtual void ShowRaised(const std::string& prompt, int style, const std::string& title,
                          std::function<void(int)> answer);
  virtual void TakeDownRaised() {}
};

PromptService& Prompts();
// Puts a service in place (not owned); nullptr restores the desktop's.
void SetPrompts(PromptService* service);

// The program's own name, the default title of message and input boxes: the one the program set
// (its proper name), else its file's name.
std::string AppTitle();
void SetAppTitle(const std::string& title);

// How many prompts (boxes, choosers, modal windows) are open, one inside another. Work put off
// until the user is done with what is open now waits until the count is back where it was.
int PromptDepth();
// Counts one prompt while it lives (the platform's own use).
class PromptScope {
 public:
  PromptScope();
  ~PromptScope();
  PromptScope(const PromptScope&) = delete;
  PromptScope& operator=(const PromptScope&) = delete;
};

int MsgBox(const std::string& prompt, int style = vbOKOnly, const std::string& title = "");

// A question, or a notice, that someone else raised (an offer, an invitation, a page's local
// address, a transfer's failure): asked as a box of style vbRaisedByOthers that takes no keys
// typed for the chat, and that leaves every window usable while it waits. Returns at once. All
// such questions of the program wait in one queue, in the order asked, and one box is up at a
// time; `answered` runs when the user answers, so the answer acts when it is given, never after
// another question. When the program ends (UnloadAllForms), or `owner` is unloaded, the questions
// still waiting are answered with the choice that loses nothing (No, Cancel, OK); a question whose
// owner is deleted without an unload, or that is withdrawn, is dropped without a call. Give an
// owner whenever `answered` reaches into a window.
using RaisedQuestionId = std::uint64_t;
RaisedQuestionId AskRaisedByOthers(const std::string& prompt, int style, const std::string& title,
                                   std::function<void(int)> answered, Form* owner = nullptr);
// Takes a question down (or out of the queue) unanswered; false when it was not waiting.
bool WithdrawQuestion(RaisedQuestionId id);
// How many raised questions wait, the one shown included.
int RaisedQuestionsWaiting();
// The answer that loses nothing for a box of `style`: Cancel where there is one, No, else the
// first button's.
int AnswerThatLosesNothing(int style);
// The platform's own use: a window's questions when it is unloaded (answered) or deleted
// (dropped), and the program's end (all answered; dropped at a test's end).
void AnswerQuestionsOf(Form& owner);
void DropQuestionsOf(Form& owner);
void EndRaisedQuestions(bool answer = true);
// "" when cancelled.
std::string InputBox(const std::string& prompt, const std::string& title = "",
                     const std::string& defaultText = "");
// An input box whose text shows as bullets; "" when cancelled.
std::string PasswordBox(const std::string& prompt, const std::string& title = "");
std::optional<long> ChooseColor(long initial, Form* owner = nullptr);
std::string ChooseOpenFile(const FileChoice& choice, Form* owner = nullptr);
std::string ChooseSaveFile(const FileChoice& choice, Form* owner = nullptr);

}  // namespace quilm
