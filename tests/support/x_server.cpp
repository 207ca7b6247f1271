#include "tests/support/x_server.h"

namespace quilm::test {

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
  if (server_.state() == QProcess::NotRunning) return;
  server_.terminate();
  if (!server_.waitForFinished(10000)) {
    server_.kill();
    server_.waitForFinished(10000);
  }
}

}  // namespace quilm::test
