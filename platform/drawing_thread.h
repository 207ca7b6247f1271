#pragma once
// The toolkit spreads a large fill (a tall scroll bar's groove, a tall list's or transcript's
// background under a clip of many rectangles, a large picture scaled or converted) over the
// threads of its global pool, and waits until they are done. The pool makes a thread when it
// has none and ends one that idled half a minute; when the system refuses the thread (the
// user's limit of processes), the pool hands the work to a thread that never runs, and the
// drawing waits for good. The toolkit's links to the desktop's services (the accessibility
// service on X, the global menu, the desktop's theme) wait in the same way for a thread of
// their own, from the first window on.
//
// So a program makes the pool's one thread at its start and keeps it for its whole life, and a
// program that cannot make it shows no window: it ends at once and says why.
namespace quilm {

// At the top of main, before the application object and any other thread are made: makes the
// pool's drawing thread, which stays until the program ends. False when the system refused it.
bool KeepDrawingThread();

// Tells on standard error why `program` cannot run without a thread and ends the process with a
// failure status, without waiting for the pool (whose thread never started).
[[noreturn]] void EndForWantOfThreads(const char* program);

}  // namespace quilm
