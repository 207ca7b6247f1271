#pragma once
// Start-up work that the client needs a little later and that can go ahead on a thread of its
// own while the main thread does what must come first: the desktop's font configuration (its
// rule files and font caches) is read while the application object loads its platform and
// connects to the display. (The image reader plug-ins are not loaded ahead: nothing the client
// shows before it is logged on is read from a picture file, see platform/program_style.h, and
// loaded they would stay in its memory.)
//
// The reading looks at the environment, which nothing may change while it runs: a thread that
// reads it while another changes it reads freed memory. The toolkit's connection to the display
// takes the desktop's start-up notice (DESKTOP_STARTUP_ID, XDG_ACTIVATION_TOKEN) out of the
// environment; a program handed one starts the thread only once the application object is made.
#include <functional>

namespace quilm {

// At the top of main, before the application object is made. Once per program; later calls do
// nothing. Nothing may change the environment from here until the wait below but the toolkit's
// own start, which StartHeldBackWork follows. `then`, when given, runs on the same thread once
// the configuration is read; nobody waits for it but the program's end. When no thread can be
// made, the work is done on the calling thread, when it can start.
void StartWorkAhead(std::function<void()> then = {});

// Right after the application object is made: work that StartWorkAhead held back, since the
// toolkit's start would have changed the environment under it, starts now.
void StartHeldBackWork();

// Before the first font is looked up (the first form is made): waits until the configuration
// is read (at once when StartWorkAhead never ran), so that it is read only once.
void WaitForFontConfiguration();

}  // namespace quilm
