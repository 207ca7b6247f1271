// The stand-alone editor as a program ended by the desktop: SIGTERM and SIGHUP end it as closing
// its window does (with nothing to save, at once), also before it waits for the user.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/syscall_gate.h"

namespace quilm::test {
namespace {

TEST(EmblorEndedByTheDesktop, TermAndHangUpEndItAsItsCloseDoes) {
  const QString program = QCoreApplication::applicationDirPath() + "/emblor";
  ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
  struct Moment {
    const char* name;
    bool waits;  // the main thread waits for events (for the user), or only looks for them
    int signal;
  };
  for (const Moment m : {Moment{"as it first looks for events", false, SIGHUP},
                         Moment{"while it waits for the user", true, SIGTERM}}) {
    SCOPED_TRACE(m.name);
    QTemporaryDir home;
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    editor.setProcessEnvironment(env);
    editor.setStandardOutputFile(QProcess::nullDevice());
    SyscallGate gate(editor, {GatedCall::kPoll});
    editor.start(program, {});
    ASSERT_TRUE(editor.waitForStarted());
    const qint64 pid = editor.processId();
    ASSERT_TRUE(
        gate.HoldWhen([&](const HeldCall& c) { return c.thread == pid && (!m.waits || c.waitMs != 0); }));
    ::kill(static_cast<pid_t>(pid), m.signal);
    gate.Release();
    EXPECT_TRUE(editor.waitForFinished(60000));
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit) << "killed by the signal";
    EXPECT_EQ(editor.exitCode(), 0);
    if (editor.state() != QProcess::NotRunning) {
      editor.kill();
      editor.waitForFinished(10000);
    }
  }
}

}  // namespace
}  // namespace quilm::test
