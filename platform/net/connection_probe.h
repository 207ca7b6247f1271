#pragma once
// Tells an orderly close by the peer from a reset. Qt reports both as "remote host closed" and
// closes its descriptor at once, so the probe keeps its own duplicate of the connection's
// descriptor and reads the TCP state from it: after the peer's FIN the connection waits for
// our close, after a reset it is already closed. The duplicate holds the connection open, so
// the probe is released whenever the connection is ended.
#include <cstdint>

namespace quilm {

class ConnectionProbe {
 public:
  explicit ConnectionProbe(std::intptr_t descriptor);
  ~ConnectionProbe();
  ConnectionProbe(const ConnectionProbe&) = delete;
  ConnectionProbe& operator=(const ConnectionProbe&) = delete;

  // True when the connection was reset rather than closed in order.
  bool WasReset() const;

 private:
  int fd_ = -1;
};

}  // namespace quilm
