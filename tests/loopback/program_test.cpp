// The loopback-chat program: starts on the ports it is given, serves them, stops cleanly.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>

#include "loopback/packets.h"
#include "tests/loopback/raw_client.h"
#include "tests/support/ports.h"

namespace quilm::loopback {
namespace {

using quilm::test::PumpUntil;
using test::RawClient;

QString Program() {
  return QCoreApplication::applicationDirPath() + "/loopback-chat";
}

TEST(LoopbackProgram, ServesItsPortsAndStopsCleanly) {
  ASSERT_TRUE(QFileInfo(Program()).isExecutable()) << Program().toStdString();
  const int chat = quilm::test::PortForLater(), event = quilm::test::PortForLater(), web = quilm::test::PortForLater();
  QProcess process;
  process.setProgram(Program());
  process.setArguments({"--chat-port", QString::number(chat), "--event-port", QString::number(event),
                        "--web-port", QString::number(web), "--web-host", "login.test", "--account",
                        "zed:hunter2word:zeta", "--room", "Den|Cosy|5", "--cam", "zed"});
  QByteArray err;
  QObject::connect(&process, &QProcess::readyReadStandardError,
                   [&] { err += process.readAllStandardError(); });
  process.start();
  ASSERT_TRUE(PumpUntil([&] { return err.contains("listening"); })) << err.toStdString();
  EXPECT_TRUE(err.contains(("chat " + std::to_string(chat)).c_str())) << err.toStdString();

  // The web side, reached as a proxy, logs the account in and sets the cookie.
  RawClient webClient;
  ASSERT_TRUE(webClient.Connect(web));
  webClient.Write(
      "GET HTTP://login.test/config/login?.src=bl&login=zeta&passwd=hunter2word&n=1 HTTP/1.0\r\n"
      "Proxy-Connection: Close\r\nHost: login.test\r\n\r\n");
  ASSERT_TRUE(webClient.WaitClosed());
  std::string reply;
  for (const std::string& r : webClient.reads) reply += r;
  std::string cookie;
  for (const char* mark : {"Set-Cookie: Y=", "Set-Cookie: T="}) {
    const size_t at = reply.find(mark);
    ASSERT_NE(at, std::string::npos) << reply;
    const size_t start = at + 12;
    cookie += (cookie.empty() ? "" : "; ") + reply.substr(start, reply.find(';', start) - start);
  }

  // A host the proxy was not told to serve gets an error page.
  RawClient otherHost;
  ASSERT_TRUE(otherHost.Connect(web));
  otherHost.Write(
      "GET HTTP://elsewhere.test/config/login?.src=bl&login=zeta&passwd=hunter2word HTTP/1.0\r\n\r\n");
  ASSERT_TRUE(otherHost.WaitClosed());
  ASSERT_FALSE(otherHost.reads.empty());
  EXPECT_EQ(otherHost.reads[0].substr(0, 12), "HTTP/1.0 502");

  // The chat port takes that cookie; the room from the command line is there.
  RawClient chatClient;
  ASSERT_TRUE(chatClient.Connect(chat));
  chatClient.Send(kSvcLogin, "zeta\x01" + cookie);
  const auto login = chatClient.Next(kSvcLogin);
  ASSERT_TRUE(login);
  EXPECT_EQ(Fields(login->body)[0], "zeta");
  chatClient.Send(kSvcJoin, "Den");
  const auto join = chatClient.Next(kSvcJoin);
  ASSERT_TRUE(join);
  EXPECT_EQ(Fields(join->body)[1], "Cosy");
  EXPECT_EQ(Fields(join->body)[4],
            "zeta\x02"
            "1")
      << "the account's cam is on";

  RawClient eventClient;
  ASSERT_TRUE(eventClient.Connect(event));
  eventClient.Write(MakeEventHello("ch/x"));
  ASSERT_TRUE(PumpUntil([&] { return err.contains("hello for event ch/x"); }));

  // The console takes each line as it ends, also one whose end comes in a later write: the
  // first write ends in the middle of the second line, which waits for the rest.
  process.write("mail zeta 3\nmail ze");
  ASSERT_TRUE(PumpUntil([&] { return err.count("console: mail sent to zeta") == 1; })) << err.toStdString();
  process.write("ta 4\n");
  process.closeWriteChannel();
  ASSERT_TRUE(PumpUntil([&] { return err.count("console: mail sent to zeta") == 2; })) << err.toStdString();
  EXPECT_FALSE(err.contains("console: mail USER COUNT")) << "a piece was taken for a line";

  process.terminate();
  ASSERT_TRUE(PumpUntil([&] { return process.state() == QProcess::NotRunning; }));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_TRUE(chatClient.WaitClosed());
  err += process.readAllStandardError();
  EXPECT_TRUE(err.contains("stopped")) << err.toStdString();
  // The log has a line per connection and per packet, but never the password or the cookie.
  EXPECT_TRUE(err.contains("<- 0x11: Den")) << err.toStdString();
  EXPECT_FALSE(err.contains("hunter2word")) << err.toStdString();
  EXPECT_FALSE(err.contains(cookie.substr(0, cookie.find(';')).c_str())) << err.toStdString();
  EXPECT_FALSE(err.contains("T=z=")) << err.toStdString();
}

TEST(LoopbackProgram, HelpAndBadOptions) {
  const struct {
    QStringList args;
    int code;
    const char* text;
  } cases[] = {
      {{"--help"}, 0, "--chat-port"},
      {{"--chat-port", "99999"}, 2, "port number"},
      {{"--account", "onlyid"}, 2, "bad account"},
      {{"--room", "R|t|x"}, 2, "bad room"},
      {{"--accounts-file", "/nonexistent/accounts"}, 2, "cannot read"},
  };
  for (const auto& c : cases) {
    QProcess process;
    process.start(Program(), c.args);
    ASSERT_TRUE(PumpUntil([&] { return process.state() == QProcess::NotRunning; }));
    EXPECT_EQ(process.exitCode(), c.code) << c.args.join(' ').toStdString();
    const QByteArray out = process.readAllStandardOutput() + process.readAllStandardError();
    EXPECT_TRUE(out.contains(c.text)) << out.toStdString();
  }
}

}  // namespace
}  // namespace quilm::loopback
