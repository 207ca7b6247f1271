#pragma once
// The system's module-level values: one session object and one settings object for the whole
// run, reached through one accessor each. Later subsystems add their fields here.
#include <string>

namespace quilm {

// What belongs to the current run and connection.
struct Session {
  std::string AppDir;    // folder of the running program, with a trailing "/"
  std::string OwnID;     // the logged-in chat ID
  std::string RoomName;  // the current room
  std::string LoginCookie;
};

// What the user sets and the preferences file keeps.
struct Settings {
  long OptA = 0, OptB = 0, OptC = 0, OptD = 0;  // the four option words
};

Session& TheSession();
Settings& TheSettings();

// Back to the values at start-up (tests).
void ResetSharedState();

}  // namespace quilm
