// The account retrieval against replies the loopback service cuts into pieces, sends slowly or
// ends early: the result never depends on how TCP cut the reply, a reply cut short takes
// nothing, and a retrieval can be cancelled and restarted at any moment.
#include "tests/web/account_fixture.h"

namespace quilm::test {
namespace {

loopback::WebReplyShape Shape(std::vector<size_t> cuts, int gapMs, std::optional<size_t> closeAfter = {},
                              std::string path = {}) {
  loopback::WebReplyShape shape;
  shape.cuts = std::move(cuts);
  shape.gapMs = gapMs;
  shape.closeAfter = closeAfter;
  shape.path = std::move(path);
  return shape;
}

TEST_F(AccountTest, EveryCutOfTheRepliesReadsTheSame) {
  // Both replies of demo's retrieval are cut once at the same offset, for every offset of the
  // shorter one.
  GetAcctWindow& a = Retrieve("demo", "demo");
  ASSERT_TRUE(PumpUntil(Ended));
  ASSERT_EQ(a.ST.Caption(), "User validated");
  const std::vector<std::string> buddies = Buddies();
  const std::vector<std::string> aliases = Aliases();
  ASSERT_EQ(buddies, (std::vector<std::string>{"Amy", "bob", "zed"}));
  const size_t shortest = 160;  // the log-in reply is longer than this
  for (size_t cut = 1; cut < shortest; ++cut) {
    SCOPED_TRACE(cut);
    TheSession().BuddyNames.fill("");
    Logon()->Names.Clear();
    service_->ShapeWebReplies(Shape({cut}, 1));
    Retrieve("demo", "demo");
    ASSERT_TRUE(PumpUntil(Ended));
    EXPECT_EQ(a.ST.Caption(), "User validated");
    EXPECT_EQ(Buddies(), buddies);
    EXPECT_EQ(Aliases(), aliases);
    EXPECT_EQ(service_->Tables().CookieOwner(TheSession().LoginCookie)->id, "demo");
  }
}

TEST_F(AccountTest, ABuddyListEndedEarlyKeepsTheOldListAndCookie) {
  Retrieve("demo", "demo");
  ASSERT_TRUE(PumpUntil(Ended));
  const std::string cookie = TheSession().LoginCookie;
  const std::vector<std::string> buddies = Buddies();
  // friend's log-in goes through whole; its buddy list ends inside its body.
  service_->ShapeWebReplies(Shape({}, 0, 110, "/config/get_buddylist"));
  GetAcctWindow& a = Retrieve("friend", "friend");
  ASSERT_TRUE(PumpUntil(Ended));
  EXPECT_EQ(Logged("login=friend: cookie issued"), 1);
  EXPECT_EQ(a.ST.Caption(), "User not validated");
  EXPECT_EQ(TheSession().LoginCookie, cookie);
  EXPECT_EQ(Logon()->Cookie.Text(), cookie);
  EXPECT_EQ(Buddies(), buddies);
  EXPECT_EQ(TheSession().OwnID, "demo");
  EXPECT_EQ(Aliases(), (std::vector<std::string>{"demo", "Demo_Two"}));
  EXPECT_EQ(a.CMD.Caption(), "");
}

TEST_F(AccountTest, ALogInReplyEndedEarlyTakesNothing) {
  TheSession().LoginCookie = "old";
  service_->ShapeWebReplies(Shape({}, 0, 70));  // inside the cookie header lines
  GetAcctWindow& a = Retrieve("demo", "demo");
  ASSERT_TRUE(PumpUntil(Ended));
  EXPECT_EQ(a.ST.Caption(), "User not validated");
  EXPECT_EQ(Logged("/config/get_buddylist"), 1);  // asked as after every log-in reply
  EXPECT_EQ(TheSession().LoginCookie, "old");
  EXPECT_TRUE(Script().Asked().empty());
}

TEST_F(AccountTest, ASlowRetrievalCancelledOrRestartedLeavesOnlyTheNewerOne) {
  // friend's replies crawl in pieces; each is abandoned at a different step.
  const loopback::WebReplyShape slow = Shape({20, 40, 60, 80, 100, 120, 140}, 30);
  for (const char* how : {"cancel, then OK", "OK again"}) {
    SCOPED_TRACE(how);
    service_->ShapeWebReplies(slow);
    GetAcctWindow& a = Retrieve("friend", "friend");
    ASSERT_TRUE(PumpUntil([&] { return a.ST.Caption() == "Getting info..."; }));
    if (std::string(how) == "cancel, then OK") {
      Click(a.Cnc);
      EXPECT_EQ(a.CS.State(), TcpSocket::sckClosed);
      EXPECT_EQ(ScreenMousePointer(), vbDefault);
    }
    service_->ShapeWebReplies({});
    Retrieve("demo", "demo");
    ASSERT_TRUE(PumpUntil(Ended));
    EXPECT_EQ(a.ST.Caption(), "User validated");
    EXPECT_EQ(TheSession().OwnID, "demo");
    EXPECT_EQ(service_->Tables().CookieOwner(TheSession().LoginCookie)->id, "demo");
    // The service has seen friend's abandoned connection end: its pieces are gone, and nothing
    // of them reached the newer retrieval.
    ASSERT_TRUE(PumpUntil([&] { return service_->WebConnections() == 0; }));
    EXPECT_EQ(Aliases(), (std::vector<std::string>{"demo", "Demo_Two"}));
    EXPECT_EQ(Buddies(), (std::vector<std::string>{"Amy", "bob", "zed"}));
  }
}

}  // namespace
}  // namespace quilm::test
