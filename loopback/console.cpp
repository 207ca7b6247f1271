/*
 * Reads standard input whenever the Qt socket notifier reports it readable, cuts what arrives at
 * each '\n' and hands every complete line to onLine. A tail without a line end waits in typed_ for
 * the next read. End of input or a read error disables the notifier and calls onEnd.
 */
#include "loopback/console.h"

#include <unistd.h>

#include <cerrno>

namespace quilm::loopback {

ConsoleLines::ConsoleLines(std::function<void(const std::string&)> onLine, std::function<void()> onEnd)
    : input_(STDIN_FILENO, QSocketNotifier::Read), onLine_(std::move(onLine)), onEnd_(std::move(onEnd)) {
  QObject::connect(&input_, &QSocketNotifier::activated, [this] { Read(); });
}

void ConsoleLines::Read() {
  char buffer[1024];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  // An interrupted read is not the end of input; the notifier fires again and the read is retried.
  if (n < 0 && errno == EINTR) return;
  if (n <= 0) {
    input_.setEnabled(false);
    onEnd_();
    return;
  }
  typed_.append(buffer, static_cast<std::size_t>(n));
  std::size_t start = 0;
  // Only the '\n' is cut off, so a line typed with "\r\n" reaches onLine with its '\r'.
  for (std::size_t end = typed_.find('\n'); end != std::string::npos; end = typed_.find('\n', start)) {
    onLine_(typed_.substr(start, end - start));
    start = end + 1;
  }
  typed_.erase(0, start);
}

}  // namespace quilm::loopback
