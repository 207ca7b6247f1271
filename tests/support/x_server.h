#pragma once
// An X server of the test's own (Xvfb, on a display it picks itself), for the few tests of what a
// program does only on X; it ends with the object.
#include <QProcess>
#include <QString>

namespace quilm::test {

class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", or empty when the server did not come up.
  const QString& Display() const { return display_; }

 private:
  QProcess server_;
  QString display_;
};

// A window manager (openbox) on a display, as the desktop has one; it ends with the object.
class WindowManager {
 public:
  explicit WindowManager(const QString& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // It manages the display's windows (it has said so on the root window).
  bool Managing() const { return managing_; }

 private:
  QProcess manager_;
  bool managing_ = false;
};

}  // namespace quilm::test
