// A flood of talk lines through the main window's received-data path into its shown transcript,
// with trimming on, against the loopback chat service on 127.0.0.1; the baseline is the same
// plain lines appended to a bare shown Qt text view in the same run, a read's worth at a time.
// Prints the rate ratio (goal: at least 0.8), the window thread's CPU time against the bare
// view's (goal: at most 1/5), under an X server named by QUILM_XSERVER_PID the X server's CPU
// time against the bare view's (goal: at most 1/5; bench/flood-under-xvfb runs it so), the longest stall of
// the event loop during the flood (goal: under 50 ms) for one write and for many, and the resident size after
// 100,000 lines against 10,000 (goal: within 10 %), and the CPU time of a flood with the raw-data window open
// against closed (goal: at most 2).
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextEdit>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/client_session.h"
#include "bench/whole_process.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "loopback/packets.h"
#include "loopback/service.h"
#include "mainwin/quilm.h"
#include "markup/styles.h"
#include "platform/system.h"
#include "prefs/raw_data_window.h"
#include "protocol/wire.h"

namespace {

constexpr int kLines = 10000;

std::string LineText(int i) {
  return "flood line " + std::to_string(i) + " with a few more words in it";
}

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// CPU time (user and system) of the calling thread, the one that runs the windows, in ms: the
// service's thread is left out, as a service in a process of its own would be.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The X server's process, named by QUILM_XSERVER_PID when the bench runs under one (see
// bench/flood-under-xvfb); 0 otherwise.
long XServerPid() {
  return qEnvironmentVariableIntValue("QUILM_XSERVER_PID");
}

// CPU time (user and system) of the X server in ms, once it has caught up with what was sent.
double XServerCpuMs() {
  const long pid = XServerPid();
  if (pid <= 0) return 0;
  QThread::msleep(100);  // the server draws what the client flushed; the same wait for every subject
  return quilm::bench::ProcessCpuMs(pid);
}

struct Cost {
  double ms = 0;
  double cpu = 0;   // the window thread's
  double xCpu = 0;  // the X server's
};

Cost Cheapest(const Cost& a, const Cost& b) {
  return {std::min(a.ms, b.ms), std::min(a.cpu, b.cpu), std::min(a.xCpu, b.xCpu)};
}

// Measures from its making to Read: wall time, the window thread's CPU and the X server's.
class Meter {
 public:
  Meter() : x0_(XServerCpuMs()), cpu0_(ThreadCpuMs()) { wall_.start(); }
  Cost Read() const {
    Cost c;
    c.ms = static_cast<double>(wall_.nsecsElapsed()) / 1e6;
    c.cpu = ThreadCpuMs() - cpu0_;
    c.xCpu = XServerCpuMs() - x0_;
    return c;
  }

 private:
  double x0_;
  double cpu0_;
  QElapsedTimer wall_;
};

// Marks the floods a profiler counts.
[[gnu::noinline]] void ProfiledFloods(const std::function<void()>& flood) {
  flood();
  flood();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  quilm::TheSession().AppDir = quilm::AppPath();
  quilm::IntColors();

  const std::string sample = quilm::loopback::TalkLine(quilm::SvcTalk, "Lobby", "bob", LineText(0));
  const int linesPerSlice = std::max<int>(1, static_cast<int>(quilm::kChatReadSlice / sample.size()));

  // Baseline: the same lines as plain text into a bare shown text view, fed as a chat client
  // that shows each read at once would feed it: the lines of one read of the client's size,
  // then a pass of the event loop, up to the last line shown.
  auto bareFlood = [&] {
    QTextEdit bare;
    bare.resize(640, 400);
    bare.show();
    QCoreApplication::processEvents();
    const Meter meter;
    for (int i = 0; i < kLines;) {
      for (int n = 0; n < linesPerSlice && i < kLines; ++n, ++i)
        bare.append(QString::fromStdString("bob says, \"" + LineText(i) + "\""));
      QCoreApplication::processEvents();
    }
    return meter.Read();
  };

  quilm::bench::ClientSession session;
  if (!session.LogIn()) return 1;

  int next = 0;
  double manyStall = 0, oneStall = 0;
  auto flood = [&](bool oneWrite) {
    std::string stream;
    const std::string last = "bob says, \"" + LineText(next + kLines - 1) + "\"";
    std::vector<std::string> packets;
    for (int i = 0; i < kLines; ++i) {
      std::string packet = quilm::loopback::TalkLine(quilm::SvcTalk, "Lobby", "bob", LineText(next + i));
      if (oneWrite) {
        stream += packet;
      } else {
        packets.push_back(std::move(packet));
      }
    }
    next += kLines;
    const Meter meter;
    if (oneWrite)
      session.Inject(std::move(stream));
    else
      session.Inject(std::move(packets));
    const double stall = session.PumpUntilShown(last).second;
    (oneWrite ? oneStall : manyStall) = std::max(oneWrite ? oneStall : manyStall, stall);
    return meter.Read();
  };

  // For profiling the client's side alone (valgrind --tool=callgrind --collect-atstart=no
  // --toggle-collect='*ProfiledFloods*'): a flood that fills the transcript up to its trimming,
  // then two measured ones; no baseline.
  if (qEnvironmentVariableIsSet("FLOOD_PROFILE")) {
    flood(true);
    ProfiledFloods([&] { flood(true); });
    return 0;
  }

  // Rounds in turns, the cheapest of each kept, so that a busy moment of a shared machine
  // falls on all alike.
  Cost bare{1e12, 1e12, 1e12}, many = bare, one = bare;
  for (int round = 0; round < 3; ++round) {
    bare = Cheapest(bare, bareFlood());
    many = Cheapest(many, flood(false));
    one = Cheapest(one, flood(true));
  }
  std::printf(
      "P1 flood of %d talk lines (%d a read), trimming at %ld bytes of rich text; cheapest of 3 rounds\n",
      kLines, linesPerSlice, quilm::TheSettings().TrnSize);
  std::printf("  bare text view:   %8.1f ms\n", bare.ms);
  std::printf(
      "  many writes:      %8.1f ms  rate ratio %.2f (goal >= 0.8)  longest stall %.0f ms (goal < 50)\n",
      many.ms, bare.ms / many.ms, manyStall);
  std::printf(
      "  one write:        %8.1f ms  rate ratio %.2f (goal >= 0.8)  longest stall %.0f ms (goal < 50)\n",
      one.ms, bare.ms / one.ms, oneStall);
  std::printf(
      "  CPU of the window thread: bare view %.1f ms, many writes %.1f ms (ratio %.2f), one write %.1f ms "
      "(ratio %.2f) (goal <= 0.20)\n",
      bare.cpu, many.cpu, many.cpu / bare.cpu, one.cpu, one.cpu / bare.cpu);
  if (XServerPid() > 0) {
    std::printf(
        "  CPU of the X server: bare view %.1f ms, many writes %.1f ms (ratio %.2f), one write %.1f ms "
        "(ratio %.2f) (goal <= 0.20)\n",
        bare.xCpu, many.xCpu, many.xCpu / bare.xCpu, one.xCpu, one.xCpu / bare.xCpu);
  }

  if (qEnvironmentVariableIsSet("FLOOD_P1_ONLY")) return 0;  // for profiling the floods alone

  const long after10k = ResidentKb();
  const int linesBefore = next;
  while (next < 10 * kLines) flood(true);  // 100,000 lines in all
  const long after100k = ResidentKb();
  std::printf("P3 resident size: %ld kB after %d lines, %ld kB after %d lines: ratio %.3f (goal <= 1.10)\n",
              after10k, linesBefore, after100k, next, static_cast<double>(after100k) / after10k);

  // The raw-data window open takes every received chunk as text too: the same flood with it
  // closed and then shown, CPU time of the process for each.
  auto cpuFlood = [&] {
    const std::clock_t start = std::clock();
    flood(true);
    // The open window's last gathered chunks are written too, not left to its next frame.
    if (quilm::DispRawWindow* raw = quilm::DispRaw().IfLoaded()) raw->Flush();
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  };
  const double closedCpu = cpuFlood();
  quilm::DispRaw()->Show();
  const double openCpu = cpuFlood();
  quilm::DispRaw().Unload();
  std::printf("Raw data window: CPU %.1f ms closed, %.1f ms open: ratio %.2f (goal <= 2.00)\n", closedCpu,
              openCpu, openCpu / closedCpu);
  return 0;
}
