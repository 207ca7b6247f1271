#include "platform/net/linger.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

namespace quilm {
namespace {

class Linger : public QObject {
 public:
  Linger(int fd, std::string rest, int limitMs)
      : fd_(fd), rest_(std::move(rest)), note_(fd, QSocketNotifier::Write) {
    setParent(QCoreApplication::instance());
    QObject::connect(&note_, &QSocketNotifier::activated, this, [this] { Push(); });
    QTimer::singleShot(limitMs, this, [this] { End(); });
  }
  ~Linger() override {
    note_.setEnabled(false);
    ::close(fd_);
  }

 private:
  void Push() {
    while (from_ < rest_.size()) {
      const ssize_t n = ::send(fd_, rest_.data() + from_, rest_.size() - from_, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        from_ += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return;
      } else {
        break;  // the peer is gone: the rest can never arrive
      }
    }
    End();
  }
  void End() {
    note_.setEnabled(false);
    deleteLater();
  }

  int fd_;
  std::string rest_;
  std::size_t from_ = 0;
  QSocketNotifier note_;
};

}  // namespace

void SendRestAndClose(int fd, std::string rest, int limitMs) {
  if (rest.empty() || !QCoreApplication::instance()) {
    ::close(fd);
    return;
  }
  new Linger(fd, std::move(rest), limitMs);
}

}  // namespace quilm
