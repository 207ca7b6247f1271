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

void ResetSharedState() {
  const std::string appDir = TheSession().AppDir;  // a fact of the process, not of the run
  TheSession() = Session{};
  TheSession().AppDir = appDir;
  TheSettings() = Settings{};
}

}  // namespace quilm
