/*
 * Wraps a QTimer parented to the window's widget. The setters store Interval and Enabled, and
 * Apply starts or stops the QTimer from both, so they can be set in either order.
 */
#include "platform/timer.h"

#include "platform/control.h"

namespace quilm {

Timer::Timer(Control* window) : timer_(new QTimer(window ? window->Widget() : nullptr)) {
  QObject::connect(timer_.data(), &QTimer::timeout, timer_.data(), [this] {
    // running_ drops ticks that come while onTimer is still running inside a nested event loop.
    if (running_ || !onTimer) return;
    running_ = true;
    onTimer();
    running_ = false;
  });
}

Timer::~Timer() {
  delete timer_.data();
}

void Timer::Apply() {
  if (!timer_) return;
  if (enabled_ && interval_ > 0)
    timer_->start(interval_);
  else
    timer_->stop();
}

void Timer::setInterval(int ms) {
  interval_ = ms < 0 ? 0 : ms;
  Apply();
}

void Timer::setEnabled(bool on) {
  // Enabling a running timer leaves its count alone; disabling stops it.
  if (on == enabled_ && (!timer_ || on == timer_->isActive() || interval_ == 0)) return;
  enabled_ = on;
  Apply();
}

}  // namespace quilm
