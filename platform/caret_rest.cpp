/*
 * Rests carets after a stretch of no input: a single-shot timer sets the application's caret flash
 * time to 0, and an application-wide event filter wakes them on each key, button, input-method or
 * wheel event by restoring the desktop's flash time and restarting the timer; events pass on
 * unchanged.
 */
#include "platform/caret_rest.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>
#include <QTimer>

namespace quilm {

namespace {

class CaretRest : public QObject {
 public:
  CaretRest(int afterMs, int flashMs) : flashMs_(flashMs) {
    rest_.setSingleShot(true);
    rest_.setInterval(afterMs);
    connect(&rest_, &QTimer::timeout, this, [] { QApplication::setCursorFlashTime(0); });
    rest_.start();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::InputMethod:
      case QEvent::Wheel:
        if (!rest_.isActive()) QApplication::setCursorFlashTime(flashMs_);
        rest_.start();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  const int flashMs_;
  QTimer rest_;
};

}  // namespace

void RestCaretsWhenIdle(int afterMs) {
  // Read only on the first call, so a later call never takes the 0 left by resting carets as the
  // time to restore.
  static const int flashMs = QGuiApplication::styleHints()->cursorFlashTime();
  static CaretRest* rest = nullptr;
  if (rest) {
    qApp->removeEventFilter(rest);
    delete rest;
  }
  QApplication::setCursorFlashTime(flashMs);
  rest = new CaretRest(afterMs, flashMs);
  qApp->installEventFilter(rest);
}

}  // namespace quilm
