#pragma once
// A home of its own for a benchmark, so the user's settings neither count nor change: HOME and
// the XDG folders point into `home` (the runtime folder owner-only), and the programs the
// benchmark starts inherit them. `more` names further folders to make in it.
#include <QDir>
#include <QFile>
#include <QString>
#include <initializer_list>

namespace quilm::bench {

inline void UseHomeOfItsOwn(const QString& home, std::initializer_list<const char*> more = {}) {
  for (const char* sub : {"config", "data", "cache", "runtime"}) QDir(home).mkdir(sub);
  for (const char* sub : more) QDir(home).mkdir(sub);
  QFile::setPermissions(home + "/runtime",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("HOME", home.toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home + "/config").toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home + "/data").toLocal8Bit());
  qputenv("XDG_CACHE_HOME", (home + "/cache").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", (home + "/runtime").toLocal8Bit());
}

}  // namespace quilm::bench
