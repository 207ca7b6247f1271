/*
 * Sends the bytes a closed connection still owes while the event loop runs: SendRestAndClose hands
 * the descriptor and those bytes to a Linger, which writes whenever the descriptor is writable and
 * deletes itself once all went out, a send fails, or the limit passes; its destructor closes the
 * descriptor.
 */
#include "platform/net/linger.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

#include "platform/net/descriptor.h"

namespace quilm {
namespace {

class Linger : public QObject {
 public:
  Linger(int fd, std::string rest, int limitMs)
      : fd_(fd), rest_(std::move(rest)), note_(fd, QSocketNotifier::Write) {
    // With the application as its parent, it outlives the connection that made it, and it still
    // goes, closing the descriptor, if the application goes first.
    setParent(QCoreApplication::instance());
    QObject::connect(&note_, &QSocketNotifier::activated, this, [this] { Push(); });
    // The limit holds even when the peer takes nothing; being tied to this object, the timer never
    // fires after it has gone.
    QTimer::singleShot(limitMs, this, [this] { End(); });
  }
  ~Linger() override {
    note_.setEnabled(false);
    ::close(fd_);
  }

 private:
  void Push() {
    // Whatever went, the rest waits for room unless the peer is gone.
    if (SendNow(fd_, std::string_view(rest_).substr(from_), from_) == 0 && from_ < rest_.size()) return;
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
  // Without an application object there is no event loop to wait for room on, so the descriptor
  // closes at once.
  if (rest.empty() || !QCoreApplication::instance()) {
    ::close(fd);
    return;
  }
  new Linger(fd, std::move(rest), limitMs);
}

}  // namespace quilm
