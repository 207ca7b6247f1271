// The client's start-up thread, which reads the font configuration (and then loads the crypto
// library) while the main thread makes the application object, as the real program makes it: a
// start whose threads the system refuses goes on without them, and the thread never reads the
// environment while the toolkit's connection to the display changes it.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/mainwin/client_run.h"
#include "tests/support/pump.h"
#include "tests/support/syscall_gate.h"
#include "tests/support/x_server.h"

namespace quilm::test {
namespace {

TEST(StartUpThread, AClientThatCannotMakeItStartsAllTheSame) {
  // The system refuses the first thread the client makes, its start-up thread, and every later
  // one, as it does once the user's limit of processes is reached: the font configuration and
  // the crypto library are then read on the main thread, its windows are drawn without the
  // toolkit's drawing threads, and an end asked for by the desktop still ends it.
  ClientRun run;
  run.WriteStoredAccount();
  SyscallGate gate(run.Process(), {GatedCall::kThread});
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(gate.HoldWhen([](const HeldCall& c) { return c.call == GatedCall::kThread; }));
  gate.RefuseEvery(EAGAIN);
  ASSERT_TRUE(PumpUntil([&] {
    return std::filesystem::exists(run.OwnSocket()) || run.Process().state() == QProcess::NotRunning;
  }));
  ASSERT_TRUE(std::filesystem::exists(run.OwnSocket())) << "the client ended at its start";
  run.Signal(SIGTERM);
  EXPECT_TRUE(run.EndedWell());
  EXPECT_TRUE(std::filesystem::exists(run.Prefs()));
}

TEST(StartUpThread, ItIsMadeOnlyOnceTheToolkitTookTheDesktopsStartUpNoticeFromTheEnvironment) {
  // The toolkit's connection to the X display removes DESKTOP_STARTUP_ID from the environment,
  // which the thread reads: a start handed one makes the thread after that connection; any
  // other start makes it first, so that it goes ahead while the connection is made.
  const XServer x;
  ASSERT_FALSE(x.Display().isEmpty()) << "no X server (Xvfb, which scripts/setup installs)";
  for (const bool notice : {true, false}) {
    SCOPED_TRACE(notice ? "handed a start-up notice" : "without one");
    ClientRun run;
    run.WriteStoredAccount();
    run.SetEnv("QT_QPA_PLATFORM", "xcb");
    run.SetEnv("DISPLAY", x.Display());
    run.SetEnv("DESKTOP_STARTUP_ID", notice ? "quilm-test_TIME0" : "");
    run.SetEnv("XDG_ACTIVATION_TOKEN", "");
    SyscallGate gate(run.Process(), {GatedCall::kThread, GatedCall::kConnect});
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(gate.Armed());
    const qint64 main = run.Process().processId();
    ASSERT_TRUE(PumpUntil([&] {
      return std::filesystem::exists(run.OwnSocket()) || run.Process().state() == QProcess::NotRunning;
    }));
    run.Signal(SIGTERM);
    run.Process().waitForFinished(60000);
    // The main thread's calls: its first new thread, and its connection to the display.
    const std::vector<HeldCall> seen = gate.Seen();
    const auto thread = std::find_if(seen.begin(), seen.end(), [&](const HeldCall& c) {
      return c.thread == main && c.call == GatedCall::kThread;
    });
    const auto display = std::find_if(seen.begin(), seen.end(), [&](const HeldCall& c) {
      return c.thread == main && c.call == GatedCall::kConnect &&
             c.address.find(".X11-unix") != std::string::npos;
    });
    ASSERT_NE(thread, seen.end());
    ASSERT_NE(display, seen.end());
    // Where each came among the calls seen.
    const auto threadAt = thread - seen.begin(), displayAt = display - seen.begin();
    if (notice)
      EXPECT_GT(threadAt, displayAt) << "the thread read the environment while the toolkit changed it";
    else
      EXPECT_LT(threadAt, displayAt) << "the thread does not go ahead of the display's connection";
  }
}

}  // namespace
}  // namespace quilm::test
