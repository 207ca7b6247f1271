#include "tests/support/user.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QSignalBlocker>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/control.h"
#include "platform/file_lists.h"
#include "platform/form.h"
#include "platform/list_box.h"
#include "platform/menu.h"
#include "tests/support/activation.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"

namespace quilm::test {

namespace {

// Each event its own time, and a release far from the next press, so that no two separate
// clicks ever read as a double click.
quint64 g_mouseTime = 1;
Qt::MouseButtons g_held;
// The widget a button went down on: the moves and the release that follow go to it, as the
// toolkit's grab of the pressed widget keeps them.
QPointer<QWidget> g_pressed;

// Units per pixel of the coordinates the control's mouse events report.
float MouseUnits(const Control& c) {
  if (const auto* drawing = dynamic_cast<const DrawingControl*>(&c)) return drawing->ScaleUnitsPerPixel();
  return c.Container() ? c.Container()->ScaleUnitsPerPixel() : static_cast<float>(kTwipsPerPixel);
}

// The screen point of (x, y) in the control's mouse units.
QPoint GlobalAt(const Control& c, float x, float y) {
  const float k = MouseUnits(c);
  const QPointF px(static_cast<double>(x / k), static_cast<double>(y / k));
  return c.ContainerWidget()->mapToGlobal(px).toPoint();
}

QPoint GlobalCentre(const Control& c) {
  return c.Widget()->mapToGlobal(c.Widget()->rect().center());
}

// The widget a press at `global` lands on inside `top`: the deepest visible child there, as the
// window system finds it.
QWidget* TargetAt(QWidget* top, const QPoint& global) {
  QWidget* child = top->childAt(top->mapFromGlobal(global));
  return child ? child : top;
}

// One mouse event as the window system delivers it: to the widget under the point, going on to
// its parents while they leave it unhandled.
void Send(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
          Qt::KeyboardModifiers mods) {
  if (g_held != Qt::NoButton && type != QEvent::MouseButtonPress) target = g_pressed.data();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    if (g_held == Qt::NoButton) g_pressed = target;
    g_held |= button;
  }
  if (type == QEvent::MouseButtonRelease) g_held &= ~Qt::MouseButtons(button);
  if (!target) return;
  const QPointF local = target->mapFromGlobal(QPointF(global));
  QMouseEvent e(type, local, QPointF(global), button, g_held, mods, QPointingDevice::primaryPointingDevice());
  g_mouseTime += 1;
  e.setTimestamp(g_mouseTime);
  if (type == QEvent::MouseButtonRelease) g_mouseTime += 10000;
  QSpontaneKeyEvent::setSpontaneous(&e);
  QApplication::instance()->notify(target, &e);
}

bool ClickGlobal(Control& c, const QPoint& global, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  if (!Reachable(c)) return false;
  // The pointer comes to the point first, as it does on its way to a click.
  QWidget* target = TargetAt(c.Widget(), global);
  Send(target, QEvent::MouseMove, global, Qt::NoButton, mods);
  // A handler of the move may have changed what is there.
  if (!Reachable(c)) return false;
  target = TargetAt(c.Widget(), global);
  Send(target, QEvent::MouseButtonPress, global, button, mods);
  // The release goes where the press went (or nowhere when the press closed its window).
  Send(nullptr, QEvent::MouseButtonRelease, global, button, mods);
  return true;
}

bool DoubleClickGlobal(Control& c, const QPoint& global) {
  if (!Reachable(c)) return false;
  const QPointer<QWidget> target(TargetAt(c.Widget(), global));
  Send(target, QEvent::MouseMove, global, Qt::NoButton, Qt::NoModifier);
  // Two presses in quick succession: the second comes as the double click.
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    Send(target, type, global, Qt::LeftButton, Qt::NoModifier);
    if (type == QEvent::MouseButtonRelease) g_mouseTime -= 10000;  // quickly, this once
  }
  g_mouseTime += 10000;
  return true;
}

}  // namespace

void ReleaseAllButtons() {
  g_held = Qt::NoButton;
  g_pressed = nullptr;
}

bool Reachable(const Control& control) {
  QWidget* w = control.Widget();
  if (!w) {
    ADD_FAILURE() << "the control has no widget";
    return false;
  }
  if (!w->window()->isVisible()) {
    ADD_FAILURE() << "the control's window is not shown";
    return false;
  }
  if (w->window()->isMinimized()) {
    ADD_FAILURE() << "the control's window is minimized";
    return false;
  }
  if (!w->isVisible()) {
    ADD_FAILURE() << "the control is hidden";
    return false;
  }
  if (!w->isEnabled()) {
    ADD_FAILURE() << "the control is disabled";
    return false;
  }
  return true;
}

bool Click(Control& control, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  if (!Reachable(control)) return false;
  return ClickGlobal(control, GlobalCentre(control), button, mods);
}

bool ClickAt(Control& control, float x, float y, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  if (!Reachable(control)) return false;
  return ClickGlobal(control, GlobalAt(control, x, y), button, mods);
}

bool DoubleClick(Control& control) {
  if (!Reachable(control)) return false;
  return DoubleClickGlobal(control, GlobalCentre(control));
}

bool DoubleClickAt(Control& control, float x, float y) {
  if (!Reachable(control)) return false;
  return DoubleClickGlobal(control, GlobalAt(control, x, y));
}

namespace {
std::optional<QPoint> ItemCentre(Control& list, int index) {
  auto* widget = qobject_cast<QListWidget*>(list.Widget());
  QListWidgetItem* item = widget ? widget->item(index) : nullptr;
  if (!item) {
    ADD_FAILURE() << "the list has no item " << index;
    return std::nullopt;
  }
  widget->scrollToItem(item);
  return widget->viewport()->mapToGlobal(widget->visualItemRect(item).center());
}

// A double click on an item of any list the toolkit shows as a list widget.
bool DoubleClickListItem(Control& list, int index) {
  if (!Reachable(list)) return false;
  const auto at = ItemCentre(list, index);
  return at && DoubleClickGlobal(list, *at);
}
}  // namespace

bool ClickItem(ListBox& list, int index, Qt::MouseButton button) {
  if (!Reachable(list)) return false;
  const auto at = ItemCentre(list, index);
  return at && ClickGlobal(list, *at, button, Qt::NoModifier);
}

bool DoubleClickItem(ListBox& list, int index) { return DoubleClickListItem(list, index); }
bool DoubleClickItem(FileListBox& list, int index) { return DoubleClickListItem(list, index); }

bool MoveTo(Control& control, float x, float y) {
  if (!Reachable(control)) return false;
  const QPoint global = GlobalAt(control, x, y);
  Send(TargetAt(control.Widget(), global), QEvent::MouseMove, global, Qt::NoButton, Qt::NoModifier);
  return true;
}

bool Hover(Control& control) {
  if (!Reachable(control)) return false;
  const QPoint global = GlobalCentre(control);
  Send(TargetAt(control.Widget(), global), QEvent::MouseMove, global, Qt::NoButton, Qt::NoModifier);
  return true;
}

bool PressAt(Control& control, float x, float y, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  if (!Reachable(control)) return false;
  const QPoint global = GlobalAt(control, x, y);
  Send(TargetAt(control.Widget(), global), QEvent::MouseButtonPress, global, button, mods);
  return true;
}

bool ReleaseAt(Control& control, float x, float y, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  if (!Reachable(control)) return false;
  const QPoint global = GlobalAt(control, x, y);
  Send(TargetAt(control.Widget(), global), QEvent::MouseButtonRelease, global, button, mods);
  return true;
}

namespace {

// Opens `menu` and the menus it is in that are not open yet, outermost first, as the user opens a
// menu and then its submenu; each opened is added to `opened`. False when one did not open.
bool OpenMenus(Menu& menu, std::vector<QPointer<QMenu>>& opened) {
  std::vector<Menu*> chain;
  for (Menu* m = &menu; m; m = m->Parent()) chain.insert(chain.begin(), m);
  for (Menu* m : chain) {
    QMenu* q = m->SubMenu();
    if (!q || q->isVisible()) continue;
    q->popup(menu.Owner().Widget()->mapToGlobal(QPoint(2 + 10 * static_cast<int>(opened.size()), 2)));
    opened.emplace_back(q);
    if (!PumpUntil([&] { return q->isVisible(); }, 10000)) {
      ADD_FAILURE() << "menu \"" << m->Caption() << "\" did not open";
      return false;
    }
  }
  return true;
}

void CloseMenus(std::vector<QPointer<QMenu>>& opened) {
  for (auto it = opened.rbegin(); it != opened.rend(); ++it)
    if (*it && (*it)->isVisible()) (*it)->hide();
}

}  // namespace

bool Choose(Menu& item) {
  QAction* action = item.Action();
  Menu* parent = item.Parent();
  if (!action || !parent || !parent->SubMenu()) {
    ADD_FAILURE() << "\"" << item.Caption() << "\" is no item of a menu";
    return false;
  }
  QMenu* menu = parent->SubMenu();
  std::vector<QPointer<QMenu>> opened;
  const auto closeOpened = [&] { CloseMenus(opened); };
  if (!menu->isVisible() && Script().PopupOpen() == parent) {
    // The program's pop-up, shown by the script: its Click was raised as it opened.
    const QSignalBlocker quiet(menu);
    menu->popup(QCursor::pos());
    opened.emplace_back(menu);
  }
  if (!menu->isVisible()) {
    if (!item.Owner().Widget()->isVisible()) {
      ADD_FAILURE() << "the window of menu item \"" << item.Caption() << "\" is not shown";
      return false;
    }
    // The menus the item is in are opened in turn; opening one raises its Click, which may set it
    // up.
    if (!OpenMenus(*parent, opened)) {
      closeOpened();
      return false;
    }
  }
  if (!action->isEnabled() || !action->isVisible()) {
    ADD_FAILURE() << "menu item \"" << item.Caption() << "\" is " << (action->isVisible() ? "disabled" : "hidden");
    closeOpened();
    return false;
  }
  // An open pop-up takes the mouse from the widget whose press opened it: what the pointer does
  // from here on goes to the menu.
  g_held = Qt::NoButton;
  g_pressed = nullptr;
  const QRect at = menu->actionGeometry(action);
  const QPoint global = menu->mapToGlobal(at.center());
  // The pointer travels over the menu to the item, then presses and lets go.
  const QPoint from = menu->mapToGlobal(QPoint(at.center().x(), 0));
  for (int step = 0; step <= 8; ++step) {
    const QPoint p = from + (global - from) * step / 8;
    Send(menu, QEvent::MouseMove, p, Qt::NoButton, Qt::NoModifier);
  }
  bool triggered = false;
  const QPointer<QAction> actionGuard(action);
  const auto connection = QObject::connect(action, &QAction::triggered, [&] { triggered = true; });
  const QPointer<QMenu> guard(menu);
  Send(menu, QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::NoModifier);
  Send(menu, QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoModifier);
  QObject::disconnect(connection);
  if (guard && guard->isVisible()) guard->hide();
  closeOpened();
  // An item whose handler unloads its window goes with it, before the count of its triggers.
  if (!actionGuard) triggered = true;
  if (!triggered) ADD_FAILURE() << "menu item \"" << item.Caption() << "\" did not answer the click";
  return triggered;
}

bool OpenMenu(Menu& menu) {
  if (!menu.SubMenu()) {
    ADD_FAILURE() << "\"" << menu.Caption() << "\" has no drop-down";
    return false;
  }
  if (!menu.Owner().Widget()->isVisible()) {
    ADD_FAILURE() << "the window of menu \"" << menu.Caption() << "\" is not shown";
    return false;
  }
  std::vector<QPointer<QMenu>> opened;
  const bool ok = OpenMenus(menu, opened);
  CloseMenus(opened);
  return ok;
}

bool ChooseFrom(Control& opener, Menu& item, Qt::MouseButton button) {
  bool chosen = false;
  Script().AnswerPopupFirst([&](Menu&) { chosen = Choose(item); });
  Click(opener, button);
  return chosen;
}

bool ChooseFrom(const std::function<void()>& open, Menu& item) {
  bool chosen = false;
  Script().AnswerPopupFirst([&](Menu&) { chosen = Choose(item); });
  open();
  return chosen;
}

namespace {
// The widget the keyboard reaches in the control: its window made the active one and the control
// given the focus, as the user's click does. Nullptr (and a failure) when it cannot be reached.
QWidget* FocusFor(Control& control) {
  Form* form = Form::Of(control.Widget());
  if (!form) {
    ADD_FAILURE() << "the control is on no window";
    return nullptr;
  }
  if (QApplication::activeWindow() != form->Widget() && !ShowActivated(*form)) {
    ADD_FAILURE() << "the control's window was never activated";
    return nullptr;
  }
  if (!Reachable(control)) return nullptr;
  if (!control.HasFocus() && !FocusOn(control)) {
    ADD_FAILURE() << "the control never got the focus";
    return nullptr;
  }
  return QApplication::focusWidget();
}
}  // namespace

bool KeyDownIn(Control& control, Qt::Key key, Qt::KeyboardModifiers mods) {
  QWidget* focus = FocusFor(control);
  if (!focus) return false;
  QTest::keyPress(focus, key, mods);
  return true;
}

bool KeyUpIn(Control& control, Qt::Key key, Qt::KeyboardModifiers mods) {
  QWidget* focus = FocusFor(control);
  if (!focus) return false;
  QTest::keyRelease(focus, key, mods);
  return true;
}

bool PressKeyIn(Control& control, Qt::Key key, bool* reachedLineBox) {
  QWidget* focus = FocusFor(control);
  if (!focus) return false;
  bool returned = false;
  QMetaObject::Connection connection;
  auto* line = qobject_cast<QLineEdit*>(focus);
  if (auto* combo = qobject_cast<QComboBox*>(focus)) line = combo->lineEdit();
  if (line)
    connection = QObject::connect(line, &QLineEdit::returnPressed, [&] { returned = true; });
  QTest::keyClick(focus, key);
  QObject::disconnect(connection);
  if (reachedLineBox) *reachedLineBox = returned;
  return true;
}

bool ResizeWindow(Form& form, int widthPixels, int heightPixels) {
  QWidget* w = form.Widget();
  if (!w->isVisible()) {
    ADD_FAILURE() << "the window is not shown";
    return false;
  }
  if (w->size() == QSize(widthPixels, heightPixels)) {
    w->resize(widthPixels + 1, heightPixels);
    if (!PumpUntil([&] { return w->width() == widthPixels + 1; }, 10000)) return false;
  }
  w->resize(widthPixels, heightPixels);
  return PumpUntil([&] { return w->size() == QSize(widthPixels, heightPixels); }, 10000);
}

}  // namespace quilm::test
