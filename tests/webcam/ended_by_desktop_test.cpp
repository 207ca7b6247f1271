// The plug-in as a program ended by the desktop: SIGTERM and SIGHUP end it as closing its window
// does, in its start-up too: it tells the client it links to that it is going and takes its
// socket off the link. The test plays the client on the link: a window "Quilm - al" whose
// command box is idle ("?") and notes what is written into it.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/program_link.h"
#include "tests/support/pump.h"

namespace quilm::test {
namespace {

TEST(CamrillEndedByTheDesktop, TermAndHangUpEndItAsItsCloseDoes) {
  const QString program = QCoreApplication::applicationDirPath() + "/camrill";
  ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
  struct Moment {
    const char* name;
    bool inItsStartUp;  // while its start-up waits for the client to take its registration
    int signal;
  };
  for (const Moment m : {Moment{"in its start-up", true, SIGTERM}, Moment{"once linked", false, SIGHUP}}) {
    SCOPED_TRACE(m.name);
    QProcess plugin;
    plugin.setStandardOutputFile(QProcess::nullDevice());
    std::vector<std::string> got;
    int registered = 0;
    LinkWindow client("Quilm - al", "QuilmForm");
    client.AddBox(
        "QuilmTextBox", [] { return std::string("?"); },
        [&](const std::string& text) {
          got.push_back(text);
          if (text.size() > 1 && text[0] == '@' && text != "@0" && registered == 0) {
            registered = std::stoi(text.substr(1));
            // The plug-in waits in its start-up for this answer.
            if (m.inItsStartUp) ::kill(static_cast<pid_t>(plugin.processId()), m.signal);
          }
          return 1;
        });
    plugin.start(program, {});
    ASSERT_TRUE(plugin.waitForStarted());
    const std::string socket = LinkFolder() + "/" + std::to_string(plugin.processId()) + ".sock";
    ASSERT_TRUE(PumpUntil([&] { return registered != 0 || plugin.state() == QProcess::NotRunning; }));
    ASSERT_NE(registered, 0) << "the plug-in did not link to the client";
    if (!m.inItsStartUp) {
      // It answers for its own box: its start-up is over.
      EXPECT_EQ(GetLinkWindowText(registered), "");
      ::kill(static_cast<pid_t>(plugin.processId()), m.signal);
    }
    EXPECT_TRUE(PumpUntil([&] { return plugin.state() == QProcess::NotRunning; }));
    EXPECT_EQ(plugin.exitStatus(), QProcess::NormalExit) << "killed by the signal";
    EXPECT_EQ(plugin.exitCode(), 0);
    EXPECT_NE(std::find(got.begin(), got.end(), "^*WebCam is shutting down, see ya later!"), got.end())
        << "the client was not told";
    EXPECT_EQ(got.back(), "@0") << "the client was not let go";
    EXPECT_FALSE(std::filesystem::exists(socket)) << "its socket is left on the link";
    if (plugin.state() != QProcess::NotRunning) {
      plugin.kill();
      plugin.waitForFinished(10000);
    }
  }
}

}  // namespace
}  // namespace quilm::test
