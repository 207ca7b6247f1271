#pragma once
// A connection the program closed with bytes still to send: they go out while the event loop
// runs, for `limitMs` at most, and then the descriptor closes. The descriptor belongs to it
// from the call on.
#include <string>

namespace quilm {

void SendRestAndClose(int fd, std::string rest, int limitMs);

}  // namespace quilm
