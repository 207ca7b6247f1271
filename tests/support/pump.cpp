/*
 * Runs the Qt event loop until a condition holds, and builds three waits on it: a timer firing a
 * number of times, one byte going out and back over a loopback connection, and a single pass over
 * events already posted. Each pass also delivers deferred deletions, so objects let go with
 * deleteLater are gone before the condition is checked again.
 */
#include "tests/support/pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace quilm::test {

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    // The condition is checked once more after the limit, so one met during the last pass still
    // counts.
    if (timer.elapsed() > timeoutMs) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

bool PumpTimerTicks(int intervalMs, int ticks) {
  QTimer witness;
  int fired = 0;
  QObject::connect(&witness, &QTimer::timeout, [&fired] { ++fired; });
  witness.start(intervalMs);
  return PumpUntil([&] { return fired >= ticks; });
}

bool PumpRoundTrip() {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0)) return false;
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, server.serverPort());
  QTcpSocket* accepted = nullptr;
  const bool connected = PumpUntil([&] {
    // Asked again on each pass, because the server has a pending connection only after it has
    // handled the client's connection.
    if (!accepted) accepted = server.nextPendingConnection();
    return accepted && client.state() == QAbstractSocket::ConnectedState;
  });
  if (!connected) return false;
  client.write("?");
  if (!PumpUntil([&] { return accepted->bytesAvailable() > 0; })) return false;
  accepted->write("!");
  return PumpUntil([&] { return client.bytesAvailable() > 0; });
}

void PumpPosted() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace quilm::test
