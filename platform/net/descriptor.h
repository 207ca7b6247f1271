#pragma once
// Steps shared by everything that holds a socket of the system (the socket control, the
// inter-program link, a closed connection's last bytes): sending what the socket takes now, and
// letting go of the objects that watch it.
#include <cstddef>
#include <initializer_list>
#include <string_view>

class QObject;
class QSocketNotifier;

namespace quilm {

// Sends as much of `bytes` as the socket takes without waiting and adds it to `sent`. Returns 0
// when everything went or the socket is full for now, otherwise the system's error (the peer is
// gone). A peer that has gone never raises SIGPIPE.
int SendNow(int fd, std::string_view bytes, std::size_t& sent);

// Deletes an object whose own signal may be running now once back in the event loop, or at once
// when no event loop will run any more.
void DisposeOf(QObject* object);

// Stops and disposes of the notifiers (any of which may be the one whose activation runs now)
// and empties their pointers.
void ReleaseNotifiers(std::initializer_list<QSocketNotifier**> notes);

}  // namespace quilm
