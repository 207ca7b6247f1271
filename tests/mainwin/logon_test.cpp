// What the log-on dialog's "Log On..." stores.
#include "tests/mainwin/session_fixture.h"

namespace quilm::test {
namespace {

TEST_F(SessionTest, LogOnStoresTheChoicesAndKeepsTheAliasCase) {
  LogonWindow& logon = *Logon();
  logon.Names.Clear();
  logon.Names.AddItem("Bob");
  logon.Cookie.setText("");
  logon.Names.setText("bob");
  logon.SIR.setText("Den");
  EXPECT_FALSE(logon.GO.Enabled());  // no cookie yet
  logon.Cookie.setText("c");
  EXPECT_TRUE(logon.GO.Enabled());
  logon.Host.setText("  127.0.0.1 ");
  // A port text that is no port, or no server, leaves "Log On..." disabled.
  for (const char* port : {"x", "0", "70000", "8001.5"}) {
    logon.Port.setText(port);
    EXPECT_FALSE(logon.GO.Enabled()) << port;
  }
  logon.Port.setText(std::to_string(service_->ChatPort()));
  logon.Host.setText("  ");
  EXPECT_FALSE(logon.GO.Enabled());
  logon.Host.setText("  127.0.0.1 ");
  ASSERT_TRUE(logon.GO.Enabled());
  logon.Show();
  Click(logon.GO);
  EXPECT_EQ(TheSession().OwnID, "bob");
  EXPECT_EQ(logon.Names.List(0), "bob");
  EXPECT_EQ(TheSession().ChatHost, "127.0.0.1");
  EXPECT_EQ(TheSession().ChatPort, service_->ChatPort());
  EXPECT_EQ(TheSession().RoomName, "Den");
  EXPECT_EQ(TheSession().LoginCookie, "c");
  EXPECT_EQ(TheSession().NamesBlock, BuildNamesBlock({"bob"}));
  EXPECT_TRUE(Shows("Connecting..."));
  q_->CS.Close();
}

}  // namespace
}  // namespace quilm::test
