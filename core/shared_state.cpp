#include "core/shared_state.h"

namespace quilm {

Session& TheSession() {
  static Session session;
  return session;
}

Settings& TheSettings() {
  static Settings settings;
  return settings;
}

void SetStartupDefaults() {
  const Session& s = TheSession();
  Settings& set = TheSettings();
  const std::string appDir = s.AppDir;
  set = Settings{};
  set.OptA = kDefaultOptA;
  set.OptB = kDefaultOptB;
  set.OptC = kDefaultOptC;
  set.OptD = kDefaultOptD;
  set.SoundDir = appDir + "Sounds";
  set.SoundEvents[0] = "\x80" + appDir + "Sounds/Startup.wav";
  set.SoundEvents[1] = "\x80" + appDir + "Sounds/Shutdown.wav";
  set.SoundEvents[5] = "\x81";
}

void ResetSharedState() {
  const std::string appDir = TheSession().AppDir;  // a fact of the process, not of the run
  TheSession() = Session{};
  TheSession().AppDir = appDir;
  TheSettings() = Settings{};
}

}  // namespace quilm
