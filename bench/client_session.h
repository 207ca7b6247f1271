#pragma once
// What the benchmarks that run the whole client share: the loopback chat service in a thread of
// its own (as it would be in a process of its own: its writes must not count as the client's
// stalls), the main window logged in as alice in "Lobby", and the event loop run until a
// condition holds while the longest stall of a 1 ms timer is measured.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/shared_state.h"
#include "core/strings.h"
#include "loopback/service.h"
#include "mainwin/quilm.h"

namespace quilm::bench {

// Runs the event loop until `done`, measuring the longest gap between two passes of a 1 ms
// timer (a stall of the loop).
inline double PumpMeasuringStalls(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, worst = 0;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    worst = std::max(worst, now - last);
    last = now;
  });
  tick.start();
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  const qint64 now = clock.elapsed();
  return static_cast<double>(std::max(worst, now - last));
}

class ClientSession {
 public:
  ClientSession() {
    thread_.start();
    context_.moveToThread(&thread_);
  }
  ~ClientSession() {
    if (q_) MainForm().Unload();
    InService([this] { service_.reset(); });
    thread_.quit();
    thread_.wait();
  }
  ClientSession(const ClientSession&) = delete;
  ClientSession& operator=(const ClientSession&) = delete;

  // Starts the service and logs the shown main window in; false (and the reason printed) when
  // the service cannot start.
  bool LogIn() {
    std::string why, cookie;
    bool started = false;
    int chatPort = 0;
    InService([&] {
      loopback::ServiceOptions options;
      options.chatPort = options.eventPort = options.webPort = 0;
      service_ = std::make_unique<loopback::LoopbackService>(options);
      started = service_->Start(&why);
      if (!started) return;
      loopback::Account alice;
      // Built strings moved in: GCC 12 at -O2 warns falsely that assigning a short literal
      // reads the new account's password uninitialized.
      alice.id = std::string("alice");
      alice.password = std::string("pw");
      service_->AddAccount(alice);
      cookie = service_->IssueCookie("alice");
      chatPort = service_->ChatPort();
    });
    if (!started) {
      std::fprintf(stderr, "%s\n", why.c_str());
      return false;
    }
    q_ = &*MainForm();
    q_->Show();
    Session& s = TheSession();
    s.LogonID = s.OwnID = "alice";
    s.LoginCookie = cookie;
    s.RoomName = "Lobby";
    s.ChatHost = "127.0.0.1";
    s.ChatPort = chatPort;
    q_->CS.Connect(s.ChatHost, s.ChatPort);
    PumpMeasuringStalls([&] { return InStr(q_->TXT.Text(), "Welcome to Lobby!") > 0; });
    InService([&] { id_ = service_->FindClient("alice"); });
    return true;
  }

  Quilm& Window() { return *q_; }
  // Handed to the service's thread without waiting: it writes while the client reads.
  void Inject(std::string bytes) {
    QMetaObject::invokeMethod(&context_, [this, bytes = std::move(bytes)] { service_->Inject(id_, bytes); });
  }
  void Inject(std::vector<std::string> packets) {
    QMetaObject::invokeMethod(&context_, [this, packets = std::move(packets)] {
      for (const std::string& packet : packets) service_->Inject(id_, packet);
    });
  }
  // Runs until the transcript's end shows `text`, looking once every 10 ms (reading the whole
  // transcript back costs as much as several lines); returns the time taken and the longest stall.
  std::pair<double, double> PumpUntilShown(const std::string& text) {
    QElapsedTimer t;
    t.start();
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    const double stall = PumpMeasuringStalls([&] {
      if (sinceCheck.elapsed() < 10) return false;
      sinceCheck.restart();
      return InStr(Right(q_->TXT.Text(), 200), text) > 0;
    });
    return {static_cast<double>(t.nsecsElapsed()) / 1e6, stall};
  }

 private:
  void InService(const std::function<void()>& work) {
    QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
  }
  QThread thread_;
  QObject context_;
  std::unique_ptr<loopback::LoopbackService> service_;
  loopback::ConnectionId id_ = 0;
  Quilm* q_ = nullptr;
};

}  // namespace quilm::bench
