#pragma once
// Windows activated as the window system activates them, for tests that need a window's
// Activate to come from the toolkit.
namespace quilm {
class Form;
}

namespace quilm::test {

// Shows `form` and waits until the toolkit reports it the active window, as when the user turns
// to it from the desktop: a window that is none of the program's is made active first. The
// offscreen platform gives a window that was active when it was hidden no activation when it is
// shown again unless another window was active in between. False when the activation never
// comes (within a bound that only ends a test that would hang).
bool ShowActivated(Form& form);

}  // namespace quilm::test
