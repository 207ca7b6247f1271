// What the benchmarks that run whole programs share: the loopback service as a process of its
// own, and a process's CPU time as the system counts it.
#pragma once

#include <time.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "loopback/console.h"
#include "loopback/notices.h"
#include "loopback/service.h"

namespace quilm::bench {

// The service's side, run as `<bench> --serve`: prints "<chat port> <cookie of demo>", then runs
// each line of its input as a console line of the service until the input ends.
inline int ServeDemo(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  loopback::ServiceOptions options;
  options.chatPort = options.eventPort = options.webPort = 0;
  options.versionFile.reset();
  loopback::LoopbackService service(options);
  loopback::Account demo;
  demo.id = "demo";
  demo.password = "demo";
  service.AddAccount(demo);
  std::string why;
  if (!service.Start(&why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  std::printf("%d %s\n", service.ChatPort(), service.IssueCookie("demo").c_str());
  std::fflush(stdout);
  const loopback::ConsoleLines console(
      [&](const std::string& line) {
        const std::string reply = loopback::RunNoticeCommand(service, line);
        if (reply.find(" sent to ") == std::string::npos) std::fprintf(stderr, "%s\n", reply.c_str());
      },
      [] { QCoreApplication::quit(); });
  return QCoreApplication::exec();
}

// The service started as a process of this program (`--serve`): its chat port and demo's cookie,
// or nothing (with the reason on the standard error) when it does not come up.
struct ServedDemo {
  int chatPort = 0;
  std::string cookie;
};
inline std::optional<ServedDemo> StartServedDemo(QProcess& server) {
  server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server.start(QCoreApplication::applicationFilePath(), {"--serve"});
  if (!server.waitForReadyRead(10000)) {
    std::fprintf(stderr, "the loopback service did not start\n");
    return std::nullopt;
  }
  const QByteArray served = server.readLine().trimmed();
  const qsizetype gap = served.indexOf(' ');
  if (gap < 0) {
    std::fprintf(stderr, "the loopback service said: %s\n", served.constData());
    return std::nullopt;
  }
  return ServedDemo{served.left(gap).toInt(), served.mid(gap + 1).toStdString()};
}

// CPU time of a whole process (every thread, those that have ended too), in ms. The process's CPU
// clock counts in nanoseconds; /proc/<pid>/stat's utime and stime count in clock ticks (10 ms
// here), too coarse for a flood that costs the client a few ticks, so they are only the fallback.
inline double ProcessCpuMs(long pid) {
  clockid_t clock;
  timespec now{};
  if (clock_getcpuclockid(static_cast<pid_t>(pid), &clock) == 0 && clock_gettime(clock, &now) == 0)
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i)
    if (i >= 12) ticks += std::stod(field);
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace quilm::bench
