#include "contacts/buddy_list_window.h"

#include <memory>

#include "contacts/rules/buddy_rules.h"
#include "core/strings.h"
#include "loopback/service.h"
#include "tests/contacts/contacts_fixture.h"
#include "tests/support/loopback_started.h"
#include "tests/support/owner_drawn_list_rows.h"
#include "tests/support/user.h"
#include "web/account_window.h"
#include "web/logon_dialog.h"
#include "web/rules/http.h"

namespace quilm {
namespace {

using test::PumpUntil;
using test::Script;

class BuddyList : public test::ContactsTest {
 protected:
  void SetUp() override {
    ContactsTest::SetUp();
    Session& s = TheSession();
    // The account order is not the list's sorted order.
    s.BuddyNames[0] = "zed";
    s.BuddyNames[1] = "Ann";
    s.BuddyNames[2] = "mo";
    s.BuddyFlags[1] = kBudPager;
  }
  void TearDown() override {
    GetAcct().Unload();
    Logon().Unload();
    ContactsTest::TearDown();
    service_.reset();
  }
  int Row(const std::string& name) { return PagerB()->RowOf(name); }
  // Chooses an item of the list's menu as the user does: the window on screen, a right click on
  // the row of `name` (which selects it), the item clicked in the menu that opens.
  void ChooseFor(const std::string& name, Menu PagerBWindow::*item) {
    PagerBWindow& w = *PagerB();
    w.Show();
    const int row = w.RowOf(name);
    ASSERT_GE(row, 0) << name;
    test::ChooseFrom([&] { test::ClickRow(w.Buddies, row, Qt::RightButton); }, w.*item);
  }

  // The loopback service's web side as the account and account-edit host, with "me" logged in.
  void StartService() {
    service_ = test::StartedLoopback();
    ASSERT_TRUE(service_);
    loopback::Account me;
    me.id = "me";
    me.password = "pw";
    me.buddies = {"Ann"};
    service_->AddAccount(me);
    const std::string host = "127.0.0.1:" + std::to_string(service_->WebPort());
    TheSettings().AccountHost = host;
    TheSettings().AccountEditHost = host;
    TheSession().LoginCookie = service_->IssueCookie("me");
    TheSession().LoginPass = "pw";
  }
  bool ListHas(const std::string& name) {
    for (const std::string& b : TheSession().BuddyNames)
      if (b == name) return true;
    return false;
  }
  std::unique_ptr<loopback::LoopbackService> service_;
};

TEST_F(BuddyList, RefillAndStatusChangesFindRowsByName) {
  PagerBWindow& w = *PagerB();
  ASSERT_EQ(w.Buddies.ListCount(), 3);
  EXPECT_EQ(w.Buddies.List(0), "Ann");  // sorted
  EXPECT_EQ(w.Buddies.ItemIcon(Row("Ann")), 1);
  EXPECT_TRUE(w.Buddies.ItemFontBold(Row("Ann")));
  EXPECT_FALSE(w.Buddies.ItemFontBold(Row("zed")));

  BudStat("ZED", 2);  // into chat: the row of zed, not row 0
  EXPECT_EQ(TheSession().BuddyFlags[0], kBudChat);
  EXPECT_EQ(w.Buddies.ItemIcon(Row("zed")), kBudStatIcon + kBudChat);
  EXPECT_TRUE(w.Buddies.ItemFontBold(Row("zed")));
  EXPECT_EQ(w.Buddies.ItemIcon(Row("Ann")), 1);
  BudStat("zed", 1);
  EXPECT_EQ(w.Buddies.ItemIcon(Row("zed")), 4086);
  BudStat("zed", -3);
  EXPECT_EQ(w.Buddies.ItemIcon(Row("zed")), kBudStatIcon);
  EXPECT_FALSE(w.Buddies.ItemFontBold(Row("zed")));
  BudStat("stranger", 2);  // not a buddy: nothing
  EXPECT_EQ(TheSession().BuddyFlags[3], 0);
}

TEST_F(BuddyList, StatusChangeLoadsTheWindowHidden) {
  ASSERT_EQ(PagerB().IfLoaded(), nullptr);
  BudStat("mo", 4);
  ASSERT_NE(PagerB().IfLoaded(), nullptr);
  EXPECT_FALSE(PagerB()->Visible());
  EXPECT_EQ(PagerB()->Buddies.ItemIcon(Row("mo")), kBudStatIcon + kBudPager);
}

TEST_F(BuddyList, TooltipAndMenu) {
  PagerBWindow& w = *PagerB();
  w.Show();
  test::HoverRow(w.Buddies, Row("zed"));
  EXPECT_EQ(w.Buddies.ToolTipText(), "zed is offline.  Right-click for options");
  // Ann is on the pager: the menu offers a message, not "Goto" or "Invite".
  Script().AnswerPopup([&](Menu&) {
    EXPECT_TRUE(w.XIPU.Enabled());
    EXPECT_FALSE(w.XGU.Enabled());
    EXPECT_FALSE(w.XIU.Enabled());
  });
  test::ClickRow(w.Buddies, Row("Ann"), Qt::RightButton);
  // The items act on the row the right click selected.
  ChooseFor("Ann", &PagerBWindow::XIPU);
  EXPECT_TRUE(PMEn()->Visible());
  EXPECT_EQ(PMEn()->Users.Text(), "Ann");
  BudStat("zed", 2);  // zed comes into chat: now he can be gone to and invited
  ChooseFor("zed", &PagerBWindow::XGU);
  ChooseFor("zed", &PagerBWindow::XIU);
  EXPECT_EQ(Calls("command"), (std::vector<std::string>{"*/goto zed", "*/invite zed"}));
}

TEST_F(BuddyList, ANameWithAControlByteTypesNoCommand) {
  // Buddy names come from the account host; the delete byte is a control byte too.
  for (const std::string name : {"bob\x7F", "bob\x01/quit"}) {
    SCOPED_TRACE(name);
    TheSession().BuddyNames[3] = name;
    TheSession().BuddyFlags[3] = kBudChat;  // in chat: "Goto" and "Invite" are offered
    PagerB().Unload();
    ChooseFor(name, &PagerBWindow::XGU);
    ChooseFor(name, &PagerBWindow::XIU);
    EXPECT_TRUE(Calls("command").empty());
  }
}

TEST_F(BuddyList, AddAndRemoveThroughTheAccountHost) {
  StartService();
  // Add: the names go form-encoded; the account host changes the table and the list is fetched
  // again.
  Script().AnswerInput("c&o");
  Script().AnswerInput("hi there");
  ChooseFor("Ann", &PagerBWindow::XAdd);
  ASSERT_TRUE(PumpUntil([&] { return ListHas("c&o"); }));
  EXPECT_EQ(service_->Tables().FindAccount("me")->buddies, (std::vector<std::string>{"Ann", "c&o"}));
  // The rebuilt window shows the new list.
  EXPECT_GE(PagerB()->RowOf("c&o"), 0);

  // Remove, asked first; No sends nothing.
  Script().AnswerMsgBox(vbNo);
  ChooseFor("c&o", &PagerBWindow::XRem);
  EXPECT_EQ(PagerB()->CMD.Tag(), "");
  Script().AnswerMsgBox(vbYes);
  ChooseFor("c&o", &PagerBWindow::XRem);
  ASSERT_TRUE(PumpUntil([&] { return !ListHas("c&o"); }));
  EXPECT_EQ(service_->Tables().FindAccount("me")->buddies, (std::vector<std::string>{"Ann"}));
}

TEST_F(BuddyList, ThroughTheProxyTheRequestKeepsTheHostsPort) {
  StartService();
  Settings& set = TheSettings();
  set.OptA |= 0x4000;
  set.ProxyHost = "127.0.0.1";
  set.ProxyPort = service_->WebPort();
  Script().AnswerInput("c&o");
  Script().AnswerInput("hi");
  ChooseFor("Ann", &PagerBWindow::XAdd);
  ASSERT_TRUE(PumpUntil([&] { return ListHas("c&o"); }));
  const std::string host = set.AccountEditHost;
  bool seen = false;
  for (const std::string& r : service_->WebRequests()) {
    if (r.rfind("POST HTTP://" + host + kBuddyEditPath + " HTTP/1.0\r\n", 0) != 0) continue;
    seen = true;
    EXPECT_NE(r.find("\r\nHost: " + host + "\r\n"), std::string::npos);
  }
  EXPECT_TRUE(seen);
}

TEST_F(BuddyList, AHostThatNeverStopsEndsTheChange) {
  StartService();
  loopback::WebReplyShape endless;
  endless.endless = true;
  endless.path = kBuddyEditPath;
  service_->ShapeWebReplies(endless);
  Script().AnswerInput("c&o");
  Script().AnswerInput("hi");
  Script().AnswerMsgBox(vbOK);
  ChooseFor("Ann", &PagerBWindow::XAdd);
  ASSERT_TRUE(PumpUntil([&] { return Script().Pending() == 0; }));
  EXPECT_EQ(Script().Asked().back().prompt, "The buddy list was not changed: " + std::string(kReplyTooLong));
  EXPECT_EQ(PagerB()->CS.State(), TcpSocket::sckClosed);
}

TEST_F(BuddyList, RefusedChangesAreShown) {
  StartService();
  Script().AnswerInput("Ann");
  Script().AnswerInput(std::nullopt);  // a cancelled message still adds
  Script().AnswerMsgBox(vbOK);
  ChooseFor("Ann", &PagerBWindow::XAdd);
  ASSERT_TRUE(PumpUntil([&] { return Script().Pending() == 0; }));
  EXPECT_NE(Script().Asked().back().prompt.find("Ann is already on your list"), std::string::npos);
  // The refusal is followed by a fresh list, which rebuilds the window.
  ASSERT_TRUE(PumpUntil([] { return GetAcct()->ST.Caption() == "User validated"; }));
  Script().AnswerInput("");  // an empty name sends nothing
  ChooseFor("Ann", &PagerBWindow::XAdd);
  EXPECT_EQ(PagerB()->CMD.Tag(), "");
  // A log-in cookie with a line break makes no request: the change ends with that reason.
  TheSession().LoginCookie = "bad\ncookie";
  Script().AnswerInput("bo");
  Script().AnswerInput("hi");
  Script().AnswerMsgBox(vbOK);
  ChooseFor("Ann", &PagerBWindow::XAdd);
  ASSERT_TRUE(PumpUntil([&] { return Script().Pending() == 0; }));
  EXPECT_NE(Script().Asked().back().prompt.find(kRequestRefused), std::string::npos);
}

}  // namespace
}  // namespace quilm
