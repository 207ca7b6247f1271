#pragma once
// The client as a program the tests start: one run on a preferences file of its own.
#include <signal.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

#include "mainwin/rules/prefs_file.h"
#include "platform/services/data_protection.h"

namespace quilm::test {

inline QString ClientProgram() {
  return QCoreApplication::applicationDirPath() + "/quilm";
}

inline ino_t Inode(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// One run of the client on a preferences file of its own, in a home of its own (its secrets'
// key is this test program's, so that a file sealed here opens there).
class ClientRun {
 public:
  ClientRun() {
    root_ = dir_.path().toStdString();
    links_ = root_ / "run" / "quilm-link";
    std::filesystem::create_directories(links_);
    std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
    std::filesystem::permissions(links_, std::filesystem::perms::owner_all);
    prefs_ = root_ / "ended.QMD";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(root_.string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((root_ / "run").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    client_.setProcessEnvironment(env);
    client_.setStandardOutputFile(QProcess::nullDevice());
  }
  ~ClientRun() {
    if (client_.state() == QProcess::NotRunning) return;
    client_.kill();
    client_.waitForFinished(10000);
  }

  // A later start's file: the ID with its protected password and cookie (the log-on dialog
  // opens at once, without the account window).
  void WriteStoredAccount() {
    PrefsRecord r;
    r.ownID = "al";
    r.sealedPass = ProtectForUser("pw");
    r.sealedCookie = ProtectForUser("Y=c");
    std::ofstream(prefs_, std::ios::binary) << WritePrefs(r);
  }

  // Sets a variable of the client's environment; an empty value removes it.
  void SetEnv(const QString& name, const QString& value) {
    QProcessEnvironment env = client_.processEnvironment();
    if (value.isEmpty())
      env.remove(name);
    else
      env.insert(name, value);
    client_.setProcessEnvironment(env);
  }
  QProcess& Process() { return client_; }
  const std::filesystem::path& Links() const { return links_; }
  const std::filesystem::path& Prefs() const { return prefs_; }
  std::filesystem::path OwnSocket() { return links_ / (std::to_string(client_.processId()) + ".sock"); }
  bool Start() {
    client_.start(ClientProgram(), {QString::fromStdString(prefs_.string())});
    return client_.waitForStarted();
  }
  void Signal(int signal) { ::kill(static_cast<pid_t>(client_.processId()), signal); }
  // The client ended by itself, normally and with exit code 0.
  bool EndedWell() {
    return client_.waitForFinished(60000) && client_.exitStatus() == QProcess::NormalExit &&
           client_.exitCode() == 0;
  }

 private:
  QTemporaryDir dir_;
  std::filesystem::path root_, links_, prefs_;
  QProcess client_;
};

}  // namespace quilm::test
