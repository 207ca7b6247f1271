#pragma once
// Start-up work that the client needs a little later and that can go ahead on a thread of its
// own while the main thread does what must come first: the desktop's font configuration (its
// rule files and font caches) is read while the application object loads its platform and
// connects to the display. (The image reader plug-ins are not loaded ahead: nothing the client
// shows before it is logged on is read from a picture file, see platform/program_style.h, and
// loaded they would stay in its memory.)
#include <functional>

namespace quilm {

// At the top of main, before the application object is made. Once per program; later calls do
// nothing. The reading looks at the environment: nothing may change it until the wait below.
// `then`, when given, runs on the same thread once the configuration is read; nobody waits for
// it but the program's end.
void StartWorkAhead(std::function<void()> then = {});

// Before the first font is looked up (the first form is made): waits until the configuration
// is read (at once when StartWorkAhead never ran), so that it is read only once.
void WaitForFontConfiguration();

}  // namespace quilm
