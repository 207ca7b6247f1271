// The holders of the program's windows: a window is made on its holder's first touch and
// handed to deferred destruction when it is unloaded; the program's end unloads them all.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/form.h"
#include "platform/prompts.h"

namespace quilm {

namespace {
// Owns an unloaded form until control returns to the event loop that unloaded it.
class FormReaper : public QObject {
 public:
  explicit FormReaper(std::unique_ptr<Form> form) : form_(std::move(form)) {}

 private:
  std::unique_ptr<Form> form_;
};

// Holders whose window is loaded, in loading order: the program's shut-down unloads them all.
// Never destroyed: holders are statics too, and one made before the first window was loaded is
// destroyed after any static made later.
std::vector<FormHolderBase*>& LoadedHolders() {
  static auto* holders = new std::vector<FormHolderBase*>;
  return *holders;
}
// The unloaded forms kept while a KeepUnloadedForms lives, and how many live.
int g_keepDepth = 0;
std::vector<FormReaper*>& KeptReapers() {
  static auto* kept = new std::vector<FormReaper*>;
  return *kept;
}
void Forget(FormHolderBase* holder) {
  auto& all = LoadedHolders();
  all.erase(std::remove(all.begin(), all.end(), holder), all.end());
}
}  // namespace

FormHolderBase::~FormHolderBase() {
  Forget(this);
  if (!form_) return;
  form_->holder_ = nullptr;
  // Widgets cannot outlive the application object; at that point the memory is left to the exit.
  if (!QCoreApplication::instance()) (void)form_.release();
}

Form* FormHolderBase::Touch() {
  if (form_) return form_.get();
  if (creating_) {
    std::fputs("quilm: a window was touched from inside its own constructor\n", stderr);
    std::abort();
  }
  creating_ = true;
  form_ = Create();
  creating_ = false;
  Form* form = form_.get();
  form->holder_ = this;
  LoadedHolders().push_back(this);
  // Load may unload the window again; the caller still gets a live object (deferred deletion).
  if (form->onLoad) form->onLoad();
  if (form_.get() == form) AfterLoad(*form);
  return form;
}

void FormHolderBase::Release(Form* form) {
  if (form_.get() != form) return;
  Forget(this);
  std::unique_ptr<Form> owned = std::move(form_);
  if (!QCoreApplication::instance()) {
    (void)owned.release();  // nothing can run the deletion; see the destructor
    return;
  }
  auto* reaper = new FormReaper(std::move(owned));
  if (g_keepDepth > 0)
    KeptReapers().push_back(reaper);
  else
    reaper->deleteLater();
}

KeepUnloadedForms::KeepUnloadedForms() {
  ++g_keepDepth;
}

KeepUnloadedForms::~KeepUnloadedForms() {
  if (--g_keepDepth > 0) return;
  // Deleted when control is back in the event loop of the code that waited, after it returned.
  for (FormReaper* reaper : std::exchange(KeptReapers(), {})) reaper->deleteLater();
}

void UnloadAllForms() {
  // The questions still waiting get the answer that loses nothing while every window is whole.
  EndRaisedQuestions();
  // Newest first, as windows opened later usually belong to those opened before them.
  for (int guard = 0; !LoadedHolders().empty() && guard < 10000; ++guard) {
    FormHolderBase* holder = LoadedHolders().back();
    const bool unloaded = holder->Unload(vbAppWindows);
    const auto& all = LoadedHolders();
    if (!unloaded || std::find(all.begin(), all.end(), holder) != all.end()) holder->ForceRelease();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FormHolderBase::ForceRelease() {
  if (form_) {
    Form* form = form_.get();
    form->holder_ = nullptr;
    Release(form);
  } else {
    Forget(this);
  }
}

bool FormHolderBase::Unload(int mode) {
  return form_ ? form_->Unload(mode) : true;
}

std::vector<Form*> LoadedForms() {
  std::vector<Form*> forms;
  for (FormHolderBase* holder : LoadedHolders())
    if (holder->form_) forms.push_back(holder->form_.get());
  return forms;
}

}  // namespace quilm
