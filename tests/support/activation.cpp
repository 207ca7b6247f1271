#include "tests/support/activation.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

#include "platform/form.h"
#include "tests/support/pump.h"

namespace quilm::test {

bool ShowActivated(Form& form) {
  // Not a widget, so none of the program's forms: while it is active the program has no active
  // window, and the form that was active stays the program's active form.
  QWindow desktop;
  desktop.resize(100, 100);
  desktop.show();
  desktop.requestActivate();
  if (!PumpUntil([&] { return QGuiApplication::focusWindow() == &desktop; })) return false;
  form.Show();
  return PumpUntil([&] { return QApplication::activeWindow() == form.Widget(); });
}

bool FocusOn(Control& control) {
  control.SetFocus();
  return PumpUntil([&] { return control.HasFocus(); });
}

}  // namespace quilm::test
