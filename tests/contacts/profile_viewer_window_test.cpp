/*
 * Tests the profile viewer window against the loopback service's web side. A member lookup, typed
 * into the window or asked for by another window, fetches that member's page. The tests check the
 * window's fields, buttons and status line against what the service received and sent back. The
 * ProfileViewer fixture's Lookup starts a lookup through the CMD caption and waits for the page,
 * and Opened reads back the addresses the main link was asked to open. The last tests reshape the
 * service's replies (cut short, held then reset, endless) to show what the window keeps from a
 * broken or runaway page.
 */
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "contacts/buddy_list_window.h"
#include "contacts/private_message_window.h"
#include "loopback/web.h"
#include "loopback/web_people.h"
#include "tests/contacts/people_fixture.h"
#include "tests/support/activation.h"
#include "tests/support/owner_drawn_list_rows.h"
#include "tests/support/user.h"
#include "web/web_fetch.h"

namespace quilm::test {
namespace {

class ProfileViewer : public PeopleTest {
 protected:
  // Looks a member up the way other windows do, and waits for the page to be read.
  ProfileWindow& Lookup(const std::string& id) {
    ProfileWindow& p = *Profile();
    p.User.setText(id);
    // The request count is taken before the lookup starts, so the wait below needs a request new
    // to this lookup; an earlier request alone cannot satisfy it.
    const size_t before = service_->WebRequests().size();
    // Writing "X" into CMD is how other windows ask for a lookup. The window takes the command at
    // once, emptying the caption and showing "Connecting..." before any reply comes.
    p.CMD.setCaption("X");
    EXPECT_EQ(p.CMD.Caption(), "");
    EXPECT_EQ(p.ST.Caption(), "Connecting...");
    // Both conditions are needed: a new request shows the lookup reached the service, and an empty
    // status shows the page has been read.
    EXPECT_TRUE(PumpUntil([&] { return service_->WebRequests().size() > before && p.ST.Caption().empty(); }));
    return p;
  }
  std::vector<std::string> Opened() {
    std::vector<std::string> out;
    for (const std::string& call : Calls())
      if (call.rfind("open ", 0) == 0) out.push_back(call.substr(5));
    return out;
  }
};

// The position of the first character a box shows, as the box has drawn itself.
int FirstShown(const TextBox& box) {
  (void)box.Widget()->grab();  // drawn, so that its scrolling is where the user sees it
  // A multi-line box reports the text position under the point one pixel inside its top left
  // corner. A single-line box uses a point just inside the left edge at mid-height, and any other
  // widget gives -1. A result of 0 means the box shows its text from the start.
  if (auto* edit = qobject_cast<QPlainTextEdit*>(box.Widget()))
    return edit->cursorForPosition(QPoint(1, 1)).position();
  auto* line = qobject_cast<QLineEdit*>(box.Widget());
  if (!line) return -1;
  const QRect r = line->contentsRect();
  return line->cursorPositionAt(QPoint(r.left() + 1, r.center().y()));
}

TEST_F(ProfileViewer, ALongFieldIsShownFromItsStart) {
  ProfileWindow& p = *Profile();
  ASSERT_TRUE(ShowActivated(p));
  ASSERT_TRUE(FocusOn(p.User));
  // Ctrl+A selects whatever the ID box already holds, so the typed ID replaces it instead of
  // joining it.
  QTest::keyClick(p.User.Widget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(p.User.Widget(), "golfer01");
  ASSERT_TRUE(Click(p.Go));
  ASSERT_TRUE(PumpUntil([&] { return !p.PLoc.Text().empty() && p.ST.Caption().empty(); }));
  // The picture's address is wider than its box: its "http://" shows, not only its end.
  ASSERT_EQ(p.PLoc.Text(), "http://" + WebHost() + "/pics/golfer01.jpg");
  // This width check makes the test mean something: an address that fits its box would show its
  // start anyway.
  ASSERT_GT(QFontMetrics(p.PLoc.Widget()->font()).horizontalAdvance(QString::fromStdString(p.PLoc.Text())),
            p.PLoc.Widget()->width());
  EXPECT_EQ(FirstShown(p.PLoc), 0);
  EXPECT_EQ(FirstShown(p.LUpd), 0);
  EXPECT_EQ(FirstShown(p.RName), 0);
}

TEST_F(ProfileViewer, FillsEveryFieldFromTheShippedPage) {
  ProfileWindow& p = Lookup("hexlarkin9");
  EXPECT_EQ(p.FRM.Caption(), "Hexlarkin9's Profile");
  EXPECT_EQ(p.User.Text(), "Hexlarkin9");
  EXPECT_EQ(p.LUpd.Text(), "Uses Messenger" + std::string(15, ' ') +
                               "Hexlarkin9's profile updated on Mar 3, 2026, Member since Jan 5, 2019");
  EXPECT_EQ(p.RName.Text(), "Hex Larkin");
  EXPECT_EQ(p.Nick.Text(), "Hexy");
  EXPECT_EQ(p.Age.Text(), "34");
  EXPECT_EQ(p.Sex.Text(), "Female");
  EXPECT_EQ(p.Loca.Text(), "Portland, Oregon");
  EXPECT_EQ(p.Stat.Text(), "Single");
  EXPECT_EQ(p.Occu.Text(), "Network tester at AT&T, Q&A lead");
  EXPECT_EQ(p.Eml.Text(), "hex@example.org");
  EXPECT_EQ(p.Likes.Text(), "golf\r\nchess & go\r\nsailing");
  EXPECT_EQ(p.Nws.Text(), "Back from the coast.\r\nNew camera & new lens.\r\nChat on Fridays.");
  EXPECT_EQ(p.QT.Text(), "Ask first, test later: AT&T, Q&A & co.");
  EXPECT_EQ(p.MURL.Text(), "http://hex.example.org/");
  EXPECT_EQ(p.PLoc.Text(), "http://" + WebHost() + "/pics/hexlarkin9.jpg");
  ASSERT_EQ(p.Lnk.ListCount(), 3);
  EXPECT_EQ(p.Lnk.List(0), "http://hex.example.org/photos");
  EXPECT_EQ(p.Lnk.List(2), "ftp://files.example.org/hex");
  // Requests matches only the request line, so this counts the GETs for this member: one per
  // lookup.
  EXPECT_EQ(Requests("/hexlarkin9").size(), 1u) << "one lookup per X";

  // The buttons open the addresses found, nothing else.
  EXPECT_TRUE(p.HURG.Enabled());
  EXPECT_TRUE(p.PURG.Enabled());
  EXPECT_FALSE(p.CLnkGo.Enabled());
  p.Show();
  p.Lnk.setListIndex(1);
  ASSERT_TRUE(p.CLnkGo.Enabled());
  test::Click(p.CLnkGo);
  test::Click(p.HURG);
  EXPECT_EQ(Opened(), (std::vector<std::string>{"https://hex.example.org/blog", "http://hex.example.org/"}));
  // Text holding neither an http nor an https address leaves the home page button disabled.
  p.MURL.setText("javascript:alert(1) file:///etc/passwd");
  EXPECT_FALSE(p.HURG.Enabled());
  // An address wrapped in other text and angle brackets is picked out, and only the address itself
  // is opened.
  p.MURL.setText("see <http://x.example/a> here");
  test::Click(p.HURG);
  EXPECT_EQ(Opened().back(), "http://x.example/a");

  // Close hides the window and keeps the profile.
  test::Click(p.OK);
  EXPECT_FALSE(p.Visible());
  EXPECT_EQ(Profile()->RName.Text(), "Hex Larkin");
}

TEST_F(ProfileViewer, RequestBytesForAnAwkwardId) {
  ProfileWindow& p = Lookup("a/b?c d");
  // The ID is percent-encoded in the path: '/' becomes %2F, '?' becomes %3F and the space becomes
  // %20.
  const auto sent = Requests("GET /a%2Fb%3Fc%20d HTTP/1.0");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "GET /a%2Fb%3Fc%20d HTTP/1.0\r\nReferer: " + TheSettings().HomeURL +
                         "\r\nConnection: Close\r\nUser-Agent: Mozilla (Quilm)\r\nHost: " + WebHost() +
                         "\r\nAccept: */*\r\n\r\n");
  // No such member: the fields stay empty and the frame shows the page's first line.
  EXPECT_EQ(p.FRM.Caption(), "Not found.");
  EXPECT_EQ(p.RName.Text(), "");
  EXPECT_EQ(p.Lnk.ListCount(), 0);

  // A line break in the ID never reaches the host.
  const size_t before = service_->WebRequests().size();
  p.Show();
  // A lookup whose ID holds CR LF is stopped before connecting. The status says why, the socket
  // stays closed and the service's request count does not move.
  p.User.setText("x\r\nHost: other");
  test::Click(p.Go);
  EXPECT_EQ(p.ST.Caption(), "No line breaks in an ID.");
  EXPECT_EQ(p.CS.State(), TcpSocket::sckClosed);
  EXPECT_EQ(service_->WebRequests().size(), before);
}

TEST_F(ProfileViewer, TheBuddyListAndTheConversationWindowsLookUp) {
  TheSession().BuddyNames[0] = "Hexlarkin9";
  PagerBWindow& buddies = *PagerB();
  buddies.Show();
  // Right-clicks the first buddy row and picks XVP from the menu that opens, which shows the
  // profile window and starts a lookup.
  test::ChooseFrom([&] { test::ClickRow(buddies.Buddies, 0, Qt::RightButton); }, buddies.XVP);
  ProfileWindow& p = *Profile();
  EXPECT_TRUE(p.Visible());
  ASSERT_TRUE(PumpUntil([&] { return p.RName.Text() == "Hex Larkin"; }));
  PagerB().Unload();

  PMEnWindow& box = *PMEn();
  box.Show();
  box.Users.setText("demo");
  test::ChooseFrom(box.Ign, box.mVP, Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return p.RName.Text() == "Demo User"; }));
  // One request from the buddy list and one from the send box's menu.
  EXPECT_EQ(Requests("GET /").size(), 2u);
}

TEST_F(ProfileViewer, ThroughTheProxyTheRequestNamesTheHostBox) {
  Settings& set = TheSettings();
  // Sets the 0x4000 bit of OptA and points the proxy at the service itself. The request line then
  // carries an absolute address naming the Host box's text, not the proxy's address.
  set.OptA |= 0x4000;
  set.ProxyHost = "127.0.0.1";
  set.ProxyPort = service_->WebPort();
  Profile()->Host.setText("profiles.test");
  ProfileWindow& p = Lookup("Hexlarkin9");
  const auto sent = Requests("GET HTTP://profiles.test/Hexlarkin9 HTTP/1.0");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find("\r\nProxy-Connection: Close\r\n"), std::string::npos);
  EXPECT_EQ(p.RName.Text(), "Hex Larkin");
}

TEST_F(ProfileViewer, AHostThatIsNotThereShowsTheError) {
  Lookup("demo");
  ProfileWindow& p = *Profile();
  EXPECT_EQ(p.User.Text(), "demo");
  EXPECT_EQ(p.LUpd.Text(), "demo's profile updated on Feb 1, 2026");
  const int port = service_->WebPort();
  // Dropping the service closes its port. The port is kept so the next lookup targets the same
  // address and gets a refused connection.
  service_.reset();
  p.Show();
  p.Host.setText("127.0.0.1:" + std::to_string(port));
  test::Click(p.Go);
  ASSERT_TRUE(PumpUntil([&] { return p.ST.Caption() != "Connecting..."; }));
  EXPECT_NE(p.ST.Caption().find("refused"), std::string::npos) << p.ST.Caption();
}

TEST_F(ProfileViewer, APageBrokenByAnErrorKeepsItsUnfinishedLineOut) {
  // The page as the service writes it, cut in the middle of the real name's line.
  QFile file(QCoreApplication::applicationDirPath() + "/loopback-people.txt");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  loopback::HttpRequest request;
  request.method = "GET";
  request.path = "/Hexlarkin9";
  const auto page = loopback::AnswerPeopleRequest(
      request, loopback::ParseProfiles(std::string_view(text.constData(), static_cast<size_t>(text.size()))),
      service_->Tables(), [](std::string_view) { return false; }, service_->ProfileHost());
  ASSERT_TRUE(page);
  const size_t cut = page->reply.find("Hex Lar");
  ASSERT_NE(cut, std::string::npos);
  loopback::WebReplyShape shape;
  // Closing after cut + 7 bytes keeps the seven characters "Hex Lar" and nothing of the line's
  // end.
  shape.closeAfter = cut + 7;
  service_->ShapeWebReplies(shape);
  // Ended by the host, the last line is read even without its line end.
  ProfileWindow& p = Lookup("Hexlarkin9");
  EXPECT_EQ(p.RName.Text(), "Hex Lar");
  // Broken by an error, it is not: half a line is no value.
  service_->HoldNextWebReply("/Hexlarkin9");
  p.Show();
  test::Click(p.Go);
  ASSERT_TRUE(PumpUntil([&] { return service_->HeldWebReplies() == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return p.ST.Caption() == "Retrieving data..."; }));
  service_->ResetHeldWebReplies();
  // Waits for the socket to close and for the status to show the outcome before reading the
  // fields.
  ASSERT_TRUE(PumpUntil([&] { return p.CS.State() == TcpSocket::sckClosed && !p.ST.Caption().empty(); }));
  EXPECT_EQ(p.User.Text(), "Hexlarkin9");  // the lines before the cut are read
  EXPECT_EQ(p.RName.Text(), "");
}

TEST_F(ProfileViewer, AHostThatNeverStopsEndsTheLookup) {
  loopback::WebReplyShape endless;
  // An endless reply never closes. The window has to stop it, and the checks below expect a closed
  // socket and an emptied page buffer.
  endless.endless = true;
  service_->ShapeWebReplies(endless);
  ProfileWindow& p = *Profile();
  p.Show();
  p.User.setText("Hexlarkin9");
  test::Click(p.Go);
  ASSERT_TRUE(PumpUntil([&] { return p.ST.Caption() == kReplyTooLong; }));
  EXPECT_EQ(p.CS.State(), TcpSocket::sckClosed);
  // Nothing of it is kept.
  EXPECT_EQ(p.PageText, "");
}

}  // namespace
}  // namespace quilm::test
