#pragma once
// Carets blink while the user works and rest, shown steadily, once no key or button has been
// pressed for a while: a client left alone in a room then draws nothing and wakes no timer.
namespace quilm {

// Starts the resting for the whole program; `afterMs` of no input puts the carets to rest.
void RestCaretsWhenIdle(int afterMs = 10000);

}  // namespace quilm
