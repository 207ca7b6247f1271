/*
 * Carries every prompt through one service, by default the desktop's Qt dialogs, each of which is
 * skipped and answered as if closed once EndAsked reports the program is ending. MsgBox, InputBox,
 * PasswordBox, ChooseColor and the file choosers count themselves in PromptDepth through a
 * PromptScope while they run. Questions raised by others wait in one queue of their own. ShowNext
 * moves the front of the queue into `shown` and hands it to the service's ShowRaised with a
 * callback into Answer, which clears `shown`, runs the caller's callback and shows the next one.
 * TakeOut removes matching questions, taking down the shown box, and either answers them with
 * AnswerThatLosesNothing or drops them.
 */
#include "platform/prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "platform/colors.h"
#include "platform/end_signals.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/picker_start.h"
#include "platform/placement.h"
#include "platform/qt_text.h"

namespace quilm {

namespace {

// A box raised by others leaves the program's windows usable: the user may go on typing, and
// close windows, while it waits (the windows are deleted once it is answered).
void WaitForAnswer(QMessageBox& box) {
  const KeepUnloadedForms keep;
  // The loop ends when the box emits finished, whichever way it was closed.
  QEventLoop loop;
  QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
  ShowRaisedByOthers(box);
  loop.exec(QEventLoop::DialogExec);
}

// The desktop's own dialogs. A program the desktop ends while it starts asks nothing more: each
// dialog answers as if it had been closed at once.
class DesktopPrompts : public PromptService {
 public:
  int MessageBox(const std::string& prompt, int style, const std::string& title) override {
    std::vector<MessageBoxChoice> choices;
    const std::unique_ptr<QMessageBox> shown =
        NewMessageBox(prompt, style, title, DialogParent(nullptr), &choices);
    QMessageBox& box = *shown;
    // When the program is ending, the box is never shown, so clickedButton is null and the
    // fallbacks below choose the answer.
    if (EndAsked()) {
    } else if (style & vbRaisedByOthers) {
      WaitForAnswer(box);
    } else {
      box.exec();
    }
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& c : choices)
      if (clicked == box.button(c.button)) return c.result;
    // Closed without a button: Cancel where there is one, else the only answer; someone else's
    // question left unanswered (the program ends while it waits) is a No.
    for (const auto& c : choices)
      if (c.result == vbCancel || (c.result == vbNo && (style & vbRaisedByOthers))) return c.result;
    // Reached only when there is neither a Cancel nor a raised question's No: for vbYesNo without
    // vbRaisedByOthers, closing without a button gives the first choice.
    return choices.front().result;
  }

  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText, bool masked) override {
    const std::unique_ptr<QInputDialog> box =
        NewInputBox(prompt, title, defaultText, masked, DialogParent(nullptr));
    // EndAsked is tested first, so an ending program never shows the dialog.
    if (EndAsked() || box->exec() != QDialog::Accepted) return std::nullopt;
    return FromQString(box->textValue());
  }

  std::optional<long> ChooseColor(long initial, Form* owner) override {
    if (EndAsked()) return std::nullopt;
    const QColor c = QColorDialog::getColor(ToQColor(initial), DialogParent(owner));
    // QColorDialog::getColor returns an invalid colour when the user cancels.
    if (!c.isValid()) return std::nullopt;
    return FromQColor(c);
  }

  std::string ChooseFile(bool save, const FileChoice& choice, Form* owner) override {
    if (EndAsked()) return {};
    // "desc|masks|desc|masks" becomes Qt's "desc (masks);;desc (masks)".
    QStringList filters;
    const auto parts = Split(choice.filter, "|");
    // Parts are taken in pairs, and an odd last part is ignored: "Pictures|*.bmp;*.jpg|All|*.*"
    // becomes "Pictures (*.bmp *.jpg);;All (*.*)".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
      QString masks = ToQString(parts[i + 1]);
      masks.replace(';', ' ');
      filters << ToQString(parts[i]) + " (" + masks + ")";
    }
    QString start = ToQString(choice.folder);
    // The chooser starts at "folder/fileName", or at just one of them when the other is empty.
    if (!choice.fileName.empty())
      start = start.isEmpty() ? ToQString(choice.fileName) : start + "/" + ToQString(choice.fileName);
    const QString path = save ? QFileDialog::getSaveFileName(DialogParent(owner), ToQString(choice.title),
                                                             start, filters.join(";;"))
                              : QFileDialog::getOpenFileName(DialogParent(owner), ToQString(choice.title),
                                                             start, filters.join(";;"));
    // A name the program cannot write would be read, or written, under another name.
    const std::optional<std::string> chosen = FromQStringExact(path);
    if (!chosen) {
      // After the warning the result is empty, the same as a cancel.
      MessageBox(UnusableNameMessage(path.toStdString()), vbOKOnly + vbExclamation, AppTitle());
      return {};
    }
    return *chosen;
  }

  void RunModal(Form& form, Form* owner) override {
    if (!EndAsked()) form.RunModalLoop(owner);
  }

  void PopupMenu(Form&, Menu& menu) override {
    if (QMenu* m = menu.SubMenu(); m && !EndAsked()) m->exec(QCursor::pos());
  }

  void ShowRaised(const std::string& prompt, int style, const std::string& title,
                  std::function<void(int)> answer) override {
    // The vector is shared with the finished handler, so it stays alive as long as the box's
    // connection does.
    auto choices = std::make_shared<std::vector<MessageBoxChoice>>();
    // The box is released from the unique_ptr here; it is deleted by deleteLater, either once it
    // is answered or in TakeDownRaised.
    QMessageBox* box = NewMessageBox(prompt, style, title, DialogParent(nullptr), choices.get()).release();
    raised_ = box;
    QObject::connect(box, &QDialog::finished, box, [this, box, choices, style, answer = std::move(answer)] {
      // With no button clicked, the answer that loses nothing stands.
      int result = AnswerThatLosesNothing(style);
      for (const auto& c : *choices)
        if (box->clickedButton() && box->clickedButton() == box->button(c.button)) result = c.result;
      // The box is done with once its signal returns; the answer may raise the next one.
      raised_ = nullptr;
      // deleteLater rather than delete, because the box is still emitting finished.
      box->deleteLater();
      answer(result);
    });
    ShowRaisedByOthers(*box);
  }

  void TakeDownRaised() override {
    if (QMessageBox* box = raised_) {
      raised_ = nullptr;
      // Disconnected before hide, so that closing the box cannot reach the handler and its
      // `answer` is never called.
      QObject::disconnect(box, &QDialog::finished, nullptr, nullptr);
      box->hide();
      box->deleteLater();
    }
  }

 private:
  QPointer<QMessageBox> raised_;
};

PromptService* g_override = nullptr;

}  // namespace

PromptService& Prompts() {
  static DesktopPrompts desktop;
  // The desktop service is built on first use; an override, if one is set, takes its place without
  // owning it.
  return g_override ? *g_override : desktop;
}

void SetPrompts(PromptService* service) {
  g_override = service;
}

namespace {

std::string& ProgramTitle() {
  static std::string title;
  return title;
}

}  // namespace

void SetAppTitle(const std::string& title) {
  ProgramTitle() = title;
}

std::string AppTitle() {
  // The file's name ("quilm") only until the program has said what it is called.
  if (!ProgramTitle().empty()) return ProgramTitle();
  return FromQString(QCoreApplication::applicationName());
}

namespace {
int g_promptDepth = 0;
}  // namespace

int PromptDepth() {
  return g_promptDepth;
}

PromptScope::PromptScope() {
  ++g_promptDepth;
}

PromptScope::~PromptScope() {
  --g_promptDepth;
}

int MsgBox(const std::string& prompt, int style, const std::string& title) {
  const PromptScope open;
  // The scope keeps PromptDepth one higher for as long as the box is open.
  return Prompts().MessageBox(prompt, style, title.empty() ? AppTitle() : title);
}

void PromptService::ShowRaised(const std::string& prompt, int style, const std::string& title,
                               std::function<void(int)> answer) {
  // By default the answer is given synchronously, before ShowRaised returns, and ShowNext is
  // written to handle that.
  answer(MessageBox(prompt, style, title));
}

int AnswerThatLosesNothing(int style) {
  // Only the low three bits, which select the button set, are looked at; icon, default-button and
  // vbRaisedByOthers bits are ignored. For example, vbYesNo | vbQuestion = 36, and 36 & 7 = 4,
  // which gives vbNo.
  switch (style & 0x7) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel:
      return vbCancel;
    case vbYesNo:
      return vbNo;
    case vbAbortRetryIgnore:
      return vbAbort;
    default:
      return vbOK;
  }
}

namespace {

struct RaisedQuestion {
  RaisedQuestionId id = 0;
  std::string prompt;
  int style = 0;
  std::string title;
  std::function<void(int)> answered;
  Form* owner = nullptr;
};

// The program's questions raised by others: the one shown, and those waiting behind it.
struct RaisedQueue {
  std::optional<RaisedQuestion> shown;
  std::deque<RaisedQuestion> waiting;
  RaisedQuestionId lastId = 0;
  // Showing the next one, or running an answer: what is asked meanwhile waits its turn.
  bool busy = false;
};

RaisedQueue& Raised() {
  static RaisedQueue queue;
  return queue;
}

// Declared ahead because ShowNext and Answer call each other.
void Answer(RaisedQuestionId id, int result);

void ShowNext() {
  RaisedQueue& q = Raised();
  // A nested call, made from an answer or from a synchronous ShowRaised, returns at once, and the
  // outer loop carries on instead.
  if (q.busy) return;
  q.busy = true;
  // The loop handles a service that answers synchronously: its Answer resets `shown` while `busy`
  // is held, and the next question is then taken here.
  while (!q.shown && !q.waiting.empty()) {
    q.shown = std::move(q.waiting.front());
    q.waiting.pop_front();
    const RaisedQuestionId id = q.shown->id;
    // A program being ended asks nothing more.
    if (EndAsked()) {
      Answer(id, AnswerThatLosesNothing(q.shown->style));
      continue;
    }
    Prompts().ShowRaised(q.shown->prompt, q.shown->style, q.shown->title,
                         [id](int result) { Answer(id, result); });
  }
  q.busy = false;
}

void Answer(RaisedQuestionId id, int result) {
  RaisedQueue& q = Raised();
  // An answer for a question that is no longer shown, because it was withdrawn or taken out, is
  // ignored.
  if (!q.shown || q.shown->id != id) return;
  // The callback is moved out and `shown` is cleared before it runs, so a question it raises joins
  // the queue instead of clashing with the old one.
  const std::function<void(int)> answered = std::move(q.shown->answered);
  q.shown.reset();
  {
    // The earlier value is restored rather than cleared, because Answer may run inside ShowNext's
    // loop, where `busy` must stay true.
    const bool busy = std::exchange(q.busy, true);
    if (answered) answered(result);
    q.busy = busy;
  }
  ShowNext();
}

// Takes out the questions `match` picks, the shown one taken down; then answers them (or not).
void TakeOut(const std::function<bool(const RaisedQuestion&)>& match, bool answer) {
  RaisedQueue& q = Raised();
  std::vector<RaisedQuestion> out;
  if (q.shown && match(*q.shown)) {
    // The shown box is taken down before it is removed; the desktop service disconnects the box
    // first, so Answer is not reached for it.
    Prompts().TakeDownRaised();
    out.push_back(std::move(*q.shown));
    q.shown.reset();
  }
  for (auto it = q.waiting.begin(); it != q.waiting.end();) {
    if (match(*it)) {
      out.push_back(std::move(*it));
      it = q.waiting.erase(it);
    } else {
      ++it;
    }
  }
  // All matches are removed before any is answered, so questions that those answers raise stay in
  // the queue, unmatched this time.
  if (answer)
    for (RaisedQuestion& question : out)
      if (question.answered) question.answered(AnswerThatLosesNothing(question.style));
  ShowNext();
}

}  // namespace

RaisedQuestionId AskRaisedByOthers(const std::string& prompt, int style, const std::string& title,
                                   std::function<void(int)> answered, Form* owner) {
  RaisedQueue& q = Raised();
  RaisedQuestion question;
  // Ids start at 1 and grow with each question asked.
  question.id = ++q.lastId;
  question.prompt = prompt;
  question.style = style | vbRaisedByOthers;
  question.title = title.empty() ? AppTitle() : title;
  question.answered = std::move(answered);
  question.owner = owner;
  q.waiting.push_back(std::move(question));
  ShowNext();
  return q.lastId;
}

bool WithdrawQuestion(RaisedQuestionId id) {
  const int before = RaisedQuestionsWaiting();
  TakeOut([id](const RaisedQuestion& q) { return q.id == id; }, false);
  // The question counts as withdrawn when the number waiting fell.
  return RaisedQuestionsWaiting() < before;
}

int RaisedQuestionsWaiting() {
  const RaisedQueue& q = Raised();
  // The shown question is counted together with those waiting.
  return static_cast<int>(q.waiting.size()) + (q.shown ? 1 : 0);
}

void AnswerQuestionsOf(Form& owner) {
  TakeOut([&owner](const RaisedQuestion& q) { return q.owner == &owner; }, true);
}

void DropQuestionsOf(Form& owner) {
  TakeOut([&owner](const RaisedQuestion& q) { return q.owner == &owner; }, false);
}

void EndRaisedQuestions(bool answer) {
  // Answers may ask again; each round answers what is left.
  for (int round = 0; answer && round < 16 && RaisedQuestionsWaiting() > 0; ++round) {
    RaisedQueue& q = Raised();
    q.busy = true;
    TakeOut([](const RaisedQuestion&) { return true; }, true);
    q.busy = false;
  }
  // What the last round's answers asked is dropped.
  TakeOut([](const RaisedQuestion&) { return true; }, false);
}

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  const PromptScope open;
  // A cancel and an empty entry both come back as "".
  return Prompts().Input(prompt, title.empty() ? AppTitle() : title, defaultText, false).value_or("");
}

std::string PasswordBox(const std::string& prompt, const std::string& title) {
  const PromptScope open;
  return Prompts().Input(prompt, title.empty() ? AppTitle() : title, "", true).value_or("");
}

std::optional<long> ChooseColor(long initial, Form* owner) {
  const PromptScope open;
  return Prompts().ChooseColor(initial, owner);
}

namespace {

std::string ChooseFileFrom(bool save, FileChoice choice, Form* owner) {
  const PromptScope open;
  // The start folder is worked out before the chooser opens, and the pick is recorded afterwards,
  // even when the result is empty.
  choice.folder = PickerStartFolder(choice.purpose, {choice.folder});
  std::string path = Prompts().ChooseFile(save, choice, owner);
  RememberPick(choice.purpose, path);
  return path;
}

}  // namespace

std::string ChooseOpenFile(const FileChoice& choice, Form* owner) {
  return ChooseFileFrom(false, choice, owner);
}

std::string ChooseSaveFile(const FileChoice& choice, Form* owner) {
  return ChooseFileFrom(true, choice, owner);
}

}  // namespace quilm
