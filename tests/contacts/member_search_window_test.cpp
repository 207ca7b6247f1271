/*
 * Drives the member search window as a user would, against the fixture's loopback web host, and
 * checks both the requests it sends and the rows it shows. Search types a query and clicks Search;
 * each test then pumps events until Idle holds and the status reads "Ready.", so a search that
 * ended in an error is not taken as finished. Rows reads the list back in display order for checks
 * on sorting and counts. The tests cover next links, replies in small pieces, held and reset
 * connections, proxies, refused cookies, the member buttons and a very large page.
 */
#include "contacts/private_message_window.h"
#include "tests/contacts/people_fixture.h"
#include "tests/web/account_fixture.h"
#include "tests/support/user.h"
#include "web/rules/http.h"

namespace quilm::test {
namespace {

class MemberSearch : public PeopleTest {
 protected:
  // The search window as the user has it open.
  static UserLWindow& Shown() {
    UserLWindow& w = *UserL();
    if (!w.Visible()) w.Show();
    return w;
  }
  // Starts a search for `text` among all members, on line or not, with a click on Search.
  UserLWindow& Search(const std::string& text) {
    UserLWindow& w = Shown();
    w.onl.setValue(vbUnchecked);
    w.SHQ.setText(text);
    EXPECT_TRUE(Click(w.SCG));
    return w;
  }
  // Both tests are needed: the socket is also closed before the search connects, so only a status
  // past "Connecting..." shows the search has run.
  static bool Idle() {
    UserLWindow& w = *UserL();
    return w.CS.State() == TcpSocket::sckClosed && w.ST.Caption() != "Connecting...";
  }
  static std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < UserL()->User.ListCount(); ++i) rows.push_back(UserL()->User.List(i));
    return rows;
  }
};

TEST_F(MemberSearch, FollowsTheNextLinksToTheLastPage) {
  UserLWindow& w = Search("golf");
  ASSERT_TRUE(PumpUntil([] { return Idle() && UserL()->ST.Caption() == "Ready."; }));
  // 14 members arrive over two pages: the first holds 10 rows and its next link sets NextStart to
  // 11, which becomes the .ss of the second request.
  EXPECT_EQ(w.NmC.Caption(), "14");
  EXPECT_EQ(Rows().front(), "demo");
  EXPECT_EQ(Rows().back(), "Hexlarkin9");
  const auto pages = Requests("/interests");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(
      pages[0].find("GET /interests?.oc=t&.sb=0&.id=golf&.fn=&.ln=&.em=&.kw=&.g=0&.ar=0&.st=0&.sb=0&.ss=0 "),
      std::string::npos);
  // The follow-up page keeps the start from the next link and still carries the login cookie.
  EXPECT_NE(pages[1].find("&.ss=11 HTTP/1.0\r\n"), std::string::npos);
  EXPECT_NE(pages[1].find("\r\nCookie: "), std::string::npos);

  // A new search empties the list; the filters go into the request.
  w.Gen.setListIndex(2);
  w.Age.setListIndex(2);
  w.pics.setValue(vbChecked);
  w.onl.setValue(vbChecked);
  ASSERT_TRUE(Click(w.SCG));
  ASSERT_TRUE(PumpUntil([] { return Idle() && UserL()->ST.Caption() == "Ready."; }));
  EXPECT_EQ(Requests("&.g=2&.ar=2&.st=0&.p=y&.ol=y&.sb=0&.ss=0").size(), 1u);
  EXPECT_EQ(w.NmC.Caption(), "0");
}

TEST_F(MemberSearch, PagesCutIntoSmallPiecesGiveTheSameMembers) {
  loopback::WebReplyShape shape;
  // The cuts fall at 5, 42, 79 and on below 4000, each piece 1 ms apart. The same 14 members and 2
  // requests show that parsing does not depend on where a read ends.
  for (size_t at = 5; at < 4000; at += 37) shape.cuts.push_back(at);
  shape.gapMs = 1;
  shape.path = "/interests";
  service_->ShapeWebReplies(shape);
  UserLWindow& w = Search("golf");
  ASSERT_TRUE(PumpUntil([] { return Idle() && UserL()->ST.Caption() == "Ready."; }));
  EXPECT_EQ(w.NmC.Caption(), "14");
  EXPECT_EQ(Requests("/interests").size(), 2u);
}

TEST_F(MemberSearch, SearchButtonAndEnter) {
  UserLWindow& w = *UserL();
  w.SHQ.setText("gol");
  // The button needs four characters, yet Return starts a search with three ("Hex") and the key
  // never reaches the box.
  EXPECT_FALSE(w.SCG.Enabled());
  w.SHQ.setText("golf");
  EXPECT_TRUE(w.SCG.Enabled());
  w.SHQ.setText("Hex");
  bool reachedBox = true;
  test::PressKeyIn(w.SHQ, Qt::Key_Return, &reachedBox);
  EXPECT_FALSE(reachedBox);
  ASSERT_TRUE(PumpUntil([] { return Idle() && UserL()->ST.Caption() == "Ready."; }));
  EXPECT_EQ(Requests(".id=Hex&").size(), 1u);
}

TEST_F(MemberSearch, AnErrorMidWayStopsAndShowsIt) {
  // The held reply delivers the first page but keeps the connection open until ResetHeldWebReplies
  // breaks it.
  service_->HoldNextWebReply("/interests");
  UserLWindow& w = Search("golf");
  // The first page, with its next link, has arrived; the connection stays open.
  ASSERT_TRUE(PumpUntil([&] { return w.User.ListCount() == 10 && w.NextStart == 11; }));
  service_->ResetHeldWebReplies();
  ASSERT_TRUE(PumpUntil([&] { return w.ST.Caption() != "Receiving data..."; }));
  // After the reset the 10 rows stay, NextStart drops to 0 and no second page is requested.
  EXPECT_NE(w.ST.Caption().find("reset"), std::string::npos) << w.ST.Caption();
  EXPECT_EQ(w.CS.State(), TcpSocket::sckClosed) << "no next page is asked for";
  EXPECT_EQ(w.NextStart, 0);
  EXPECT_EQ(w.NmC.Caption(), "10");
  EXPECT_EQ(Requests("/interests").size(), 1u);
}

TEST_F(MemberSearch, StopLoadingKeepsWhatArrived) {
  service_->HoldNextWebReply("/interests");
  UserLWindow& w = Search("golf");
  // Stop is pressed while the held first page still has its connection open.
  ASSERT_TRUE(PumpUntil([&] { return w.NextStart == 11; }));
  ASSERT_TRUE(Click(w.STL));
  EXPECT_EQ(w.ST.Caption(), "Ready.");
  EXPECT_EQ(w.NmC.Caption(), "10");
  EXPECT_EQ(w.CS.State(), TcpSocket::sckClosed);
}

TEST_F(MemberSearch, ASettingWithALineBreakMakesNoRequest) {
  // A cookie with CR LF would add a header, so the search stops before sending and the host sees
  // nothing.
  TheSession().LoginCookie = "Y=v\r\nX-Evil: 1";
  UserLWindow& w = Search("golf");
  ASSERT_TRUE(PumpUntil([&] { return w.ST.Caption() != "Connecting..."; }));
  EXPECT_EQ(w.ST.Caption(), kRequestRefused);
  EXPECT_EQ(w.CS.State(), TcpSocket::sckClosed);
  EXPECT_TRUE(service_->WebRequests().empty());
}

TEST_F(MemberSearch, ThroughTheProxyTheRequestNamesTheDirectory) {
  Settings& set = TheSettings();
  // Bit 0x4000 of OptA routes through the proxy, here the loopback itself. The request line then
  // names the directory host in full, and so does the Host header.
  set.OptA |= 0x4000;
  set.ProxyHost = "127.0.0.1";
  set.ProxyPort = service_->WebPort();
  set.MemberHost = "members.test";
  Search("Hexlarkin");
  ASSERT_TRUE(PumpUntil([] { return Idle() && UserL()->ST.Caption() == "Ready."; }));
  const auto pages = Requests("GET HTTP://members.test/interests?");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("\r\nHost: members.test\r\n"), std::string::npos);
  EXPECT_EQ(Rows(), std::vector<std::string>{"Hexlarkin9"});
}

TEST_F(MemberSearch, ActionsOnTheChosenMember) {
  UserLWindow& w = Search("Hexlarkin");
  ASSERT_TRUE(PumpUntil([] { return Idle() && UserL()->ST.Caption() == "Ready."; }));
  for (CommandButton* b : {&w.UPM, &w.UPo, &w.UGo, &w.UIn, &w.SWP}) EXPECT_FALSE(b->Enabled());
  ASSERT_TRUE(ClickItem(w.User, 0));
  for (CommandButton* b : {&w.UPM, &w.UPo, &w.UGo, &w.UIn, &w.SWP}) EXPECT_TRUE(b->Enabled());
  // Goto, Invite and Surf become commands, while PM opens the send box instead.
  for (CommandButton* b : {&w.UGo, &w.UIn, &w.SWP, &w.UPM}) ASSERT_TRUE(Click(*b));
  EXPECT_EQ(CallsButStatus(),
            (std::vector<std::string>{"command */goto Hexlarkin9", "command */invite Hexlarkin9",
                                      "command */surf Hexlarkin9"}));
  // PM: the send box, addressed to the member.
  EXPECT_TRUE(PMEn()->Visible());
  EXPECT_EQ(PMEn()->Users.Text(), "Hexlarkin9");
  // Goto and Invite once per click in the list; the others stay.
  EXPECT_FALSE(w.UGo.Enabled());
  EXPECT_FALSE(w.UIn.Enabled());
  EXPECT_TRUE(w.UPM.Enabled() && w.UPo.Enabled() && w.SWP.Enabled());
  // Profile: the viewer looks the member up.
  ASSERT_TRUE(Click(w.UPo));
  ProfileWindow& p = *Profile();
  EXPECT_TRUE(p.Visible());
  ASSERT_TRUE(PumpUntil([&] { return p.RName.Text() == "Hex Larkin"; }));
  EXPECT_EQ(Requests("GET /Hexlarkin9 ").size(), 1u);
}

TEST_F(MemberSearch, AHugePageFillsTheSortedListWithoutFreezing) {
  // 20,000 members on one page, each sorting to the front of the list.
  CannedWebHost host;
  std::string page = "HTTP/1.0 200 OK\r\n\r\n";
  for (int i = 0; i < 20000; ++i)
    page += "<a href=\"http://" + TheSettings().ProfileHost + "/m" + std::to_string(99999 - i) + "\">x</a>\n";
  host.replies["/interests"] = page;
  TheSettings().MemberHost = "127.0.0.1:" + std::to_string(host.Port());
  UserLWindow& w = Search("golf");
  ASSERT_TRUE(PumpUntil([] { return Idle() && UserL()->ST.Caption() == "Ready."; }));
  EXPECT_EQ(w.NmC.Caption(), "20000");
  EXPECT_EQ(w.User.List(0), "m80000");
  EXPECT_EQ(w.User.List(19999), "m99999");
}

}  // namespace
}  // namespace quilm::test
