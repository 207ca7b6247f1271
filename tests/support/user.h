#pragma once
// What a user does with the mouse, through the toolkit: real press, release, move and click
// events on a control's widget, a menu item chosen from its opened menu, a window resized. Each
// checks first that the user could do it: the window is shown and the control visible and
// enabled (a failure of the test otherwise, and nothing is sent).
#include <Qt>
#include <functional>
#include <utility>

namespace quilm {
class Control;
class FileListBox;
class Form;
class ListBox;
class Menu;
}  // namespace quilm

namespace quilm::test {

// True when a user can reach the control: its window is shown, not minimized, and the control
// is visible and enabled.
// Adds a failure naming what is missing otherwise.
bool Reachable(const Control& control);

// A click (press and release) at the control's centre, or at a point given in the units its
// mouse events report (twips, or the scale of a picture box), as the user makes it.
bool Click(Control& control, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = Qt::NoModifier);
bool ClickAt(Control& control, float x, float y, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers mods = Qt::NoModifier);
bool DoubleClick(Control& control);
bool DoubleClickAt(Control& control, float x, float y);

// A click (or double click) on an item of a list box, scrolled into view first as the user
// scrolls to it.
bool ClickItem(ListBox& list, int index, Qt::MouseButton button = Qt::LeftButton);
bool DoubleClickItem(ListBox& list, int index);
bool DoubleClickItem(FileListBox& list, int index);

// Lets go of every button a test left held (each test starts with the mouse at rest).
void ReleaseAllButtons();

// The mouse's single steps at a point of the control, in the units its mouse events report.
// While a button is down (after PressAt) the moves and the release go to the widget it went down
// on, as the toolkit's grab keeps them: a drag.
bool MoveTo(Control& control, float x, float y);
// The pointer comes to rest over the control's centre.
bool Hover(Control& control);
bool PressAt(Control& control, float x, float y, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers mods = Qt::NoModifier);
bool ReleaseAt(Control& control, float x, float y, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier);

// Chooses a menu item as the user does: its menu is opened (raising the menu's own Click, as
// opening does) unless it is open already (a pop-up menu the program shows), and the item is
// clicked in it. The item must be visible and enabled.
bool Choose(Menu& item);
// Opens a menu (and the menus it is in) as the user does, which raises its Click, and closes it
// again with nothing chosen.
bool OpenMenu(Menu& menu);
// A pop-up menu opened as the user opens it, by a click with `button` on `opener` (whose handler
// shows the menu), and `item` chosen in it.
bool ChooseFrom(Control& opener, Menu& item, Qt::MouseButton button = Qt::RightButton);
// The same where the user opens the menu some other way (a click on a list's row): `open` does it.
bool ChooseFrom(const std::function<void()>& open, Menu& item);

// A key pressed in the control as the user does it: its window is made the active one and the
// control given the focus (as a click on it does), then the key goes to the focus widget through
// the toolkit. With `reachedLineBox`, tells whether Enter reached the line box itself (it did not
// when a handler took it first).
bool PressKeyIn(Control& control, Qt::Key key, bool* reachedLineBox = nullptr);
// A key only pressed, or only let go, in the control reached as PressKeyIn reaches it: a key the
// user holds down, with the modifiers held with it.
bool KeyDownIn(Control& control, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
bool KeyUpIn(Control& control, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);

// Gives the form's window a new size (in pixels) as the user's dragging of its border does, and
// waits until the window has it. A window already of that size is first made one pixel wider,
// so that the toolkit has a change to report.
bool ResizeWindow(Form& form, int widthPixels, int heightPixels);

}  // namespace quilm::test
