// Floods of talk lines into the real client, measured on whole processes under X: run it under
// bench/under-xvfb (an X server of its own with a window manager, named by QUILM_XSERVER_PID).
//
// The loopback chat service runs in a process of its own (this program with --serve), whose
// console takes the service's "flood USER COUNT" lines. The client is the quilm program (the
// benchmarks' build of it, quilm_bench_client, which has the report hook below), started
// on a preferences file with a saved account; the log-on dialog's "Log On..." is pressed with
// xdotool, as a user would. The baseline is flood_view, a bare Qt text view program shown on the
// same X server, fed the same lines over a TCP connection on 127.0.0.1, a read of the client's
// size at a time. Both report their transcript's last line as it changes
// (platform/report_transcript.h, QUILM_REPORT_TRANSCRIPT in the client).
//
// P1: CPU time of the whole process (every thread, its CPU clock) plus the X server's, from
// just before the flood to the moment its last line is shown (and 100 ms more for the X server
// to draw, the same for both), per 10,000 lines; the client against the bare view, rounds in
// turns, medians compared (goal: at most 0.10). Every line once and in order (what trimming
// kept of the flood is a run ending at its last line), and the longest wait of the report's
// 10 ms timer (goal: no stall over 50 ms).
// Memory: the client's resident size (VmRSS) after log-on, and after a flood of 100,000 lines
// (goal: at most 40 MB each), on a desktop with a sound server: run it beside one
// (bench/with-sound-server), and the client plays its start-up sound into it, loading its wave
// player as a desktop's client does. With WHOLE_FLOOD_SMAPS=FILE set, the client's
// memory map after log-on (/proc/<pid>/smaps) is written to FILE, and after the flood to
// FILE.flooded, to see what the size is made of (scripts/smaps-diff compares them). With
// WHOLE_FLOOD_MEMORY_ONLY set, it ends after the memory figures, without the rounds of P1.
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/account_prefs.h"
#include "bench/own_home.h"
#include "bench/whole_process.h"

namespace {

constexpr int kLines = 10000;
constexpr int kMemoryLines = 100000;
constexpr int kRounds = 9;
constexpr double kGoalRatio = 0.10;
constexpr double kGoalStallMs = 50;
constexpr double kGoalMB = 40;
constexpr int kTickMs = 10;  // the report's timer (platform/report_transcript.h)

// A line of /proc/<pid>/status, in kB.
double StatusKb(qint64 pid, const char* key) {
  QFile file(QString("/proc/%1/status").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith(key))
      return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').value(0).toDouble();
  return 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

QByteArray LoadAverage() {
  QFile file("/proc/loadavg");
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// The report lines of a program started with platform/report_transcript.h.
class Reports {
 public:
  explicit Reports(QProcess& process) : p_(process) {}

  // The next line, or nothing once `deadline` (ms of the clock) has passed or the program ended.
  std::optional<QString> Next(const QElapsedTimer& clock, qint64 deadline) {
    while (!p_.canReadLine()) {
      const qint64 left = deadline - clock.elapsed();
      if (left <= 0 || p_.state() != QProcess::Running) return std::nullopt;
      p_.waitForReadyRead(static_cast<int>(std::min<qint64>(left, 100)));
    }
    return QString::fromUtf8(p_.readLine()).chopped(1);
  }

  // Waits for a shown last line holding `text`; the lines shown meanwhile go to `seen`, the
  // longest wait of the timer to `longest`.
  bool WaitFor(const QString& text, int timeoutMs, QStringList* seen = nullptr, qint64* longest = nullptr) {
    QElapsedTimer clock;
    clock.start();
    while (const std::optional<QString> line = Next(clock, timeoutMs)) {
      const qsizetype tab = line->indexOf('\t');
      if (tab < 0) continue;
      if (longest) *longest = std::max(*longest, line->left(tab).toLongLong());
      const QString shown = line->mid(tab + 1);
      if (seen) seen->append(shown);
      if (shown.contains(text)) return true;
    }
    return false;
  }

  // The transcript written after the end marker was shown.
  std::optional<QStringList> Transcript(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (const std::optional<QString> line = Next(clock, timeoutMs)) {
      if (!line->startsWith("transcript\t")) continue;
      const int count = line->mid(11).toInt();
      QStringList lines;
      while (lines.size() < count) {
        const std::optional<QString> next = Next(clock, timeoutMs);
        if (!next) return std::nullopt;
        lines.append(*next);
      }
      return lines;
    }
    return std::nullopt;
  }

  // Lets `ms` pass, reading what is reported meanwhile.
  void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (Next(clock, ms)) {
    }
  }

 private:
  QProcess& p_;
};

const QRegularExpression& FloodLine() {
  static const QRegularExpression re("flood line (\\d+) of (\\d+)");
  return re;
}

// Whether the lines of a flood of `count` that `lines` holds are a run of it in order, once each,
// ending at its last line; `kept` is how many there are. The lines shown while it came in must
// go forward too.
std::string CheckOrder(const QStringList& lines, const QStringList& shownMeanwhile, int count, int* kept) {
  const QString total = QString::number(count);
  int previous = 0;
  *kept = 0;
  for (const QString& line : lines) {
    const QRegularExpressionMatch m = FloodLine().match(line);
    if (!m.hasMatch() || m.captured(2) != total) continue;
    const int n = m.captured(1).toInt();
    if (previous != 0 && n != previous + 1)
      return "line " + std::to_string(n) + " follows line " + std::to_string(previous);
    previous = n;
    ++*kept;
  }
  if (previous != count) return "the last line of the flood is line " + std::to_string(previous);
  previous = 0;
  for (const QString& line : shownMeanwhile) {
    const QRegularExpressionMatch m = FloodLine().match(line);
    if (!m.hasMatch() || m.captured(2) != total) continue;
    const int n = m.captured(1).toInt();
    if (n <= previous)
      return "line " + std::to_string(n) + " was shown last after line " + std::to_string(previous);
    previous = n;
  }
  return {};
}

// The text a flood's line shows in the client's transcript, which the bare view is fed.
QByteArray ShownLine(int i, int count) {
  return "flooder" + QByteArray::number((i - 1) % 10 + 1) + " says, \"flood line " + QByteArray::number(i) +
         " of " + QByteArray::number(count) + "\"";
}

struct Sample {
  double cpu = 0;   // the subject's whole process
  double xCpu = 0;  // the X server's
  double ms = 0;    // from the flood's start to its last line reported
  qint64 longestWait = 0;
  int kept = 0;
  std::string fault;
};

// One flood measured: `start` sends it, `reports` are the subject's.
template <typename Start>
Sample Measure(qint64 pid, qint64 xPid, Reports& reports, int count, Start start) {
  Sample s;
  const double cpu0 = quilm::bench::ProcessCpuMs(pid), x0 = quilm::bench::ProcessCpuMs(xPid);
  QElapsedTimer clock;
  clock.start();
  start();
  QStringList seen;
  const QString end = "flood line " + QString::number(count) + " of " + QString::number(count);
  if (!reports.WaitFor(end, 300000, &seen, &s.longestWait)) {
    s.fault = "its last line was never shown";
    return s;
  }
  s.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  // The X server draws what the program flushed: the same time for every subject.
  QThread::msleep(100);
  s.cpu = quilm::bench::ProcessCpuMs(pid) - cpu0;
  s.xCpu = quilm::bench::ProcessCpuMs(xPid) - x0;
  if (count == kLines) {
    const std::optional<QStringList> transcript = reports.Transcript(10000);
    s.fault = transcript ? CheckOrder(*transcript, seen, count, &s.kept) : "no transcript was written";
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--serve") return quilm::bench::ServeDemo(argc, argv);
  const qint64 xPid = qEnvironmentVariableIntValue("QUILM_XSERVER_PID");
  if (xPid <= 0 || qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "run it under an X server of its own: bench/under-xvfb %s\n", argv[0]);
    return 2;
  }
  QTemporaryDir home;
  quilm::bench::UseHomeOfItsOwn(home.path(), {"settings"});
  QCoreApplication app(argc, argv);
  const QString dir = QCoreApplication::applicationDirPath();
  const QByteArray loadBefore = LoadAverage();

  QProcess server;
  const std::optional<quilm::bench::ServedDemo> served = quilm::bench::StartServedDemo(server);
  if (!served) return 1;
  auto console = [&](const QByteArray& line) {
    server.write(line + "\n");
    server.waitForBytesWritten(10000);
  };

  const QString prefs = home.path() + "/settings/Quilm.QMD";
  // The stored account names the program folder's own start-up sound, as a new user's does.
  quilm::TheSession().AppDir = (dir + "/").toStdString();
  if (const std::string error =
          quilm::bench::WriteAccountPrefs(prefs.toStdString(), served->cookie, served->chatPort, "Lobby",
                                          /*maximized=*/true);
      !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  const QByteArray endMarker =
      "flood line " + QByteArray::number(kLines) + " of " + QByteArray::number(kLines);
  QProcess client;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QUILM_REPORT_TRANSCRIPT", QString::fromLatin1(endMarker));
  client.setProcessEnvironment(env);
  client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  client.setWorkingDirectory(home.path());
  client.start(dir + "/quilm_bench_client", {prefs});
  if (!client.waitForStarted(10000)) {
    std::fprintf(stderr, "quilm did not start\n");
    return 1;
  }
  const qint64 clientPid = client.processId();
  Reports clientReports(client);

  // The user presses Enter in the log-on dialog, whose default button is "Log On...".
  QProcess user;
  user.start("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Log on:", "windowactivate",
                         "--sync", "key", "Return"});
  if (!user.waitForFinished(30000) || user.exitCode() != 0) {
    std::fprintf(stderr, "xdotool found no log-on dialog to press Enter in\n");
    return 1;
  }
  QStringList shown;
  if (!clientReports.WaitFor("Room topic:", 30000, &shown)) {
    std::fprintf(stderr, "the client did not enter the room; its transcript's last lines were:\n%s\n",
                 qPrintable(shown.join('\n')));
    return 1;
  }
  // What the log-on started (the room's lists, the version check) settles.
  clientReports.Settle(2000);
  const double loggedOnKb = StatusKb(clientPid, "VmRSS:");
  auto writeMap = [&](const QString& suffix) {
    if (!qEnvironmentVariableIsSet("WHOLE_FLOOD_SMAPS")) return;
    QFile map(QString("/proc/%1/smaps").arg(clientPid)),
        copy(qEnvironmentVariable("WHOLE_FLOOD_SMAPS") + suffix);
    if (map.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly)) copy.write(map.readAll());
  };
  writeMap("");
  const double anonKb = StatusKb(clientPid, "RssAnon:"), fileKb = StatusKb(clientPid, "RssFile:");
  QFile clientMaps(QString("/proc/%1/maps").arg(clientPid));
  const bool playerLoaded =
      clientMaps.open(QIODevice::ReadOnly) && clientMaps.readAll().contains("quilm_wave_player");

  // Memory: a flood of 100,000 lines.
  const Sample big = Measure(clientPid, xPid, clientReports, kMemoryLines,
                             [&] { console("flood demo " + QByteArray::number(kMemoryLines)); });
  if (!big.fault.empty()) {
    std::fprintf(stderr, "the client's flood of %d lines: %s\n", kMemoryLines, big.fault.c_str());
    return 1;
  }
  clientReports.Settle(1000);
  const double floodedKb = StatusKb(clientPid, "VmRSS:");
  const double floodedAnonKb = StatusKb(clientPid, "RssAnon:"),
               floodedFileKb = StatusKb(clientPid, "RssFile:");
  writeMap(".flooded");
  auto memoryFigures = [&] {
    std::printf(
        "Memory of quilm under X (sound server: %s; wave player loaded: %s):\n",
        qEnvironmentVariableIsEmpty("PULSE_SERVER") ? "none (run it under bench/with-sound-server)" : "yes",
        playerLoaded ? "yes" : "no");
    std::printf("  %.1f MB resident after log-on: ratio %.2f to %.0f MB (goal <= 1.0)\n", loggedOnKb / 1024,
                loggedOnKb / 1024 / kGoalMB, kGoalMB);
    std::printf("  of it anonymous %.1f MB, files %.1f MB\n", anonKb / 1024, fileKb / 1024);
    std::printf(
        "  after a flood of %d lines (%.0f ms CPU + X server %.0f ms, longest stall %lld ms): %.1f MB: ratio "
        "%.2f to %.0f MB (goal <= 1.0)\n",
        kMemoryLines, big.cpu, big.xCpu,
        static_cast<long long>(std::max<qint64>(0, big.longestWait - kTickMs)), floodedKb / 1024,
        floodedKb / 1024 / kGoalMB, kGoalMB);
    std::printf("  of it anonymous %.1f MB, files %.1f MB\n", floodedAnonKb / 1024, floodedFileKb / 1024);
  };
  if (qEnvironmentVariableIsSet("WHOLE_FLOOD_MEMORY_ONLY")) {
    std::printf("Whole processes under X (load before %s, after %s)\n", loadBefore.constData(),
                LoadAverage().constData());
    memoryFigures();
    client.kill();
    client.waitForFinished(5000);
    server.closeWriteChannel();
    server.waitForFinished(5000);
    return 0;
  }

  // P1: rounds in turns, so that a busy moment of a shared machine falls on both alike.
  QTcpServer listener;
  if (!listener.listen(QHostAddress::LocalHost, 0)) {
    std::fprintf(stderr, "no port for the bare view\n");
    return 1;
  }
  QByteArray bareFlood;
  for (int i = 1; i <= kLines; ++i) bareFlood += ShownLine(i, kLines) + "\n";
  std::vector<Sample> clientRuns, bareRuns;
  auto clientRound = [&]() -> bool {
    // A line of its own first, so that the flood's last line is a change of the last line shown.
    console("flood demo 1");
    if (!clientReports.WaitFor("flood line 1 of 1", 30000)) return false;
    clientReports.Settle(300);
    clientRuns.push_back(Measure(clientPid, xPid, clientReports, kLines,
                                 [&] { console("flood demo " + QByteArray::number(kLines)); }));
    return true;
  };
  auto bareRound = [&]() -> bool {
    QProcess bare;
    bare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bare.start(dir + "/flood_view", {QString::number(listener.serverPort()), QString::fromLatin1(endMarker)});
    if (!bare.waitForStarted(10000) || !listener.waitForNewConnection(30000)) return false;
    std::unique_ptr<QTcpSocket> socket(listener.nextPendingConnection());
    auto send = [&](const QByteArray& bytes) {
      socket->write(bytes);
      while (socket->bytesToWrite() > 0)
        if (!socket->waitForBytesWritten(30000)) return;
    };
    Reports reports(bare);
    send(ShownLine(1, 1) + "\n");
    if (!reports.WaitFor("flood line 1 of 1", 30000)) return false;
    reports.Settle(300);
    bareRuns.push_back(Measure(bare.processId(), xPid, reports, kLines, [&] { send(bareFlood); }));
    socket->disconnectFromHost();
    if (!bare.waitForFinished(10000)) bare.kill();
    return true;
  };
  for (int round = 0; round < kRounds; ++round) {
    const bool ok = round % 2 == 0 ? clientRound() && bareRound() : bareRound() && clientRound();
    if (!ok) {
      std::fprintf(stderr, "round %d did not finish\n", round + 1);
      return 1;
    }
  }
  for (const std::vector<Sample>* runs : {&clientRuns, &bareRuns}) {
    for (const Sample& s : *runs) {
      if (s.fault.empty()) continue;
      std::fprintf(stderr, "%s: %s\n", runs == &clientRuns ? "quilm" : "the bare view", s.fault.c_str());
      return 1;
    }
  }

  auto median = [](const std::vector<Sample>& runs, double Sample::*field) {
    std::vector<double> v;
    for (const Sample& s : runs) v.push_back(s.*field);
    return Median(v);
  };
  auto total = [](const std::vector<Sample>& runs) {
    std::vector<double> v;
    for (const Sample& s : runs) v.push_back(s.cpu + s.xCpu);
    return Median(v);
  };
  qint64 clientWait = 0, bareWait = 0;
  for (const Sample& s : clientRuns) clientWait = std::max(clientWait, s.longestWait);
  for (const Sample& s : bareRuns) bareWait = std::max(bareWait, s.longestWait);
  const double c = total(clientRuns), b = total(bareRuns);
  std::printf("Whole processes under X (load before %s, after %s)\n", loadBefore.constData(),
              LoadAverage().constData());
  std::printf(
      "P1 flood of %d talk lines through the loopback service into the shown transcript (trimming on), "
      "medians of %d rounds in turns:\n",
      kLines, kRounds);
  std::printf(
      "  bare text view: process %.1f ms CPU + X server %.1f ms = %.1f ms; %.0f ms to its last line\n",
      median(bareRuns, &Sample::cpu), median(bareRuns, &Sample::xCpu), b, median(bareRuns, &Sample::ms));
  std::printf(
      "  quilm:          process %.1f ms CPU + X server %.1f ms = %.1f ms; %.0f ms to its last line\n",
      median(clientRuns, &Sample::cpu), median(clientRuns, &Sample::xCpu), c,
      median(clientRuns, &Sample::ms));
  std::printf("  ratio %.3f (goal <= %.2f)\n", c / b, kGoalRatio);
  std::printf(
      "  every line once and in order: yes (quilm kept the last %d, the bare view all %d); longest stall "
      "%lld ms (a %d ms timer waited %lld ms; goal <= %.0f), bare view %lld ms\n",
      clientRuns.back().kept, bareRuns.back().kept,
      static_cast<long long>(std::max<qint64>(0, clientWait - kTickMs)), kTickMs,
      static_cast<long long>(clientWait), kGoalStallMs,
      static_cast<long long>(std::max<qint64>(0, bareWait - kTickMs)));
  memoryFigures();
  std::fflush(stdout);
  client.kill();
  client.waitForFinished(5000);
  server.closeWriteChannel();
  server.waitForFinished(5000);
  return 0;
}
