// The client's threads at its start, as the real program makes them. Its drawing thread comes
// first: a client that cannot make it (the user's limit of processes) ends at once and says why,
// where the toolkit would wait for good; one that made it keeps drawing when the limit is met
// later. Its start-up thread reads the font configuration (and then loads the crypto library)
// while the main thread makes the application object, and never reads the environment while the
// toolkit's connection to the display changes it.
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

TEST(StartUpThread, AClientThatCanMakeNoThreadEndsAtOnceAndSaysWhy) {
  // The system refuses every thread the client asks for, from its first on, as it does when the
  // user's limit of processes was reached before the client started. The toolkit would wait for
  // good for a thread to draw a tall fill with and, under X, for the thread of its link to the
  // desktop's accessibility service before the first window is up. The client shows nothing and
  // ends at once with a message, on the platform without a screen and under X with a window
  // manager.
  const XServer x;
  ASSERT_FALSE(x.Display().isEmpty()) << "no X server (Xvfb, which scripts/setup installs)";
  const WindowManager manager(x.Display());
  ASSERT_TRUE(manager.Managing()) << "no window manager (openbox, which scripts/setup installs)";
  for (const bool onX : {false, true}) {
    SCOPED_TRACE(onX ? "under X" : "without a screen");
    ClientRun run;
    run.WriteStoredAccount();
    if (onX) {
      run.SetEnv("QT_QPA_PLATFORM", "xcb");
      run.SetEnv("DISPLAY", x.Display());
    }
    SyscallGate gate(run.Process(), {GatedCall::kThread});
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(gate.HoldWhen([](const HeldCall& c) { return c.call == GatedCall::kThread; }));
    gate.RefuseEvery(EAGAIN);
    ASSERT_TRUE(PumpUntil([&] { return run.Process().state() == QProcess::NotRunning; }))
        << "the client waits for a thread that never comes";
    EXPECT_EQ(run.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_NE(run.Process().exitCode(), 0);
    const std::string said = run.Process().readAllStandardError().toStdString();
    EXPECT_NE(said.find("Quilm cannot start: the system refuses it a thread"), std::string::npos) << said;
    EXPECT_NE(said.find("limit of processes"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(run.OwnSocket()));
  }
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
    // The main thread's calls: its first new thread after the drawing thread (made first of
    // all), and its connection to the display.
    const std::vector<HeldCall> seen = gate.Seen();
    const auto madeByMain = [&](const HeldCall& c) {
      return c.thread == main && c.call == GatedCall::kThread;
    };
    const auto drawing = std::find_if(seen.begin(), seen.end(), madeByMain);
    ASSERT_NE(drawing, seen.end());
    const auto thread = std::find_if(drawing + 1, seen.end(), madeByMain);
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
