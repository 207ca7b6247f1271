#pragma once
// The desktop ends a program with SIGTERM (log-out, shut-down) or SIGHUP (its terminal went
// away). Such a signal is turned into an ordinary event of the event loop, so that the program
// ends the way its own "Close" does: preferences written, unsaved changes asked about, links
// taken down.
//
// A signal may come while the program is still starting: before its main loop runs, while the
// start-up runs event loops of its own (a splash that draws itself, a modal window it waits in).
// The toolkit drops a request to quit made then, and a Close run in the middle of the start-up
// would meet a half-made program. So until the main loop runs, a signal only marks that the end
// was asked for and ends the modal windows and boxes that run; the start-up goes on to its end
// without opening any more of them, and RunMainLoop then closes the program instead of running
// its main loop.
#include <functional>

namespace quilm {

// From now on SIGTERM and SIGHUP run `close` on the event loop (once a signal, however many
// arrive before it is over). A signal that comes while a question is open acts once it is
// answered. Call once, at the top of main: signals are caught at once, and
// handled from the first event loop of the application object on.
void EndOnSignals(std::function<void()> close);

// True once a signal came before the main loop ran: the program is to end as soon as its start-up
// is over. Modal windows and boxes do not open then.
bool EndAsked();

// At the end of main: runs the application's main loop and gives its exit code; when the end
// was asked for during the start-up, runs the close given to EndOnSignals instead and gives 0.
int RunMainLoop();

}  // namespace quilm
