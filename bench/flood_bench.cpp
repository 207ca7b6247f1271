// A flood of talk lines through the main window's received-data path into its shown transcript,
// with trimming on, against the loopback chat service on 127.0.0.1; the baseline is the same
// plain lines appended to a bare shown Qt text view in the same run. Prints the rate ratio
// (goal: at least 0.8), the window thread's CPU time against the bare view's (goal: at most
// 1/5), the longest stall of the event loop during the flood (goal: under 50 ms)
// for one write and for many, and the resident size after 100,000 lines against 10,000 (goal:
// within 10 %), and the CPU time of a flood with the raw-data window open against closed (goal:
// at most 2).
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextEdit>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/client_session.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "loopback/packets.h"
#include "loopback/service.h"
#include "mainwin/quilm.h"
#include "markup/styles.h"
#include "platform/system.h"
#include "prefs/disp_raw.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  quilm::TheSession().AppDir = quilm::AppPath();
  quilm::IntColors();

  // Baseline: the same lines as plain text into a bare shown text view.
  double bareMs = 0;
  double bareCpu = 0;
  {
    QTextEdit bare;
    bare.resize(640, 400);
    bare.show();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    const double cpu0 = ThreadCpuMs();
    for (int i = 0; i < kLines; ++i) bare.append(QString::fromStdString("bob says, \"" + LineText(i) + "\""));
    QCoreApplication::processEvents();
    bareMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    bareCpu = ThreadCpuMs() - cpu0;
  }

  quilm::bench::ClientSession session;
  if (!session.LogIn()) return 1;

  int next = 0;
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
    const double cpu0 = ThreadCpuMs();
    if (oneWrite)
      session.Inject(std::move(stream));
    else
      session.Inject(std::move(packets));
    const auto [ms, stall] = session.PumpUntilShown(last);
    return std::make_tuple(ms, stall, ThreadCpuMs() - cpu0);
  };

  const auto [manyMs, manyStall, manyCpu] = flood(false);
  const auto [oneMs, oneStall, oneCpu] = flood(true);
  std::printf("P1 flood of %d talk lines, trimming at %ld bytes of rich text\n", kLines,
              quilm::TheSettings().TrnSize);
  std::printf("  bare text view:   %8.1f ms\n", bareMs);
  std::printf(
      "  many writes:      %8.1f ms  rate ratio %.2f (goal >= 0.8)  longest stall %.0f ms (goal < 50)\n",
      manyMs, bareMs / manyMs, manyStall);
  std::printf(
      "  one write:        %8.1f ms  rate ratio %.2f (goal >= 0.8)  longest stall %.0f ms (goal < 50)\n",
      oneMs, bareMs / oneMs, oneStall);
  std::printf(
      "  CPU of the window thread: bare view %.1f ms, many writes %.1f ms (ratio %.2f), one write %.1f ms "
      "(ratio %.2f) (goal <= 0.20)\n",
      bareCpu, manyCpu, manyCpu / bareCpu, oneCpu, oneCpu / bareCpu);

  const long after10k = ResidentKb();
  for (int round = 0; round < 8; ++round) flood(true);  // 100,000 lines in all
  const long after100k = ResidentKb();
  std::printf("P3 resident size: %ld kB after %d lines, %ld kB after %d lines: ratio %.3f (goal <= 1.10)\n",
              after10k, 2 * kLines, after100k, next, static_cast<double>(after100k) / after10k);

  // The raw-data window open takes every received chunk as text too: the same flood with it
  // closed and then shown, CPU time of the process for each.
  auto cpuFlood = [&] {
    const std::clock_t start = std::clock();
    flood(true);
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
