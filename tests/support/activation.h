#pragma once
// Windows activated as the window system activates them, for tests that need a window's
// Activate to come from the toolkit.
namespace quilm {
class Control;
class Form;
}  // namespace quilm

namespace quilm::test {

// Shows `form` and waits until the toolkit reports it the active window, as when the user turns
// to it from the desktop: a window that is none of the program's is made active first. The
// offscreen platform gives a window that was active when it was hidden no activation when it is
// shown again unless another window was active in between. False when the activation never
// comes (within a bound that only ends a test that would hang).
bool ShowActivated(Form& form);

// Moves the focus to `control` of the active window, as a click on it or a Tab does, and waits
// until the control has it: the control that had it loses it by the toolkit's own events.
bool FocusOn(Control& control);

}  // namespace quilm::test
