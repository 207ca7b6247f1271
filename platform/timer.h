#pragma once
// The timer: raises Timer every Interval milliseconds while Enabled and Interval > 0, through the
// event loop. A handler that is still running (it shows a modal box, say) is not entered again by
// its own timer; the missed ticks are dropped. A timer placed on a window stops when the window
// is unloaded.
#include <QPointer>
#include <QTimer>
#include <functional>

namespace quilm {

// One frame of a 60 Hz screen: a window that takes in a flood draws at most once a frame.
inline constexpr int kFrameMs = 16;

class Control;

class Timer {
 public:
  explicit Timer(Control* window = nullptr);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int Interval() const { return interval_; }
  // Restarts the count when running.
  void setInterval(int ms);
  bool Enabled() const { return enabled_; }
  void setEnabled(bool on);
  int Index() const { return index_; }
  void setIndex(int index) { index_ = index; }

  std::function<void()> onTimer;

 private:
  void Apply();
  QPointer<QTimer> timer_;
  int interval_ = 0;
  bool enabled_ = true;
  bool running_ = false;
  int index_ = -1;
};

}  // namespace quilm
