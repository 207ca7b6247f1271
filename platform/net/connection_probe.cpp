/*
 * Reads the TCP state through its own close-on-exec duplicate of the descriptor, which outlives
 * Qt's copy.
 */
#include "platform/net/connection_probe.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quilm {

ConnectionProbe::ConnectionProbe(std::intptr_t descriptor) {
  // A negative descriptor, or a failed duplication (fcntl returns -1), leaves fd_ at -1, so
  // WasReset then answers false.
  if (descriptor >= 0) fd_ = ::fcntl(static_cast<int>(descriptor), F_DUPFD_CLOEXEC, 0);
}

ConnectionProbe::~ConnectionProbe() {
  if (fd_ >= 0) ::close(fd_);
}

bool ConnectionProbe::WasReset() const {
  if (fd_ < 0) return false;
  tcp_info info{};
  socklen_t length = sizeof info;
  // A failed state query counts as an orderly close.
  if (::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return false;
  return info.tcpi_state == TCP_CLOSE;
}

}  // namespace quilm
