// The client as a program ended by the desktop: SIGTERM and SIGHUP end it the way "Close" does
// (the preferences file written, its link socket gone), at any moment of its start-up too, and
// a socket left by a killed client is cleaned away when the next one starts. A client that
// cannot make its start-up thread still starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "mainwin/rules/prefs_file.h"
#include "platform/services/data_protection.h"
#include "tests/support/pump.h"
#include "tests/support/syscall_gate.h"

namespace quilm::test {
namespace {

namespace fs = std::filesystem;

QString Program() {
  return QCoreApplication::applicationDirPath() + "/quilm";
}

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

ino_t Inode(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// One run of the client on a preferences file of its own, in a home of its own (its secrets'
// key is this test program's, so that a file sealed here opens there).
class ClientRun {
 public:
  ClientRun() {
    root_ = dir_.path().toStdString();
    links_ = root_ / "run" / "quilm-link";
    fs::create_directories(links_);
    fs::permissions(root_ / "run", fs::perms::owner_all);
    fs::permissions(links_, fs::perms::owner_all);
    prefs_ = root_ / "ended.QMD";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(root_.string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((root_ / "run").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    client_.setProcessEnvironment(env);
    client_.setStandardOutputFile(QProcess::nullDevice());
  }
  ~ClientRun() {
    if (client_.state() == QProcess::NotRunning) return;
    client_.kill();
    client_.waitForFinished(10000);
  }

  // A later start's file: the ID with its protected password and cookie (the log-on dialog
  // opens at once, without the account window).
  void WriteStoredAccount() {
    PrefsRecord r;
    r.ownID = "al";
    r.sealedPass = ProtectForUser("pw");
    r.sealedCookie = ProtectForUser("Y=c");
    std::ofstream(prefs_, std::ios::binary) << WritePrefs(r);
  }

  QProcess& Process() { return client_; }
  const fs::path& Links() const { return links_; }
  const fs::path& Prefs() const { return prefs_; }
  fs::path OwnSocket() { return links_ / (std::to_string(client_.processId()) + ".sock"); }
  bool Start() {
    client_.start(Program(), {QString::fromStdString(prefs_.string())});
    return client_.waitForStarted();
  }
  void Signal(int signal) { ::kill(static_cast<pid_t>(client_.processId()), signal); }
  // The client ended by itself, normally and with exit code 0.
  bool EndedWell() {
    return client_.waitForFinished(60000) && client_.exitStatus() == QProcess::NormalExit &&
           client_.exitCode() == 0;
  }

 private:
  QTemporaryDir dir_;
  fs::path root_, links_, prefs_;
  QProcess client_;
};

TEST(EndedByTheDesktop, TermAndHangUpEndTheClientAsCloseDoes) {
  ASSERT_TRUE(QFileInfo(Program()).isExecutable()) << Program().toStdString();
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    ClientRun run;
    const fs::path left = run.Links() / "999999.sock";  // no such process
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

TEST(EndedByTheDesktop, AClientThatCannotMakeItsStartUpThreadStartsAllTheSame) {
  // The system refuses the first thread the client makes, its start-up thread, as it does once
  // the user's limit of processes is reached: the font configuration and the crypto library are
  // then read on the main thread.
  ClientRun run;
  run.WriteStoredAccount();
  SyscallGate gate(run.Process(), {GatedCall::kThread});
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(gate.HoldWhen([](const HeldCall& c) { return c.call == GatedCall::kThread; }));
  gate.Refuse(EAGAIN);
  ASSERT_TRUE(PumpUntil(
      [&] { return fs::exists(run.OwnSocket()) || run.Process().state() == QProcess::NotRunning; }));
  ASSERT_TRUE(fs::exists(run.OwnSocket())) << "the client ended at its start";
  run.Signal(SIGTERM);
  EXPECT_TRUE(run.EndedWell());
  EXPECT_TRUE(fs::exists(run.Prefs()));
}

}  // namespace
}  // namespace quilm::test
