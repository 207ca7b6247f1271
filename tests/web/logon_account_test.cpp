// The log-on dialog and the account window together: the command label and the
// "Change/Update account" button bring up the account window, whose retrieval enables log-on.
#include "tests/support/fake_main_link.h"
#include "tests/support/user.h"
#include "tests/web/account_fixture.h"
#include "web/room_selector_window.h"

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
  logon.Show();
  Click(logon.GO);
  // The pointer's way to the button shows its hint first.
  EXPECT_EQ(main.calls, (std::vector<std::string>{"status Lets start chatting!",
                                                  "command PT\x1B[1m\x1B[2mConnecting...", "connect"}));
  EXPECT_EQ(TheSession().ChatPort, 8001);
  EXPECT_FALSE(logon.Visible());
}

// The logo is drawn to the box's size when the dialog first shows, and once: a loaded dialog that
// has not shown (a first start opens the account window first) has not drawn it.
TEST_F(AccountTest, TheLogoIsDrawnWhenTheDialogFirstShows) {
  LogonWindow& logon = *Logon();
  EXPECT_TRUE(logon.LGO.Picture().Empty());
  logon.Show();
  ASSERT_FALSE(logon.LGO.Picture().Empty());
  EXPECT_EQ(logon.LGO.Picture().Width(), logon.LGO.Width() / 15);
  EXPECT_EQ(logon.LGO.Picture().Height(), logon.LGO.Height() / 15);
  const qint64 drawn = logon.LGO.Picture().Image().cacheKey();
  logon.Hide();
  logon.Show();
  logon.Move(logon.Left(), logon.Top(), logon.Width() + 150, logon.Height());
  EXPECT_EQ(logon.LGO.Picture().Image().cacheKey(), drawn);
  logon.Hide();
}

TEST_F(AccountTest, LogoCookieBoxHomePageAliasLengthAndHints) {
  FakeMainLink main;
  TheSettings().HomeURL = "http://home.test/";
  LogonWindow& logon = *Logon();
  logon.Show();
  logon.Cookie.setText("old");
  // A right click with a modifier asks for a cookie; the current one is never shown.
  Script().AnswerInput(std::string("new cookie"));
  Click(logon.LGO, Qt::RightButton, Qt::ControlModifier);
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(Script().Asked()[0].prompt, "Your cookie is");
  EXPECT_EQ(Script().Asked()[0].defaultText, "");
  EXPECT_EQ(logon.Cookie.Text(), "new cookie");
  Script().AnswerInput(std::string());
  Click(logon.LGO, Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier);
  Script().AnswerInput(std::nullopt);
  Click(logon.LGO, Qt::RightButton, Qt::AltModifier);
  EXPECT_EQ(logon.Cookie.Text(), "new cookie");
  Click(logon.LGO, Qt::RightButton);  // no modifier: nothing is asked
  // A left click asks nothing either, with a modifier too; it opens the home page.
  Click(logon.LGO, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(Script().Asked().size(), 3u);
  EXPECT_EQ(main.calls, (std::vector<std::string>{"open http://home.test/"}));

  logon.Names.setText(std::string(300, 'a'));
  EXPECT_EQ(logon.Names.Text(), std::string(255, 'a'));

  main.calls.clear();
  Hover(logon.GO);
  Hover(logon.ChAc);
  Hover(logon.SIR);
  GetAcct()->Show();
  Hover(GetAcct()->Prx);
  EXPECT_EQ(main.calls,
            (std::vector<std::string>{"status Lets start chatting!", "status Brings up the password box",
                                      "status Enter the room title you wish to start chatting in",
                                      "status Set up proxy connection"}));
}

TEST_F(AccountTest, ChangeRoomTakesTheSelectorsChoice) {
  LogonWindow& logon = *Logon();
  logon.SIR.setText("Lobby");
  logon.Show();
  for (const char* chosen : {"Den", ""}) {
    Script().AnswerModal([chosen](Form& form) {
      auto& selector = static_cast<RoomsWindow&>(form);
      selector.Seld.setCaption(chosen);
      if (*chosen)
        Click(selector.GO);
      else
        Click(selector.Cncl);
    });
    Click(logon.SIC);
    EXPECT_EQ(logon.SIR.Text(), "Den") << "chosen: " << chosen;  // a cancelled choice keeps it
  }
  Rooms().Unload();
}

TEST_F(AccountTest, LogOnNeedsEveryField) {
  LogonWindow& logon = *Logon();
  logon.Names.setText("demo");
  logon.Cookie.setText("c");
  logon.SIR.setText("Lobby");
  logon.Host.setText("127.0.0.1");
  logon.Port.setText("8001");
  ASSERT_TRUE(logon.GO.Enabled());
  // Each field emptied or spoiled alone disables "Log On...", and mended enables it again.
  const struct {
    const char* field;
    std::function<void(const std::string&)> set;
    std::string bad, good;
  } fields[] = {{"cookie", [&](const std::string& v) { logon.Cookie.setText(v); }, "", "c"},
                {"alias", [&](const std::string& v) { logon.Names.setText(v); }, "", "demo"},
                {"room", [&](const std::string& v) { logon.SIR.setText(v); }, "", "Lobby"},
                {"server", [&](const std::string& v) { logon.Host.setText(v); }, " ", "127.0.0.1"},
                {"port", [&](const std::string& v) { logon.Port.setText(v); }, "8001x", "8001"}};
  for (const auto& f : fields) {
    f.set(f.bad);
    EXPECT_FALSE(logon.GO.Enabled()) << f.field;
    f.set(f.good);
    EXPECT_TRUE(logon.GO.Enabled()) << f.field;
  }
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
    Click(a.GO);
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
  TheSession().LogonID = "demo";
  TheSession().LoginPass = "secret";
  LogonWindow& logon = *Logon();
  Script().AnswerModal([](Form& form) {
    auto& a = static_cast<GetAcctWindow&>(form);
    EXPECT_EQ(a.User.Text(), "demo");
    EXPECT_EQ(a.Pass.Text(), "secret");
    EXPECT_EQ(a.Pass.PasswordChar(), "*");
    Click(a.Cnc);
  });
  logon.Show();
  Click(logon.ChAc);
  EXPECT_EQ(Script().Asked().at(0).prompt, "Update account:");
}

}  // namespace
}  // namespace quilm::test
