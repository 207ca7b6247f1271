#pragma once
// Keys as the user types them: QTest's key events to the widget that has the keyboard focus,
// through the toolkit's whole way (shortcut override and window shortcuts included).
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>

namespace quilm::test {

// One key to the focus widget; false when nothing has the focus.
inline bool PressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  QTest::keyClick(focus, key, mods);
  return true;
}

// Text, one key a character, to whatever has the focus as each key goes.
inline void TypeKeys(const std::string& text) {
  for (const char c : text)
    if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, c);
}

inline void PressEnter() {
  PressKey(Qt::Key_Return);
}

}  // namespace quilm::test
