// The client as a program ended by the desktop: SIGTERM and SIGHUP end it the way "Close" does
// (the preferences file written, its link socket gone), and a socket left by a killed client is
// cleaned away when the next one starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "tests/support/pump.h"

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

TEST(EndedByTheDesktop, TermAndHangUpEndTheClientAsCloseDoes) {
  ASSERT_TRUE(QFileInfo(Program()).isExecutable()) << Program().toStdString();
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path links = root / "run" / "quilm-link";
    fs::create_directories(links);
    fs::permissions(root / "run", fs::perms::owner_all);
    fs::permissions(links, fs::perms::owner_all);
    const fs::path left = links / "999999.sock";  // no such process
    LeaveSocket(left);
    ASSERT_TRUE(fs::exists(left));

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(root.string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((root / "run").string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((root / "config").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    client.setProcessEnvironment(env);
    const fs::path prefs = root / "ended.QMD";
    client.start(Program(), {QString::fromStdString(prefs.string())});
    ASSERT_TRUE(client.waitForStarted());
    const fs::path own = links / (std::to_string(client.processId()) + ".sock");
    // The client is up once it serves its link; it has cleaned the left-over socket by then.
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(own); }));
    EXPECT_FALSE(fs::exists(left));
    ASSERT_FALSE(fs::exists(prefs));

    ::kill(static_cast<pid_t>(client.processId()), signal);
    ASSERT_TRUE(client.waitForFinished(60000));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_TRUE(fs::exists(prefs)) << "the preferences are written as at Close";
    EXPECT_FALSE(fs::exists(own)) << "the link socket goes with the client";
  }
}

}  // namespace
}  // namespace quilm::test
