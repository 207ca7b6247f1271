// Ports on 127.0.0.1 for tests whose program chooses its own port to listen on later, or that
// need a port where nobody listens. A port taken by the usual "listen on 0, note it, let it go"
// can be given to any outgoing connection on the machine before the program binds it, and other
// test programs running at once make many; these two never come from the range such connections
// draw from, or stay held.
#pragma once

namespace quilm::test {

// A port below the system's range for outgoing connections, free when asked (bound and let go),
// for a program to listen on later. Only another test picking the same number at random at the
// same moment can take it.
int PortForLater();

// A port held bound on 127.0.0.1 without listening for as long as this lives: a connection there
// is refused, and nothing else can take it meanwhile.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace quilm::test
