/*
 * Starts a virtual X server and a window manager as child processes, and stops each when its
 * object ends. XServer learns its display number from what the server prints on its standard
 * output. WindowManager runs openbox on that display and polls through PumpUntil until the root
 * window names a check window. Both destructors share End.
 */
#include "tests/support/x_server.h"

#include "tests/support/pump.h"

namespace quilm::test {

namespace {

// Asks the process to terminate first, and kills it only if it has not finished within ten
// seconds.
void End(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished(10000);
  }
}

// A window manager names the window it checks by on the root window.
bool ManagerNamed(const QString& display) {
  QProcess xprop;
  xprop.start("xprop", {"-display", display, "-root", "_NET_SUPPORTING_WM_CHECK"});
  return xprop.waitForFinished(30000) && xprop.readAllStandardOutput().contains("window id");
}

}  // namespace

XServer::XServer() {
  server_.setProcessChannelMode(QProcess::SeparateChannels);
  server_.setStandardErrorFile(QProcess::nullDevice());
  // The server names the display it took on its standard output once it takes clients.
  server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
  if (!server_.waitForStarted(10000)) return;
  QByteArray said;
  while (!said.contains('\n') && server_.waitForReadyRead(30000)) said += server_.readAllStandardOutput();
  bool ok = false;
  const int number = said.trimmed().toInt(&ok);
  if (ok) display_ = ":" + QString::number(number);
}

XServer::~XServer() {
  End(server_);
}

WindowManager::WindowManager(const QString& display) {
  manager_.setProcessChannelMode(QProcess::SeparateChannels);
  manager_.setStandardOutputFile(QProcess::nullDevice());
  manager_.setStandardErrorFile(QProcess::nullDevice());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  manager_.setProcessEnvironment(env);
  manager_.start("openbox", {"--sm-disable"});
  if (!manager_.waitForStarted(10000)) return;
  // An openbox that exits ends the polling early and still counts as not managing.
  managing_ = PumpUntil([&] { return manager_.state() == QProcess::NotRunning || ManagerNamed(display); }) &&
              manager_.state() != QProcess::NotRunning;
}

WindowManager::~WindowManager() {
  End(manager_);
}

}  // namespace quilm::test
