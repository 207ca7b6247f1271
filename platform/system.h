#pragma once
// What the desktop offers besides windows: the clipboard, fonts, the beep, the mouse pointer over
// the whole program, the screen, and facts about the running program.
#include <string>
#include <vector>

namespace quilm {

void ClipboardClear();
void ClipboardSetText(const std::string& text);
std::string ClipboardGetText();
bool ClipboardHasText();

// The names of the installed font families, sorted.
std::vector<std::string> FontFamilies();

void Beep();

// The pointer over every window of the program: 0 default, 11 hourglass.
enum ScreenPointer {
  vbDefault = 0,
  vbArrow = 1,
  vbCrosshair = 2,
  vbIbeam = 3,
  vbUpArrow = 10,
  vbHourglass = 11
};
// Whether a mouse button is held down (as of the input handled so far).
bool MouseButtonsDown();
int ScreenMousePointer();
void setScreenMousePointer(int shape);

// The primary screen's size in twips, and the twips in one pixel.
int ScreenWidth();
int ScreenHeight();
int TwipsPerPixelX();
int TwipsPerPixelY();
// Every screen's area in twips, the primary screen first.
struct ScreenArea {
  int left = 0, top = 0, width = 0, height = 0;
};
std::vector<ScreenArea> ScreenAreas();

// Ends the program: the event loop (and any modal loop inside it) stops once the caller has
// returned to it; windows still open close without their unload handling.
void EndProgram();

// The folder of the running program, with a trailing "/".
std::string AppPath();
// The program's file name without its folder.
std::string AppExeName();
// The user's download folder (the desktop's own setting, else "Downloads" in the home folder),
// made when it is not there yet; the home folder when it cannot be made. No trailing "/".
std::string DownloadFolder();

// The running program's own file: its local modification time and its size in bytes.
struct ProgramFileFacts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  long long size = 0;
};
ProgramFileFacts ProgramFile();
// The program's version as set by its entry point ("1.3.18"), split into its three numbers.
int AppMajor();
int AppMinor();
int AppRevision();
struct FileDate {
  int year = 0, month = 0, day = 0;
};
// The last-modification date of the program file (zeros when it cannot be read).
FileDate AppFileDate();
// Every argument after the program's name, joined by single blanks, as one text.
std::string CommandLine();

// Starts another program with its own argument vector (never through a shell), not waiting for
// it; false when it could not be started.
bool StartProgram(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace quilm
