// Signals to events through a self-pipe: the handler only writes a byte, which is all a signal
// handler may safely do; the event loop reads it and runs the ending.
#include "platform/end_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace quilm {
namespace {

int g_writeEnd = -1;

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up; the byte is not needed then.
  [[maybe_unused]] const ssize_t n = ::write(g_writeEnd, &byte, 1);
  errno = saved;
}

}  // namespace

void EndOnSignals(std::function<void()> end) {
  static std::function<void()> ending;
  static QSocketNotifier* notifier = nullptr;
  ending = std::move(end);
  if (notifier) return;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return;
  g_writeEnd = fds[1];
  notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [read = fds[0]] {
    char bytes[64];
    while (::read(read, bytes, sizeof bytes) > 0) {
    }
    if (ending) ending();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace quilm
