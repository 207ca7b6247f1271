// The club search, the live events and the favourites editor against the loopback chat
// service and the shared settings.
#include <QLineEdit>
#include <QPlainTextEdit>

#include "tests/web/account_fixture.h"
#include "tests/web/rooms_fixture.h"
#include "tests/support/activation.h"
#include "tests/support/user.h"
#include "web/rules/http.h"

namespace quilm::test {
namespace {

bool ClubsDone(const ClubLWindow& c) {
  return c.ST.Caption() == "Ready." && c.MorePages == 0 && c.CS.State() == TcpSocket::sckClosed;
}

// True when a text box shows its whole text: the characters at its first and last visible
// points are the text's first and the place after its last, as the box has drawn them.
bool ShowsWholeText(const TextBox& box) {
  QWidget* w = box.Widget();
  (void)w->grab();  // drawn, so that its scrolling is where the user sees it
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    const QRect r = line->contentsRect();
    return line->cursorPositionAt(QPoint(r.left() + 1, r.center().y())) == 0 &&
           line->cursorPositionAt(QPoint(r.right() - 1, r.center().y())) == line->text().size();
  }
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
    const QRect r = edit->viewport()->rect();
    return edit->cursorForPosition(r.topLeft() + QPoint(1, 1)).position() == 0 &&
           edit->cursorForPosition(r.bottomRight() - QPoint(1, 1)).position() == edit->toPlainText().size();
  }
  return false;
}

TEST_F(RoomsTest, APrivateRoomsDefaultTopicShowsWholeAndEnterInItMakesTheRoom) {
  CRoom().Unload();  // the defaults are made when the dialog loads, here for "demo"
  CRoomWindow& c = *CRoom();
  ASSERT_TRUE(ShowActivated(c));
  ASSERT_TRUE(PumpUntil([&] { return c.Room.ListCount() > 40; }));
  const std::string topic = "Welcome to demo's private room.";
  EXPECT_EQ(c.Topic.Text(), topic);
  EXPECT_TRUE(ShowsWholeText(c.Topic));
  ASSERT_TRUE(ClickItem(c.Room, 0));
  ASSERT_TRUE(PressKeyIn(c.Topic, Qt::Key_Return));
  ASSERT_TRUE(PumpUntil([&] { return service_->Tables().FindRoom("demo's private room") != nullptr; }));
  EXPECT_EQ(service_->Tables().FindRoom("demo's private room")->topic, topic);
  EXPECT_EQ(c.Topic.Text(), topic);  // Enter broke no line
}

TEST_F(RoomsTest, TheClubSearchOpensForTheSearchWords) {
  ClubLWindow& c = *ClubL();
  c.Show();
  EXPECT_TRUE(PumpUntil([&] { return c.SHQ.HasFocus(); }));
  c.Unload();
}

TEST_F(RoomsTest, ClubSearchPagesOnUntilAPageBringsNothingNew) {
  ClubLWindow& c = *ClubL();
  c.SHQ.setText("chess");
  bool reachedBox = true;
  PressKeyIn(c.SHQ, Qt::Key_Return, &reachedBox);  // Enter searches
  EXPECT_FALSE(reachedBox);
  ASSERT_TRUE(PumpUntil([&] { return c.Club.ListCount() == 23 && ClubsDone(c); }));
  EXPECT_EQ(c.NmC.Caption(), "23");
  // Pages from 0, 10 and 20; the last has only a "Previous" link, and the page asked for after
  // it brings nothing new, which ends the paging.
  EXPECT_EQ(Logged("\"chess\" from 0: 10 clubs"), 1);
  EXPECT_EQ(Logged("\"chess\" from 10: 10 clubs"), 1);
  EXPECT_EQ(Logged("\"chess\" from 20: 3 clubs"), 1);
  EXPECT_EQ(Logged("\"chess\" from 23: 0 clubs"), 1);
  EXPECT_EQ(Logged("/search/clubs"), 4);
  EXPECT_EQ(c.Club.List(0), "Chess Club 1");

  // A new search starts from the first page and lists only its own results.
  c.SHQ.setText("garden");
  Click(c.SCG);
  ASSERT_TRUE(PumpUntil([&] { return Logged("\"garden\" from 0: 4 clubs") == 1 && ClubsDone(c); }));
  EXPECT_EQ(c.Club.ListCount(), 4);

  // Stop keeps what was listed and asks for nothing more. The first page comes in two pieces,
  // and the stop falls between them: no request for a further page is under way.
  loopback::WebReplyShape halves;
  halves.cuts = {1200};
  halves.gapMs = 300;
  halves.path = "/search/clubs";
  service_->ShapeWebReplies(halves);
  c.SHQ.setText("club");
  Click(c.SCG);
  ASSERT_TRUE(PumpUntil([&] { return c.ST.Caption() == "Receiving data..." && c.Club.ListCount() > 0; }));
  Click(c.STL);
  const int listed = c.Club.ListCount();
  EXPECT_EQ(c.ST.Caption(), "Ready.");
  EXPECT_EQ(c.MorePages, 0);
  service_->ShapeWebReplies({});
  c.SHQ.setText("chess");
  Click(c.SCG);  // a positive event after the stop: the next search's first page
  ASSERT_TRUE(PumpUntil([&] { return c.Club.ListCount() == 23 && ClubsDone(c); }));
  EXPECT_EQ(Logged("\"club\" from"), 1);
  EXPECT_LT(listed, 10);

  // Picking a club while the selector is shown: the selector takes it as its choice and hides.
  RoomsWindow& w = *Rooms();
  w.Show();
  c.Club.setListIndex(2);
  EXPECT_EQ(c.LBT.Caption(), "Friends of chess, meeting place number 3.");
  EXPECT_TRUE(c.Ok.Enabled());
  Click(c.TTP);
  Click(c.Ok);
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(w.Seld.Caption(), "c_chess_club_3");
  EXPECT_NE(
      std::find(link_.calls.begin(), link_.calls.end(), "open http://clubs.example.net/clubs/chess_club_3"),
      link_.calls.end());
  EXPECT_EQ(Typed(), (std::vector<std::string>{"/join c_chess_club_3"}));
  EXPECT_EQ(ClubL().IfLoaded(), nullptr);
}

TEST_F(RoomsTest, ClubSearchStopsAtAConnectionError) {
  // The first page links to a next one, but the connection breaks while it is read: nothing
  // more is asked for, and the clubs read whole stay.
  service_->HoldNextWebReply("/search/clubs");
  ClubLWindow& c = *ClubL();
  c.Show();
  c.SHQ.setText("chess");
  Click(c.SCG);
  ASSERT_TRUE(
      PumpUntil([&] { return service_->HeldWebReplies() == 1 && c.ST.Caption() == "Receiving data..."; }));
  service_->ResetHeldWebReplies();
  ASSERT_TRUE(PumpUntil([&] {
    return c.CS.State() == TcpSocket::sckClosed && c.ST.Caption() != "Receiving data..." &&
           c.ST.Caption() != "Connecting...";
  }));
  EXPECT_EQ(c.MorePages, 0);
  EXPECT_NE(c.ST.Caption(), "Ready.");     // the error's description
  EXPECT_EQ(Logged("\"chess\" from"), 1);  // the first page only
  EXPECT_LE(c.Club.ListCount(), 10);
  EXPECT_EQ(c.NmC.Caption(), std::to_string(c.Club.ListCount()));
}

TEST_F(RoomsTest, AnEventRoomWithAControlByteIsNotJoined) {
  CannedWebHost host;
  host.replies["/"] =
      "HTTP/1.0 200 OK\r\n\r\n<table><tr><th>Live Events</th></tr>\n"
      "<tr><td><a href=\"/?room=Bad%7Froom \">Bad</a></td></tr>\n"
      "<tr><td><a href=\"/?room=Good+room \">Good</a></td></tr>\n</table>\n";
  UseWebHost("127.0.0.1:" + std::to_string(host.Port()));
  for (const int row : {1, 0}) {
    EveLWindow& e = *EveL();
    ASSERT_TRUE(PumpUntil([&] { return e.ST.Caption() == "Ready." && e.Eve.ListCount() == 2; }));
    e.Show();
    e.Eve.setListIndex(row);
    Click(e.Ok);
  }
  EXPECT_EQ(Typed(), std::vector<std::string>{"/join Good room"});
}

TEST_F(RoomsTest, LiveEventsListedAndJoined) {
  EveLWindow& e = *EveL();  // loading starts the fetch
  ASSERT_TRUE(PumpUntil([&] { return e.ST.Caption() == "Ready."; }));
  ASSERT_EQ(e.Eve.ListCount(), 3);
  EXPECT_EQ(e.NmC.Caption(), "3");
  EXPECT_EQ(e.Eve.List(1), "Author Night with this month's book club pick");
  EXPECT_FALSE(e.Ok.Enabled());
  e.Show();
  e.Eve.setListIndex(1);
  EXPECT_TRUE(e.Ok.Enabled());
  Click(e.Ok);
  EXPECT_EQ(Typed(), (std::vector<std::string>{"/join Author Night"}));
  EXPECT_EQ(EveL().IfLoaded(), nullptr);

  // Without a valid cookie the page has no events.
  TheSession().LoginCookie = "Y=v=forged";
  EveLWindow& again = *EveL();
  ASSERT_TRUE(PumpUntil([&] { return again.ST.Caption() == "Ready."; }));
  EXPECT_EQ(again.Eve.ListCount(), 0);
  EXPECT_EQ(Logged(": no valid cookie"), 1);
}

TEST_F(RoomsTest, ARequestThatCannotBeMadeEndsTheFetchWithItsReason) {
  // A cookie with a line break is never written into a request; the windows say so and stop
  // instead of waiting for an answer to nothing.
  TheSession().LoginCookie = "Y=v=1\r\nX-Injected: 1";
  const std::string refused(kRequestRefused);
  RoomsWindow& rooms = *Rooms();
  ASSERT_TRUE(PumpUntil([&] { return rooms.ST.Caption() == refused; }));
  EveLWindow& events = *EveL();
  ASSERT_TRUE(PumpUntil([&] { return events.ST.Caption() == refused; }));
  EXPECT_EQ(events.Eve.ListCount(), 0);
  EXPECT_EQ(Logged("X-Injected"), 0);
}

TEST_F(RoomsTest, FavouritesAddMoveRemoveClearAndOk) {
  TheSession().RoomName = "Lobby";
  FavRWindow& f = *FavR();
  f.Show();
  ASSERT_EQ(f.Room.ListCount(), 1);
  EXPECT_EQ(f.Room.List(0), "Quilm Newbies");
  EXPECT_FALSE(f.Rmv.Enabled());
  Click(f.Add);
  Click(f.Add);  // the same room twice: two rows
  ASSERT_EQ(f.Room.ListCount(), 3);
  EXPECT_EQ(f.Room.ListIndex(), 2);
  EXPECT_TRUE(f.Rmv.Enabled());
  EXPECT_TRUE(f.MvU.Enabled());
  EXPECT_FALSE(f.MvD.Enabled());
  f.RT.setText("My Lobby");
  f.RI.setText("Lobby:2");
  EXPECT_EQ(f.Room.List(2), "My Lobby");  // the title shows at once; the name does not
  Click(f.MvU);
  Click(f.MvU);
  EXPECT_EQ(f.Room.ListIndex(), 0);
  EXPECT_FALSE(f.MvU.Enabled());
  EXPECT_EQ(f.Room.List(0), "My Lobby");
  f.Room.setListIndex(1);
  Click(f.Rmv);
  EXPECT_EQ(f.Room.ListIndex(), -1);
  EXPECT_FALSE(f.Rmv.Enabled() || f.MvU.Enabled() || f.MvD.Enabled());
  f.RT.setText("typed with no row");  // edits nothing
  Script().AnswerMsgBox(vbNo);
  Click(f.Clr);
  EXPECT_EQ(Script().Asked().back().title, "Clear the list");
  ASSERT_EQ(f.Room.ListCount(), 2);
  Click(f.GO);
  const Settings& set = TheSettings();
  ASSERT_EQ(set.FavCount, 2);
  EXPECT_EQ(set.FavRooms[0].Room, "Lobby:2");
  EXPECT_EQ(set.FavRooms[0].Title, "My Lobby");
  EXPECT_EQ(set.FavRooms[1].Room, "Lobby");
  EXPECT_EQ(FavR().IfLoaded(), nullptr);

  // Clear answered Yes, then Cancel: the shared table stays.
  FavRWindow& g = *FavR();
  g.Show();
  Script().AnswerMsgBox(vbYes);
  Click(g.Clr);
  EXPECT_EQ(g.Room.ListCount(), 0);
  Click(g.Cncl);
  EXPECT_EQ(TheSettings().FavCount, 2);

  // The table holds 100 rows; "New" on a full one says so and adds nothing.
  FavRWindow& h = *FavR();
  h.Show();
  for (int i = 0; i < 98; ++i) Click(h.Add);
  Script().AnswerMsgBox(vbOK);
  Click(h.Add);
  EXPECT_EQ(h.Room.ListCount(), 100);
  Click(h.GO);
  EXPECT_EQ(TheSettings().FavCount, 100);
}

}  // namespace
}  // namespace quilm::test
