#include "platform/net/descriptor.h"

#include <sys/socket.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

namespace quilm {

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
