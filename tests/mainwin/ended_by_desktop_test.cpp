// The client as a program ended by the desktop: SIGTERM and SIGHUP end it the way "Close" does
// (the preferences file written, its link socket gone), at any moment of its start-up too, and
// a socket left by a killed client is cleaned away when the next one starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "mainwin/rules/prefs_file.h"
#include "tests/mainwin/client_run.h"
#include "tests/support/pump.h"
#include "tests/support/syscall_gate.h"

namespace quilm::test {
namespace {

namespace fs = std::filesystem;

// A socket file as a killed program leaves it: bound, listened on, never removed.
void LeaveSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string p = path.string();
  std::copy(p.begin(), p.end(), address.sun_path);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << p;
  ::listen(fd, 1);
  ::close(fd);
}

// A process number that no process has: the system numbers its processes below its limit (a
// fixed number may be a live process on a machine with a higher limit).
int NoSuchProcess() {
  std::ifstream limit("/proc/sys/kernel/pid_max");
  int max = 0;
  return limit >> max && max > 0 ? max : 4194304;
}

TEST(EndedByTheDesktop, TermAndHangUpEndTheClientAsCloseDoes) {
  ASSERT_TRUE(QFileInfo(ClientProgram()).isExecutable()) << ClientProgram().toStdString();
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    ClientRun run;
    const fs::path left = run.Links() / (std::to_string(NoSuchProcess()) + ".sock");
    LeaveSocket(left);
    ASSERT_TRUE(fs::exists(left));
    ASSERT_TRUE(run.Start());
    // The client is up once it serves its link; it has cleaned the left-over socket by then.
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(run.OwnSocket()); }));
    EXPECT_FALSE(fs::exists(left));
    ASSERT_FALSE(fs::exists(run.Prefs()));

    run.Signal(signal);
    EXPECT_TRUE(run.EndedWell());
    EXPECT_TRUE(fs::exists(run.Prefs())) << "the preferences are written as at Close";
    EXPECT_FALSE(fs::exists(run.OwnSocket())) << "the link socket goes with the client";
  }
}

// The main thread's calls that look for events: the first one comes before the main window is
// made (the splash draws itself); the first that would wait comes once a modal window waits for
// the user.
bool MainThreadLooks(const QProcess& p, const HeldCall& c) {
  return c.thread == p.processId();
}
bool MainThreadWaits(const QProcess& p, const HeldCall& c) {
  return c.thread == p.processId() && c.waitMs != 0;
}

TEST(EndedByTheDesktop, ASignalDuringTheStartUpEndsTheClientOnceItHasStarted) {
  // The client is held still at each moment by the kernel while the signal comes; it then goes
  // on, ends its start-up without waiting for anybody and closes.
  struct Moment {
    const char* name;
    bool storedAccount;
    bool (*when)(const QProcess&, const HeldCall&);
    int signal;
  };
  const Moment moments[] = {
      {"before the main window is made", false, MainThreadLooks, SIGTERM},
      {"before the main window is made, a later start", true, MainThreadLooks, SIGHUP},
      {"in the account window of a first start", false, MainThreadWaits, SIGHUP},
      {"in the log-on dialog of a later start", true, MainThreadWaits, SIGTERM},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    ClientRun run;
    if (m.storedAccount) run.WriteStoredAccount();
    const ino_t before = Inode(run.Prefs());
    SyscallGate gate(run.Process(), {GatedCall::kPoll});
    ASSERT_TRUE(run.Start());
    QProcess& p = run.Process();
    ASSERT_TRUE(gate.HoldWhen([&](const HeldCall& c) { return m.when(p, c); }));
    run.Signal(m.signal);
    gate.Release();
    EXPECT_TRUE(run.EndedWell()) << "still running: the signal was lost";
    EXPECT_NE(Inode(run.Prefs()), 0u) << "the preferences are written as at Close";
    EXPECT_NE(Inode(run.Prefs()), before) << "written anew";
    EXPECT_FALSE(fs::exists(run.OwnSocket())) << "the link socket goes with the client";
    if (m.storedAccount) {
      std::ifstream in(run.Prefs(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      PrefsRecord r;
      ASSERT_GT(ReadPrefs(bytes, r), 6);
      EXPECT_EQ(r.ownID, "al") << "what the start-up read is what is written";
    }
  }
}

}  // namespace
}  // namespace quilm::test
