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
#include <QPushButton>
#include <QTimer>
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
    if (EndAsked()) {
    } else if (style & vbRaisedByOthers) {
      WaitForAnswer(box);
    } else {
      box.exec();
    }
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& c : choices)
      if (clicked && clicked == box.button(c.button)) return c.result;
    return AnswerWhenClosed(style);
  }

  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText, bool masked) override {
    const std::unique_ptr<QInputDialog> box =
        NewInputBox(prompt, title, defaultText, masked, DialogParent(nullptr));
    if (EndAsked() || box->exec() != QDialog::Accepted) return std::nullopt;
    return FromQString(box->textValue());
  }

  std::optional<long> ChooseColor(long initial, Form* owner) override {
    if (EndAsked()) return std::nullopt;
    const QColor c = QColorDialog::getColor(ToQColor(initial), DialogParent(owner));
    if (!c.isValid()) return std::nullopt;
    return FromQColor(c);
  }

  std::string ChooseFile(bool save, const FileChoice& choice, Form* owner) override {
    if (EndAsked()) return {};
    // "desc|masks|desc|masks" becomes Qt's "desc (masks);;desc (masks)".
    QStringList filters;
    const auto parts = Split(choice.filter, "|");
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
      QString masks = ToQString(parts[i + 1]);
      masks.replace(';', ' ');
      filters << ToQString(parts[i]) + " (" + masks + ")";
    }
    QString start = ToQString(choice.folder);
    if (!choice.fileName.empty())
      start = start.isEmpty() ? ToQString(choice.fileName) : start + "/" + ToQString(choice.fileName);
    const QString path = save ? QFileDialog::getSaveFileName(DialogParent(owner), ToQString(choice.title),
                                                             start, filters.join(";;"))
                              : QFileDialog::getOpenFileName(DialogParent(owner), ToQString(choice.title),
                                                             start, filters.join(";;"));
    // A name the program cannot write would be read, or written, under another name.
    const std::optional<std::string> chosen = FromQStringExact(path);
    if (!chosen) {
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
};

PromptService* g_override = nullptr;

}  // namespace

PromptService& Prompts() {
  static DesktopPrompts desktop;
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

int AnswerWhenClosed(int style) {
  if (style & vbClosingCancels) return vbCancel;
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

int g_promptDepth = 0;
int g_questionDepth = 0;
std::vector<std::function<void()>>& WorkAfterQuestions() {
  static std::vector<std::function<void()>> work;
  return work;
}

// From the event loop: the code that asked has acted on its answer by then. A question it asked
// next, which this may have come inside, puts the work off again until it is answered too.
void RunWorkAfterQuestions() {
  if (g_questionDepth > 0) return;
  std::vector<std::function<void()>> work = std::move(WorkAfterQuestions());
  WorkAfterQuestions().clear();
  for (std::function<void()>& w : work) w();
}

}  // namespace

int PromptDepth() {
  return g_promptDepth;
}

PromptScope::PromptScope(Kind kind) : kind_(kind) {
  ++g_promptDepth;
  if (kind_ == kQuestion) ++g_questionDepth;
}

PromptScope::~PromptScope() {
  --g_promptDepth;
  if (kind_ == kQuestion && --g_questionDepth == 0 && !WorkAfterQuestions().empty() &&
      QCoreApplication::instance())
    QTimer::singleShot(0, QCoreApplication::instance(), &RunWorkAfterQuestions);
}

void AfterQuestions(std::function<void()> work) {
  if (g_questionDepth == 0) {
    work();
    return;
  }
  WorkAfterQuestions().push_back(std::move(work));
}

int MsgBox(const std::string& prompt, int style, const std::string& title) {
  const PromptScope open(PromptScope::kQuestion);
  return Prompts().MessageBox(prompt, style, title.empty() ? AppTitle() : title);
}

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  const PromptScope open(PromptScope::kQuestion);
  return Prompts().Input(prompt, title.empty() ? AppTitle() : title, defaultText, false).value_or("");
}

std::string PasswordBox(const std::string& prompt, const std::string& title) {
  const PromptScope open(PromptScope::kQuestion);
  return Prompts().Input(prompt, title.empty() ? AppTitle() : title, "", true).value_or("");
}

std::optional<long> ChooseColor(long initial, Form* owner) {
  const PromptScope open(PromptScope::kQuestion);
  return Prompts().ChooseColor(initial, owner);
}

namespace {

std::string ChooseFileFrom(bool save, FileChoice choice, Form* owner) {
  const PromptScope open(PromptScope::kQuestion);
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
