#include "platform/form.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QExposeEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/buttons.h"
#include "platform/faces.h"
#include "platform/menu.h"
#include "platform/placement.h"
#include "platform/program_style.h"
#include "platform/prompts.h"
#include "platform/qt_text.h"
#include "platform/work_ahead.h"

namespace quilm {

namespace {
// A window's menu bar, which keeps its height while its widths stay: working the height out lays
// out every title again, and each read of the client area's size needs it. Any event but a
// paint, a move or a resize (the widths are checked) may change a title's size (a menu added,
// removed, renamed, shown or hidden; a new font, style or screen), so it forgets the height.
class FormMenuBar : public QMenuBar {
 public:
  using QMenuBar::QMenuBar;
  int Height() {
    // The titles wrap at the window's width.
    const QSize widths(width(), parentWidget() ? parentWidget()->width() : 0);
    if (height_ < 0 || heightWidths_ != widths) {
      const int h = sizeHint().height();  // may polish the bar, which forgets the height
      height_ = h;
      heightWidths_ = widths;
    }
    return height_;
  }

 protected:
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::Paint:
      case QEvent::UpdateRequest:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Timer:
      case QEvent::MouseMove:
      case QEvent::HoverMove:
        break;
      default:
        height_ = -1;
    }
    return QMenuBar::event(e);
  }

 private:
  int height_ = -1;
  QSize heightWidths_;
};
}  // namespace

class FormWindow;

namespace {
std::function<void(Form&)>& FormHiddenHook() {
  static std::function<void(Form&)> hook;
  return hook;
}
}  // namespace

void SetFormHiddenHook(std::function<void(Form&)> hook) {
  FormHiddenHook() = std::move(hook);
}

namespace {
// The program's active form. The toolkit deactivates a window whenever one of the program's own
// message boxes, input boxes or colour dialogs opens, and when the user switches to another
// program; the form stays the active one through both, and is deactivated only when another of
// the program's forms becomes active (or it is hidden), so that its Activate handler does not
// run again, undoing what the user chose meanwhile, when a box closes.
QPointer<FormWindow> g_activeForm;
}  // namespace

// The top-level widget of a form: turns window events into the form's events.
class FormWindow : public QWidget {
 public:
  FormWindow() : QWidget(nullptr, Qt::Window) {}
  Form* form = nullptr;
  CanvasWidget* client = nullptr;
  // Work for just before the window is first drawn, and whether it has been.
  std::vector<std::function<void()>> beforeDrawn;
  bool drawn = false;

  // The window system's window is watched for its first exposure, which draws the window;
  // a window made anew (its flags changed) is watched in its place.
  void WatchExposure() {
    QWindow* handle = windowHandle();
    if (drawn || beforeDrawn.empty() || !handle || handle == watched_) return;
    if (watched_) watched_->removeEventFilter(this);
    watched_ = handle;
    handle->installEventFilter(this);
  }
  void RunBeforeDrawn() {
    drawn = true;
    if (watched_) watched_->removeEventFilter(this);
    watched_ = nullptr;
    const std::vector<std::function<void()>> work = std::move(beforeDrawn);
    beforeDrawn.clear();
    for (const auto& step : work) step();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Before the window's own handling of the exposure draws it.
    if (e->type() == QEvent::Expose && watched == watched_ && watched_->isExposed()) RunBeforeDrawn();
    return QWidget::eventFilter(watched, e);
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Show || e->type() == QEvent::WinIdChange) WatchExposure();
    // Hidden by the program (not minimized by the user).
    if (e->type() == QEvent::Hide && !e->spontaneous() && form && FormHiddenHook()) FormHiddenHook()(*form);
    if (e->type() == QEvent::WindowActivate) Activated();
    if (e->type() == QEvent::Hide && !e->spontaneous() && g_activeForm == this) {
      g_activeForm = nullptr;
      Deactivated(this);
    }
    const bool handled = QWidget::event(e);
    // A window is laid out again when it is shown and when it is minimized, restored or
    // maximized, also where its size stays the same. A hidden window is laid out when it is
    // shown, not at each change of its state before (the start-up maximizes the hidden main
    // window); and once as it is shown: the size it was given while hidden arrives first, and
    // is laid out while its controls are still hidden, which costs least.
    const bool laidOut = laidOutForShow_;
    if (e->type() == QEvent::Show) laidOutForShow_ = false;
    if (form && e->type() == QEvent::Show) form->SyncCanvas();
    if (form && form->onResize &&
        ((e->type() == QEvent::WindowStateChange && isVisible()) || (e->type() == QEvent::Show && !laidOut)))
      form->onResize();
    return handled;
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (!form) return;
    form->SyncCanvas();
    if (form->onResize) form->onResize();
    // Not hidden any more but not yet visible: being shown, the showing follows at once.
    laidOutForShow_ = !isHidden() && !isVisible();
  }
  bool laidOutForShow_ = false;
  QPointer<QWindow> watched_;
  void Activated() {
    if (g_activeForm == this) return;
    QPointer<FormWindow> before = g_activeForm;
    g_activeForm = this;
    Deactivated(before);
    if (g_activeForm == this && form && form->onActivate) form->onActivate();
  }
  // An unloaded form is not told (it is on its way out).
  static void Deactivated(FormWindow* window) {
    if (window && window->form && !window->form->unloaded_ && window->form->onDeactivate)
      window->form->onDeactivate();
  }
  void closeEvent(QCloseEvent* e) override {
    // The window's close box asks the form; the form hides itself when it agrees.
    e->ignore();
    if (form && !form->unloaded_) form->Unload(vbFormControlMenu);
  }
  void keyPressEvent(QKeyEvent* e) override {
    bool handled = false;
    if (form) form->KeyPress(e->key(), handled);
    if (handled)
      e->accept();
    else
      QWidget::keyPressEvent(e);
  }
};

struct Form::Parts {
  FormWindow* window;
  CanvasWidget* client;
};

Form::Form() : Form(MakeParts()) {}

Form::Parts Form::MakeParts() {
  UseMetricCompatibleFaces();
  UseProgramStyle();
  auto* window = new FormWindow();
  window->resize(320, 240);
  auto* client = new CanvasWidget(window);
  client->setGeometry(0, 0, 320, 240);
  window->client = client;
  return {window, client};
}

Form::Form(Parts parts) : DrawingControl(parts.window, parts.client) {
  parts.window->form = this;
  parts.client->setAttribute(Qt::WA_NoMousePropagation);
  setClickOnMouseUp(true);
  ListenTo(parts.client);
  ApplyFlags();
}

namespace {

// The windows whose modal loops run, outermost first.
std::vector<Form*>& FormsShownModal() {
  static std::vector<Form*> forms;
  return forms;
}

}  // namespace

Form::~Form() {
  DropQuestionsOf(*this);
  QuitModalLoops();
  std::erase(FormsShownModal(), this);
  if (FormWindow* w = Window()) w->form = nullptr;
}

FormWindow* Form::Window() const {
  return static_cast<FormWindow*>(Widget());
}

Form* Form::Of(QWidget* widget) {
  if (!widget) return nullptr;
  auto* w = dynamic_cast<FormWindow*>(widget->window());
  return w ? w->form : nullptr;
}

Form* Form::Active() {
  return g_activeForm ? g_activeForm->form : nullptr;
}

void Form::FitCaption() {
  if (QWidget* w = Widget()) WidenToTitle(*w);
}

void Form::setMinimumSize(int width, int height) {
  if (QWidget* w = Widget()) w->setMinimumSize(width / kTwipsPerPixel, height / kTwipsPerPixel);
}

void Form::SyncCanvas() const {
  FormWindow* w = Window();
  if (!w || !w->client) return;
  int top = 0;
  if (menuBar_ && !menuBar_->isHidden()) {
    top = static_cast<FormMenuBar*>(menuBar_)->Height();
    menuBar_->setGeometry(0, 0, w->width(), top);
  }
  const QRect want(0, top, w->width(), std::max(0, w->height() - top));
  if (w->client->geometry() != want) w->client->setGeometry(want);
}

std::string Form::Caption() const {
  return Widget() ? FromQString(Widget()->windowTitle()) : std::string();
}

void Form::setCaption(const std::string& caption) {
  if (Widget()) Widget()->setWindowTitle(ToQString(caption));
}

void Form::setIcon(const quilm::Picture& icon) {
  if (Widget()) Widget()->setWindowIcon(icon.Empty() ? QIcon() : QIcon(QPixmap::fromImage(icon.Image())));
}

int Form::WindowState() const {
  if (!Widget()) return vbNormal;
  const Qt::WindowStates s = Widget()->windowState();
  if (s & Qt::WindowMinimized) return vbMinimized;
  if (s & Qt::WindowMaximized) return vbMaximized;
  return vbNormal;
}

void Form::setWindowState(int state) {
  if (!Widget()) return;
  Qt::WindowStates s = Qt::WindowNoState;
  if (state == vbMinimized) s = Qt::WindowMinimized;
  if (state == vbMaximized) s = Qt::WindowMaximized;
  Widget()->setWindowState(s);
}

void Form::setBorderStyle(int style) {
  borderStyle_ = style;
  if (style == vbFixedDialog || style == vbFixedToolWindow) minButton_ = maxButton_ = false;
  ApplyFlags();
  // A fixed border is one the user cannot drag: the window tells the window system that its size
  // is the only one it has, so that the user cannot shrink it over its controls or stretch it
  // around them. Code still gives it a new size (Move).
  if (QWidget* w = Widget()) {
    if (style == vbFixedSingle || style == vbFixedDialog || style == vbFixedToolWindow) {
      w->setFixedSize(w->size());
    } else {
      w->setMinimumSize(0, 0);
      w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
  }
}
void Form::setControlBox(bool on) {
  controlBox_ = on;
  ApplyFlags();
}
void Form::setMinButton(bool on) {
  minButton_ = on;
  ApplyFlags();
}
void Form::setMaxButton(bool on) {
  maxButton_ = on;
  ApplyFlags();
}
void Form::setShowInTaskbar(bool on) {
  showInTaskbar_ = on;
  ApplyFlags();
}

void Form::ApplyFlags() {
  QWidget* w = Widget();
  if (!w) return;
  const bool tool = borderStyle_ == vbFixedToolWindow || borderStyle_ == vbSizableToolWindow;
  Qt::WindowFlags f = tool ? Qt::Tool : Qt::Window;
  if (borderStyle_ == vbBSNone) {
    f |= Qt::FramelessWindowHint;
  } else {
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (controlBox_) {
      f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (minButton_ && !tool) f |= Qt::WindowMinimizeButtonHint;
      if (maxButton_ && !tool) f |= Qt::WindowMaximizeButtonHint;
    }
  }
  if (topMost_) f |= Qt::WindowStaysOnTopHint;
  if (w->windowFlags() == f) return;
  const bool visible = w->isVisible();
  // A shown window that only goes above the others or comes back among them keeps its place on
  // the screen: the window system is told the new flags, and the window is neither hidden nor
  // shown and drawn anew.
  if (visible && w->windowHandle() && (w->windowFlags() ^ f) == Qt::WindowStaysOnTopHint) {
    w->overrideWindowFlags(f);
    w->windowHandle()->setFlags(f);
    return;
  }
  const QRect place = w->geometry();
  w->setWindowFlags(f);  // hides the window
  if (!visible) return;
  // A change of flags keeps the window where it was, as large as it was.
  w->setGeometry(place);
  w->show();
}

void Form::ShowWindow(Form* owner) {
  QWidget* w = Widget();
  if (!w) return;
  if (owner && owner != this && owner->Widget()) {
    w->winId();
    owner->Widget()->winId();
    if (w->windowHandle() && owner->Widget()->windowHandle())
      w->windowHandle()->setTransientParent(owner->Widget()->windowHandle());
  }
  // Placed each time it comes up from hidden, not only the first time: its owner may have moved
  // since. A window shown already stays where the user put it.
  if (!w->isVisible()) PlaceForShow(owner);
  w->show();
  if (!w->testAttribute(Qt::WA_ShowWithoutActivating)) {
    w->raise();
    w->activateWindow();
  }
}

void Form::PlaceForShow(Form* owner) {
  QWidget& w = *Widget();
  if (!shownOnce_) {
    shownOnce_ = true;
    // A window the program gave no place of its own opens over the window it belongs to, as
    // the centred ones do; centred on the screen, the windows of two programs side by side would
    // cover the other program.
    centred_ = startUpPosition_ == vbStartUpOwner || startUpPosition_ == vbStartUpScreen ||
               (startUpPosition_ == vbStartUpWindowsDefault && !w.testAttribute(Qt::WA_Moved));
  }
  if (w.isFullScreen()) return;
  // A maximised window's own place (where it goes when it is restored, and the screen it is
  // maximised on) is found as any other's.
  const Qt::WindowStates state = w.windowState();
  if (state & Qt::WindowMaximized) {
    // Only one that opens over another window has a place of its own to find (the program's
    // first window is left to the window system, and not laid out for nothing).
    if (!centred_ || !((owner && owner != this && ShownForm(owner)) || ImpliedOwner(this))) return;
    w.setWindowState(state & ~Qt::WindowMaximized);
    PlaceForShow(owner);
    w.setWindowState(state);
    return;
  }
  if (centred_) {
    // A named owner not shown yet (a dialog that asks first) gives way to the implied one.
    Form* over = owner && owner != this && ShownForm(owner) ? owner : ImpliedOwner(this);
    if (over)
      PlaceOver(w, AreaOf(*over->Widget()));
    else if (startUpPosition_ == vbStartUpWindowsDefault)
      return;  // the program's first window: the window system places it
    else if (QScreen* screen = QGuiApplication::primaryScreen())
      PlaceOver(w, screen->availableGeometry());
  } else if (w.testAttribute(Qt::WA_Moved)) {
    // A place the program worked out (beside its main window, or remembered) may run off the
    // screen.
    KeepOnScreen(w);
    // Before a window is first shown the window system has not told the size of its frame: the
    // title bar could push it off the screen's foot.
    if (w.frameGeometry() == w.geometry())
      BeforeFirstDrawn([this] {
        if (QWidget* shown = Widget()) KeepOnScreen(*shown);
      });
  } else {
    return;
  }
  // Windows of one kind open at one place (two conversations, two transfers): one already there
  // would be hidden behind this one.
  std::vector<const QWidget*> others;
  for (Form* form : LoadedForms())
    if (form != this && form->Widget() && form->Widget()->isVisible()) others.push_back(form->Widget());
  StepAside(w, others);
}

void Form::PlaceWindow(int left, int top, int width, int height) {
  Move(left, top, width, height);
  // Also where the window stands already (a new window's 0,0): the place is the program's.
  if (QWidget* w = Widget()) w->move(w->pos());
}

void Form::BeforeFirstDrawn(std::function<void()> work) {
  FormWindow* w = Window();
  if (!w || w->drawn) {
    work();
    return;
  }
  w->beforeDrawn.push_back(std::move(work));
  w->WatchExposure();
}

void Form::Show(int modal, Form* owner) {
  if (unloaded_) return;
  if (modal == vbModal) {
    if (IsShownModal()) return;
    const PromptScope open;
    Prompts().RunModal(*this, owner);
  } else {
    ShowWindow(owner);
  }
}

namespace {

std::vector<std::function<void()>>& WorkAfterFirstDialog() {
  static std::vector<std::function<void()>> work;
  return work;
}

// The window a user must answer is drawn before the windows it blocks: until a modal window
// has been drawn once, the drawing of other windows that are exposed meanwhile waits, and
// follows right behind it. At start-up the main window, shown an instant before the log-on
// dialog, would otherwise draw all its controls first while the user waits to type. The work
// waiting for the first dialog follows too.
class ModalDrawnFirst : public QObject {
 public:
  explicit ModalDrawnFirst(QWindow* modal) : modal_(modal) {
    if (modal_) qApp->installEventFilter(this);
  }
  ~ModalDrawnFirst() override { Release(); }
  ModalDrawnFirst(const ModalDrawnFirst&) = delete;
  ModalDrawnFirst& operator=(const ModalDrawnFirst&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (released_ || event->type() != QEvent::Expose || !watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    if (!window->isExposed()) return false;
    if (window == modal_) {
      // Behind the modal window's own drawing of this exposure.
      QMetaObject::invokeMethod(this, &ModalDrawnFirst::Release, Qt::QueuedConnection);
      if (!WorkAfterFirstDialog().empty())
        QMetaObject::invokeMethod(qApp, &RunWorkAfterFirstDialog, Qt::QueuedConnection);
      return false;
    }
    if (std::find(held_.begin(), held_.end(), window) == held_.end()) held_.emplace_back(window);
    return true;
  }

 private:
  void Release() {
    if (released_) return;
    released_ = true;
    qApp->removeEventFilter(this);
    for (const QPointer<QWindow>& window : held_) {
      if (!window || !window->isExposed()) continue;
      QExposeEvent again{QRegion(QRect(QPoint(), window->size()))};
      QCoreApplication::sendEvent(window, &again);
    }
    held_.clear();
  }

  QPointer<QWindow> modal_;
  std::vector<QPointer<QWindow>> held_;
  bool released_ = false;
};

}  // namespace

void Form::RunModalLoop(Form* owner) {
  QPointer<QWidget> w = Widget();
  if (!w || unloaded_) return;
  if (w->isVisible()) w->hide();
  w->setWindowModality(Qt::ApplicationModal);
  w->winId();
  ModalDrawnFirst drawnFirst(w->windowHandle());
  ShowWindow(owner);
  QEventLoop loop;
  modalLoops_.push_back(&loop);
  FormsShownModal().push_back(this);
  if (!unloaded_ && w && w->isVisible()) loop.exec(QEventLoop::DialogExec);
  modalLoops_.erase(std::remove(modalLoops_.begin(), modalLoops_.end(), &loop), modalLoops_.end());
  if (auto at = std::find(FormsShownModal().begin(), FormsShownModal().end(), this);
      at != FormsShownModal().end())
    FormsShownModal().erase(at);
  if (w && !w->isVisible()) w->setWindowModality(Qt::NonModal);
}

void Form::QuitModalLoops() {
  for (QEventLoop* loop : modalLoops_) loop->exit(0);
}

void Form::Hide() {
  if (QWidget* w = Widget()) {
    w->hide();
    // A hidden window keeps no picture of itself (a maximized one is megabytes of it): the
    // next show draws it afresh at its size anyway. One pixel, not an empty size: the X
    // platform takes an invalid size's -1 for 65535 and asks for a 16 GB picture.
    if (w->isWindow())
      if (QBackingStore* store = w->backingStore()) store->resize(QSize(1, 1));
  }
  QuitModalLoops();
}

bool Form::Unload(int mode) {
  if (unloaded_) return true;
  if (unloading_) return false;
  unloading_ = true;
  int cancel = 0;
  if (onQueryUnload) onQueryUnload(cancel, mode);
  if (cancel == 0 && onUnload) onUnload(cancel);
  unloading_ = false;
  if (cancel != 0) return false;
  unloaded_ = true;
  // Its questions raised by others go with it, answered while the window is still whole.
  AnswerQuestionsOf(*this);
  Hide();
  // The window's timers stop now, not when the object is finally deleted.
  if (Widget())
    for (QTimer* t : Widget()->findChildren<QTimer*>()) t->stop();
  if (FormHolderBase* holder = holder_) {
    holder_ = nullptr;
    holder->Release(this);
  }
  return true;
}

void Form::SetTopMost(bool on, bool activate) {
  QWidget* w = Widget();
  if (!w) return;
  w->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  topMost_ = on;
  ApplyFlags();
  if (activate && w->isVisible()) {
    w->raise();
    w->activateWindow();
  }
}

void Form::SetRoundRectRegion(int x1, int y1, int x2, int y2, int w, int h) {
  if (!Widget()) return;
  const QRectF box = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
  QPainterPath path;
  path.addRoundedRect(box, std::min(w / 2.0, box.width() / 2.0), std::min(h / 2.0, box.height() / 2.0));
  Widget()->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void Form::ClearRegion() {
  if (Widget()) Widget()->clearMask();
}

void Form::SetFocus() {
  if (!Widget()) return;
  Widget()->raise();
  Widget()->activateWindow();
}

bool Form::HoldsFocus() const {
  const QWidget* focused = QApplication::focusWidget();
  return focused && Widget() && focused->window() == Widget();
}

void Form::Flash() {
  if (Widget()) QApplication::alert(Widget());
}

void Form::KeyPress(int qtKey, bool& handled) {
  CommandButton* button = nullptr;
  if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) button = defaultButton_;
  if (qtKey == Qt::Key_Escape) button = cancelButton_;
  if (button && button->Enabled() && button->Visible()) {
    handled = true;
    button->Click();
  }
}

void Form::PopupMenu(Menu& menu) {
  Prompts().PopupMenu(*this, menu);
}

QMenuBar* Form::MenuBar() {
  if (!menuBar_ && Widget()) {
    menuBar_ = new FormMenuBar(Widget());
    menuBar_->setNativeMenuBar(false);
    menuBar_->hide();
  }
  return menuBar_;
}

void Form::UpdateMenuBar() {
  if (!menuBar_) return;
  bool any = false;
  for (QAction* a : menuBar_->actions()) any = any || a->isVisible();
  const bool shown = !menuBar_->isHidden();
  menuBar_->setVisible(any);
  // A hidden window places its client area when it is shown (or measured): measuring the bar
  // after each of its menus is added would lay it out once a menu.
  if (Widget()->isVisible() || shown != any) SyncCanvas();
}

void EndModalLoops() {
  // Innermost first. Hiding a window may run handlers that unload others: each is looked up again.
  for (int left = 64; left > 0; --left) {
    std::vector<Form*>& forms = FormsShownModal();
    auto shown = std::find_if(forms.rbegin(), forms.rend(), [](Form* f) { return f->Visible(); });
    if (shown == forms.rend()) break;
    (*shown)->Hide();
  }
  // The toolkit's own boxes and choosers, and pop-up menus, answer as if closed.
  for (int left = 64; left > 0; --left) {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) break;
    popup->close();
  }
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(top);
    if (dialog && dialog->isVisible()) dialog->reject();
  }
}

void DoEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void AfterFirstDialogDrawn(std::function<void()> work) {
  WorkAfterFirstDialog().push_back(std::move(work));
}

void RunWorkAfterFirstDialog() {
  // Taken out first: the work may show a window of its own.
  std::vector<std::function<void()>> work = std::move(WorkAfterFirstDialog());
  WorkAfterFirstDialog().clear();
  for (const std::function<void()>& step : work) step();
}

}  // namespace quilm
