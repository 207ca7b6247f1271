#pragma once
// Where windows and dialogs open. A dialog, message box, input box or chooser opens over the
// window it belongs to: the one named, else the program's window the user works in, and never at
// the screen's centre because none was named; a window opens wholly on the screen. Titles are
// measured as the desktop's title bar sets them.
#include <QRect>
#include <QString>
#include <vector>

class QWidget;

namespace quilm {

class Form;

// The window a dialog belongs over when none is named: the program's active form while it is
// shown, else the first shown window the program loaded (its main window). Never `except`;
// nullptr when no window of the program is shown.
Form* ImpliedOwner(const Form* except = nullptr);

// The parent a message box, input box or chooser takes, over which it is centred: the named
// owner's window, else the window the boxes belong to now (below) while it is shown, else the
// program's active window (a box over a box), else the implied owner's.
QWidget* DialogParent(Form* owner);

// While one lives, the boxes opened without a named owner belong to `form`: a window whose own
// handler asks, run by the network while the user may be in another of the program's windows.
class BoxesBelongTo {
 public:
  explicit BoxesBelongTo(Form& form);
  ~BoxesBelongTo();
  BoxesBelongTo(const BoxesBelongTo&) = delete;
  BoxesBelongTo& operator=(const BoxesBelongTo&) = delete;

 private:
  Form* outer_;
};

// Centres the window over `over` (a window's frame, or a screen's area), kept wholly on the
// screen that holds the centre of `over`.
void PlaceOver(QWidget& window, const QRect& over);
// Moves the window, where it stands partly off its screen, wholly onto it; one larger than the
// screen is made as large as the screen (unless it has one fixed size).
void KeepOnScreen(QWidget& window);
// Moves the window down and right, a title bar's height at a time, while one of `others` stands
// at the same place (it would be hidden behind this one), starting again at the top of the screen
// when a step would leave it.
void StepAside(QWidget& window, const std::vector<const QWidget*>& others);
// Where a shown window stands: its frame, or its screen's area while it is maximised (which
// the window system may not have reported yet).
QRect AreaOf(const QWidget& window);
// Whether the form is shown and not minimised.
bool ShownForm(const Form* form);

// The width a window needs for `title` on the desktop's title bar, which sets the title in a
// bold face of its own, centred on the whole bar between the icon and three buttons.
int TitleBarWidth(const QString& title);

// Widens a window whose title bar would shorten its title (no wider than its screen).
void WidenToTitle(QWidget& window);

}  // namespace quilm
