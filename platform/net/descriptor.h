#pragma once
// Steps shared by everything that holds a socket of the system (the socket control, the
// inter-program link, a closed connection's last bytes): sending what the socket takes now,
// taking the connections waiting on a listener, and letting go of the objects that watch it.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string_view>

class QObject;
class QSocketNotifier;

namespace quilm {

// Sends as much of `bytes` as the socket takes without waiting and adds it to `sent`. Returns 0
// when everything went or the socket is full for now, otherwise the system's error (the peer is
// gone). A peer that has gone never raises SIGPIPE.
int SendNow(int fd, std::string_view bytes, std::size_t& sent);

// One pass over a listening socket whose notifier `note` said it is ready: takes at most `most`
// waiting connections (non-blocking, closed on exec) and hands each to `take`. Before each one,
// and before the notifier is touched, `listening` must still hold: `take` may close the
// listener or destroy its owner. When the system has no descriptor (or memory) to give, the
// connections wait in its queue and the notifier rests for a while instead of waking the loop
// again at once; it is turned on again only if `listening` still holds then.
void AcceptWaiting(int listenFd, QSocketNotifier* note, int most, const std::function<void(int fd)>& take,
                   const std::function<bool()>& listening);

// Deletes an object whose own signal may be running now once back in the event loop, or at once
// when no event loop will run any more.
void DisposeOf(QObject* object);

// Stops and disposes of the notifiers (any of which may be the one whose activation runs now)
// and empties their pointers.
void ReleaseNotifiers(std::initializer_list<QSocketNotifier**> notes);

}  // namespace quilm
