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

void FixTranscriptSizes(Settings& settings) {
  if (settings.TrnSize < 10240) settings.TrnSize = 65536;
  if (settings.TrnCut < 2048) settings.TrnCut = 20480;
  if (settings.TrnSize < settings.TrnCut) settings.TrnCut = settings.TrnSize / 3;
}

void ResetSharedState() {
  const std::string appDir = TheSession().AppDir;  // a fact of the process, not of the run
  TheSession() = Session{};
  TheSession().AppDir = appDir;
  TheSettings() = Settings{};
}

}  // namespace quilm
