#pragma once
// Start-up work that the client needs a little later and that can go ahead on a thread of its
// own while the main thread does what must come first. The desktop's font configuration (its
// rule files and font caches) is read while the application object loads its platform and
// connects to the display. Then the image reader plug-ins are loaded while the splash is built
// and shown: the first menu bar's icon loads every one of them, to ask which reads a PNG.
namespace quilm {

// At the top of main, before the application object is made. Once per program; later calls do
// nothing. The reading looks at the environment: nothing may change it until the wait below.
void StartWorkAhead();

// Before the first font is looked up (the first form is made): waits until the configuration
// is read (at once when StartWorkAhead never ran), so that it is read only once. The
// application object exists by then, and the image readers are loaded next, ahead.
void WaitForFontConfiguration();

}  // namespace quilm
