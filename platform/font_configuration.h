#pragma once
// Reading the desktop's font configuration (its rule files and the font caches) is one of the
// largest costs before the first text can be measured. It needs nothing of the application
// object, so a program may start it on a thread of its own at the top of main, while the
// application object loads its platform and connects to the display.
namespace quilm {

// Starts reading the configuration on a thread of its own. Once per program; later calls do
// nothing.
void StartReadingFontConfiguration();

// Waits until the reading started above is done (at once when none was started), so that the
// configuration is read only once: called before the first font is looked up.
void WaitForFontConfiguration();

}  // namespace quilm
