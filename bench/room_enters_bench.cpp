// Users entering the room the client stands in, through the whole received-data path: 40,000
// enter notices from the loopback chat service on 127.0.0.1 into the logged-in main window, in
// two halves of 20,000. Each enter, leave and line must cost the same whatever the room's size,
// so the second half (into a room of 20,000 and more) is measured against the first (into a
// room of none) the same way: the time until its last user's enter line shows, and the window
// thread's CPU time in it (the service runs in a thread of its own, as it would in a process of
// its own). Prints both ratios (goal: at most 1.2); then a line typed in that room, from the
// input line to the service.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bench/client_session.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "loopback/packets.h"
#include "mainwin/quilm.h"
#include "markup/styles.h"
#include "platform/system.h"

namespace {

constexpr int kHalf = 20000;

double CpuMs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::string Name(int i) {
  return "user" + std::to_string(100000 + i);
}

struct Half {
  double wallMs = 0, cpuMs = 0, processMs = 0, stallMs = 0;
};

Half Enter(quilm::bench::ClientSession& session, int from) {
  std::vector<std::string> packets;
  packets.reserve(kHalf);
  const quilm::loopback::RoomFields lobby{"Lobby", "", "", "", ""};
  for (int i = from; i < from + kHalf; ++i)
    packets.push_back(quilm::loopback::EnterNotice(lobby, quilm::loopback::UserItem(Name(i), "0")));
  const double cpu = CpuMs(CLOCK_THREAD_CPUTIME_ID), process = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
  session.Inject(std::move(packets));
  const auto [wall, stall] = session.PumpUntilShown(Name(from + kHalf - 1) + " enters.");
  return {wall, CpuMs(CLOCK_THREAD_CPUTIME_ID) - cpu, CpuMs(CLOCK_PROCESS_CPUTIME_ID) - process, stall};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  quilm::TheSession().AppDir = quilm::AppPath();
  quilm::IntColors();
  quilm::bench::ClientSession session;
  if (!session.LogIn()) return 1;

  const Half first = Enter(session, 0);
  const Half second = Enter(session, kHalf);
  std::printf(
      "users entering: first %d in %.0f ms (window thread %.0f ms CPU, whole process %.0f ms, "
      "longest stall %.0f ms), next %d in %.0f ms (%.0f ms, %.0f ms, longest stall %.0f ms)\n",
      kHalf, first.wallMs, first.cpuMs, first.processMs, first.stallMs, kHalf, second.wallMs, second.cpuMs,
      second.processMs, second.stallMs);
  std::printf(
      "ratio second half to first: time %.2f, window thread CPU %.2f, whole process CPU %.2f "
      "(goal: at most 1.2)\n",
      second.wallMs / first.wallMs, second.cpuMs / first.cpuMs, second.processMs / first.processMs);

  // A typed line in the full room: pressed until the service has it.
  quilm::Quilm& q = session.Window();
  q.IPt.setText("a typed line in a full room");
  QElapsedTimer typed;
  typed.start();
  q.Say_Click(0);
  const auto [shown, stall] = session.PumpUntilShown("a typed line in a full room");
  (void)stall;
  std::printf("a typed line in that room, from Enter to its echo shown: %.1f ms\n", shown);
  QElapsedTimer closing;
  closing.start();
  quilm::MainForm().Unload();
  std::printf("closing the window: %.1f ms\n", static_cast<double>(closing.nsecsElapsed()) / 1e6);
  return 0;
}
