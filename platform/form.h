#pragma once
// Windows (forms). A window class has one holder that creates the window hidden when it is first
// touched and runs its Load event; Unload runs QueryUnload and Unload, hides the window and hands
// the object to deferred destruction, so that unloading from inside the window's own handlers or
// its own modal display is safe; the next touch of the holder makes a fresh window.
#include <QPointer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/canvas.h"

class QEventLoop;
class QMenuBar;

namespace quilm {

enum ShowMode { vbModeless = 0, vbModal = 1 };
enum FormBorderStyle {
  vbBSNone = 0,
  vbFixedSingle = 1,
  vbSizable = 2,
  vbFixedDialog = 3,
  vbFixedToolWindow = 4,
  vbSizableToolWindow = 5
};
enum StartUpPositionKind {
  vbStartUpManual = 0,
  vbStartUpOwner = 1,
  vbStartUpScreen = 2,
  vbStartUpWindowsDefault = 3
};
enum WindowStateKind { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };
// Why a window is being unloaded (the QueryUnload mode).
enum UnloadModeKind { vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2 };

class CommandButton;
class Form;
class FormHolderBase;
// The program's loaded windows, in the order they were loaded.
std::vector<Form*> LoadedForms();
class FormWindow;
class Menu;

class Form : public DrawingControl {
 public:
  Form();
  ~Form() override;

  std::string Caption() const;
  void setCaption(const std::string& caption);
  void setIcon(const quilm::Picture& icon);
  int WindowState() const;
  void setWindowState(int state);
  // Border and caption buttons; set them before the window is first shown.
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);
  void setControlBox(bool on);
  void setMinButton(bool on);
  void setMaxButton(bool on);
  void setShowInTaskbar(bool on);
  int StartUpPosition() const { return startUpPosition_; }
  // Moves the window to a place the program chose (a remembered one), even where it stands
  // already: the window system does not choose another. Kept wholly on the screen when shown.
  void PlaceWindow(int left, int top, int width, int height);
  void setStartUpPosition(int position) { startUpPosition_ = position; }

  // Modeless returns at once; modal returns when the window is hidden or unloaded. The owner
  // keeps the window above it.
  void Show(int modal = vbModeless, Form* owner = nullptr);
  void Hide();
  // Runs QueryUnload (mode) and Unload; false when either cancelled. The object stays valid until
  // control returns to the event loop.
  bool Unload(int mode = vbFormCode);
  bool Unloaded() const { return unloaded_; }
  bool IsShownModal() const { return !modalLoops_.empty(); }

  // Runs `work` once, just before the window is first drawn (at once when it has been): what
  // only places controls need not be done for a window that is made and shown well before it
  // is drawn.
  void BeforeFirstDrawn(std::function<void()> work);

  // Keeps the window above all others (or not); with activate false it does not take the focus.
  void SetTopMost(bool on, bool activate = false);
  bool TopMost() const { return topMost_; }
  // Clips the window to a rounded rectangle from (x1, y1) to (x2, y2) whose corner ellipse is
  // w x h (all pixels); corners as large as the window give an ellipse.
  void SetRoundRectRegion(int x1, int y1, int x2, int y2, int w, int h);
  void ClearRegion();
  void SetFocus();
  // True while the control with the keyboard focus is on this window; in a control's LostFocus,
  // whether the focus stays on its window or goes to another one.
  bool HoldsFocus() const;
  // Flashes the window's task bar entry to draw attention.
  void Flash();

  // Enter presses the default button and Esc the cancel button (set through CommandButton).
  CommandButton* DefaultButton() const { return defaultButton_; }
  CommandButton* CancelButton() const { return cancelButton_; }
  void setDefaultButton(CommandButton* button) { defaultButton_ = button; }
  void setCancelButton(CommandButton* button) { cancelButton_ = button; }

  // Shows a menu (one of this window's) at the mouse; returns when it closes.
  void PopupMenu(Menu& menu);

  std::function<void()> onLoad;
  std::function<void()> onActivate;
  std::function<void()> onDeactivate;
  std::function<void()> onResize;
  std::function<void(int& cancel, int unloadMode)> onQueryUnload;
  std::function<void(int& cancel)> onUnload;

  // The window that holds a widget, or nullptr.
  static Form* Of(QWidget* widget);
  // The program's active form, or nullptr: it stays the active one while one of the program's
  // boxes or another program is in front, until another of the program's forms is activated.
  static Form* Active();

  // Widens the window, when the desktop's title bar would shorten its caption, to as wide as the
  // caption needs (no wider than its screen); the controls stay where they are.
  void FitCaption();
  // The least size, in twips, that the user can drag the window's border down to.
  void setMinimumSize(int width, int height);

  // For the prompt service: the modal display itself.
  void RunModalLoop(Form* owner);
  // For menus: the window's menu bar, created on first use.
  QMenuBar* MenuBar();
  void UpdateMenuBar();
  FormWindow* Window() const;

 private:
  friend class FormHolderBase;
  friend class FormWindow;
  struct Parts;
  static Parts MakeParts();
  explicit Form(Parts parts);
  void SyncCanvas() const override;
  void ShowWindow(Form* owner);
  void PlaceForShow(Form* owner);
  void ApplyFlags();
  void QuitModalLoops();
  void KeyPress(int qtKey, bool& handled);

  FormHolderBase* holder_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  std::vector<QEventLoop*> modalLoops_;
  CommandButton* defaultButton_ = nullptr;
  CommandButton* cancelButton_ = nullptr;
  int borderStyle_ = vbSizable;
  bool controlBox_ = true, minButton_ = true, maxButton_ = true, showInTaskbar_ = true;
  int startUpPosition_ = vbStartUpWindowsDefault;
  bool shownOnce_ = false;
  bool centred_ = false;  // opens over its owner each time it is shown
  bool topMost_ = false;
  bool unloaded_ = false;
  bool unloading_ = false;
};

// Creates its window on first touch; see the note at the top.
class FormHolderBase {
 public:
  FormHolderBase() = default;
  virtual ~FormHolderBase();
  FormHolderBase(const FormHolderBase&) = delete;
  FormHolderBase& operator=(const FormHolderBase&) = delete;

  bool Loaded() const { return form_ != nullptr; }
  // Unloads the window when it is loaded; false when it refused.
  bool Unload(int mode = vbFormCode);
  // Drops the window without asking it (the end of the program, when it refused to unload).
  void ForceRelease();

 protected:
  Form* Touch();
  Form* Current() const { return form_.get(); }
  virtual std::unique_ptr<Form> Create() = 0;
  // Runs after a window this holder made has loaded.
  virtual void AfterLoad(Form&) {}

 private:
  friend class Form;
  friend std::vector<Form*> LoadedForms();
  void Release(Form* form);
  std::unique_ptr<Form> form_;
  bool creating_ = false;
};

template <typename T>
class FormHolder : public FormHolderBase {
 public:
  FormHolder() = default;
  explicit FormHolder(std::function<std::unique_ptr<T>()> make) : make_(std::move(make)) {}
  T& operator*() { return static_cast<T&>(*Touch()); }
  T* operator->() { return static_cast<T*>(Touch()); }
  // The window when it is loaded, without loading it.
  T* IfLoaded() const { return static_cast<T*>(Current()); }
  // Applies `set` to the window now when it is loaded, otherwise once to the next window made,
  // after its Load: a setting a window takes without being made before it is needed. A later
  // setting takes the place of one still waiting.
  void Apply(std::function<void(T&)> set) {
    if (T* window = IfLoaded()) {
      set(*window);
      return;
    }
    pending_ = std::move(set);
  }
  // The same, after a setting still waiting instead of in its place: a part of it that changed.
  void ApplyAfter(std::function<void(T&)> set) {
    if (IfLoaded() || !pending_) {
      Apply(std::move(set));
      return;
    }
    pending_ = [earlier = std::move(pending_), set = std::move(set)](T& window) {
      earlier(window);
      set(window);
    };
  }

 protected:
  std::unique_ptr<Form> Create() override {
    if (make_) return make_();
    if constexpr (std::is_default_constructible_v<T>) return std::make_unique<T>();
    std::abort();  // a window without a default constructor needs a maker
  }
  void AfterLoad(Form& form) override {
    if (!pending_) return;
    const std::function<void(T&)> set = std::move(pending_);
    pending_ = nullptr;
    set(static_cast<T&>(form));
  }

 private:
  std::function<std::unique_ptr<T>()> make_;
  std::function<void(T&)> pending_;
};

// One pass over the event queue.
void DoEvents();
// Ends every modal loop that runs: modal windows are hidden, the toolkit's boxes and choosers
// and pop-up menus closed, each returning to its caller as if the user had closed it.
void EndModalLoops();
// Work the first window a user types into need not wait for (a sound, a quiet check over the
// network): it runs, in the order given, once the first modal window has been shown and drawn,
// or at RunWorkAfterFirstDialog, whichever comes first.
void AfterFirstDialogDrawn(std::function<void()> work);
void RunWorkAfterFirstDialog();
// While one lives, windows that are unloaded are not deleted: the user may close any window
// while a box that leaves the program's windows usable waits for its answer, and the code that
// waits on it, a window's handler, goes on after it. They are deleted once the last one ends.
class KeepUnloadedForms {
 public:
  KeepUnloadedForms();
  ~KeepUnloadedForms();
  KeepUnloadedForms(const KeepUnloadedForms&) = delete;
  KeepUnloadedForms& operator=(const KeepUnloadedForms&) = delete;
};
// Unloads every loaded window, newest first, and deletes them; a window that refuses is dropped
// anyway. The program's end (and the test main) calls it while the application object lives.
void UnloadAllForms();

// Status hints: the form whose control raises the mouse-move or got-focus event that runs now
// (the events that write hints), or nullptr outside them; and one hook that every form the
// program hides or unloads is handed to, so that a hint can go with the window that wrote it.
Form* FormRaisingHintEvent();
void SetFormHiddenHook(std::function<void(Form&)> hook);

}  // namespace quilm
