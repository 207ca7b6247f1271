// The log-on dialog and the account window together: the command label and the
// "Change/Update account" button bring up the account window, whose retrieval enables log-on.
#include "tests/support/fake_main_link.h"
#include "tests/web/account_fixture.h"

namespace quilm::test {
namespace {

// "Log On..." reaches the main window only through the MainLink: the notice goes into its
// command box, then the chat connection opens to what the dialog stored.
TEST_F(AccountTest, LogOnGoesThroughTheMainLink) {
  FakeMainLink main;
  LogonWindow& logon = *Logon();
  logon.Names.setText("demo");
  logon.Cookie.setText("c");
  logon.Host.setText("127.0.0.1");
  logon.Port.setText("8001");
  logon.GO.Click();
  EXPECT_EQ(main.calls, (std::vector<std::string>{"command PT\x1B[1m\x1B[2mConnecting...", "connect"}));
  EXPECT_EQ(TheSession().ChatPort, 8001);
  EXPECT_FALSE(logon.Visible());
}

TEST_F(AccountTest, CommandLabelAsksForTheAccountWhenNoneIsKnown) {
  LogonWindow& logon = *Logon();
  EXPECT_EQ(logon.SIR.Text(), "Quilm Newbies");
  EXPECT_EQ(logon.Host.Text(), "127.0.0.1");
  EXPECT_EQ(logon.Port.Text(), "8002");
  Script().AnswerModal([](Form& form) {
    auto& a = static_cast<GetAcctWindow&>(form);
    a.User.setText("demo");
    a.Pass.setText("demo");
    a.GO.Click();
    EXPECT_TRUE(PumpUntil([&] { return !a.Visible(); }));
  });
  logon.CMD.setCaption("?");
  EXPECT_EQ(logon.CMD.Caption(), "");
  EXPECT_EQ(GetAcct()->ST.Caption(), "User validated");
  EXPECT_TRUE(logon.GO.Enabled());
  EXPECT_EQ(logon.Names.Text(), "demo");

  // Now that the ID and the password are known, the label opens nothing.
  logon.CMD.setCaption("?");
  EXPECT_EQ(logon.CMD.Caption(), "");
  EXPECT_EQ(Script().Asked().size(), 1u);
}

TEST_F(AccountTest, ChangeAccountShowsTheKnownAccount) {
  TheSession().OwnID = "demo";
  TheSession().LoginPass = "secret";
  LogonWindow& logon = *Logon();
  Script().AnswerModal([](Form& form) {
    auto& a = static_cast<GetAcctWindow&>(form);
    EXPECT_EQ(a.User.Text(), "demo");
    EXPECT_EQ(a.Pass.Text(), "secret");
    EXPECT_EQ(a.Pass.PasswordChar(), "*");
    a.Cnc.Click();
  });
  logon.ChAc.Click();
  EXPECT_EQ(Script().Asked().at(0).prompt, "Update account:");
}

}  // namespace
}  // namespace quilm::test
