#include "tests/support/ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace quilm::test {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A socket bound to 127.0.0.1:port (0: any); -1 when the port is in use. Without SO_REUSEADDR,
// so that no other socket can share the port while this one holds it, and a port with a
// connection still closing counts as taken.
int BoundSocket(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const sockaddr_in address = Loopback(port);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The lowest port the system hands to outgoing connections.
int EphemeralLow() {
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  int low = 0;
  if (!(range >> low) || low <= 1024) return 32768;
  return low;
}

}  // namespace

int PortForLater() {
  const int low = EphemeralLow();
  const int first = low > 11024 ? 10000 : 1025;
  std::mt19937 gen(std::random_device{}());
  std::uniform_int_distribution<int> pick(first, low - 1);
  for (int tries = 0; tries < 1000; ++tries) {
    const int port = pick(gen);
    const int fd = BoundSocket(port);
    if (fd < 0) continue;
    ::close(fd);
    return port;
  }
  throw std::runtime_error("no free port below the outgoing range");
}

RefusingPort::RefusingPort() : fd_(BoundSocket(0)) {
  if (fd_ < 0) throw std::runtime_error("no port to hold");
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { ::close(fd_); }

}  // namespace quilm::test
