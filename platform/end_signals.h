#pragma once
// The desktop ends a program with SIGTERM (log-out, shut-down) or SIGHUP (its terminal went
// away). Such a signal is turned into an ordinary event of the event loop, so that the program
// ends the way its own "Close" does: preferences written, links taken down.
#include <functional>

namespace quilm {

// From now on SIGTERM and SIGHUP run `end` on the event loop (once a signal, however many
// arrive before it runs). Call once, after the application object exists.
void EndOnSignals(std::function<void()> end);

}  // namespace quilm
