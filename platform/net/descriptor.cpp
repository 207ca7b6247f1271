#include "platform/net/descriptor.h"

#include <sys/socket.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

namespace quilm {

namespace {

// How long a listener out of descriptors rests before it tries again.
constexpr int kAcceptRetryMs = 200;

}  // namespace

int SendNow(int fd, std::string_view bytes, std::size_t& sent) {
  std::size_t from = 0;
  int error = 0;
  while (from < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + from, bytes.size() - from, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      from += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) error = errno;
      break;
    }
  }
  sent += from;
  return error;
}

void AcceptWaiting(int listenFd, QSocketNotifier* note, int most, const std::function<void(int fd)>& take,
                   const std::function<bool()>& listening) {
  for (int taken = 0; taken < most; ++taken) {
    if (!listening()) return;
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      take(fd);
      continue;
    }
    // A connection that went away while it waited, or a signal: the next one may be there.
    if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      // The notifier would report the same waiting connection on every pass of the loop.
      note->setEnabled(false);
      // The notifier may be on its way out (disposed of, or its listener closed meanwhile).
      QTimer::singleShot(kAcceptRetryMs, note, [note = QPointer<QSocketNotifier>(note), listening] {
        if (note && listening()) note->setEnabled(true);
      });
    }
    return;
  }
}

void DisposeOf(QObject* object) {
  if (!QCoreApplication::instance() || QCoreApplication::closingDown())
    delete object;
  else
    object->deleteLater();
}

void ReleaseNotifiers(std::initializer_list<QSocketNotifier**> notes) {
  for (QSocketNotifier** note : notes) {
    if (!*note) continue;
    (*note)->setEnabled(false);
    DisposeOf(*note);
    *note = nullptr;
  }
}

}  // namespace quilm
