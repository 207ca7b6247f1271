#pragma once
// Ends the program at once, without any clean-up, as soon as a window it is waiting for has
// been exposed and drawn. The start-up benchmark starts the client and a bare Qt program with
// this installed, so both are timed up to the same moment and both end the same way.
// Header only: the bare program includes it and links nothing of ours.
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <utility>

namespace quilm {

class ExitWhenExposed : public QObject {
 public:
  ExitWhenExposed(std::function<bool(QWindow&)> wanted, std::function<void()> last)
      : wanted_(std::move(wanted)), last_(std::move(last)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Expose || !watched->isWindowType()) return false;
    auto& window = static_cast<QWindow&>(*watched);
    if (!window.isExposed() || !wanted_(window)) return false;
    // The window's own handling of the exposure draws it and hands the picture to the display.
    watched->event(event);
    if (last_) last_();
    std::_Exit(0);
  }

 private:
  std::function<bool(QWindow&)> wanted_;
  std::function<void()> last_;
};

// Installs the hook on the running application; it lives as long as the application. `last`,
// when given, runs after the window is drawn, just before the end.
inline void InstallExitWhenExposed(std::function<bool(QWindow&)> wanted, std::function<void()> last = {}) {
  auto* hook = new ExitWhenExposed(std::move(wanted), std::move(last));
  hook->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(hook);
}

}  // namespace quilm
