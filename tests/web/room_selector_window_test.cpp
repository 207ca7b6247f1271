// The room selector and the private-room dialog against the loopback chat service: the
// catalogue from categories to main rooms to numbered instances and the join, user rooms,
// private rooms made on the chat side, and a hostile catalogue.
#include "core/options.h"
#include "tests/support/activation.h"
#include "tests/support/user.h"
#include "tests/web/account_fixture.h"
#include "tests/web/rooms_fixture.h"

namespace quilm::test {
namespace {

TEST_F(RoomsTest, CategoryMainRoomsInstancesAndTheJoin) {
  loopback::test::RawClient& other = Chat("friend");
  ASSERT_EQ(Join(other, "Linux:2"), 0);

  RoomsWindow& w = *Rooms();  // loading fetches the categories
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kCategories); }));
  ASSERT_GE(w.RCate.ListCount(), 41);
  EXPECT_EQ(w.CC.Caption(), std::to_string(w.RCate.ListCount()));
  const int last = w.RCate.ListCount() - 1;
  EXPECT_EQ(w.RCate.List(last), "Voice Chat");
  EXPECT_EQ(w.RCate.ItemData(last), 20377088);
  EXPECT_EQ(TheSession().RoomCats[static_cast<size_t>(last)][0], "20377088");
  EXPECT_GE(IndexOf(w.RCate, " Programming Languages"), 0);  // one level down
  EXPECT_GE(IndexOf(w.RCate, "- Beginners"), 0);             // two levels down
  // The private-room dialog got the same categories, loaded hidden.
  ASSERT_NE(CRoom().IfLoaded(), nullptr);
  EXPECT_EQ(CRoom()->Room.ListCount(), w.RCate.ListCount());
  EXPECT_FALSE(CRoom()->Visible());

  // A category: its main rooms, sorted, then its user rooms without a further click.
  w.RCate.setListIndex(IndexOf(w.RCate, "Computers & Internet"));
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kUserRooms); }));
  EXPECT_EQ(w.MC.Caption(), "10");
  EXPECT_EQ(w.Rooms.List(0), "Databases");
  EXPECT_EQ(w.PC.Caption(), "0");
  EXPECT_EQ(Logged("auidx.html"), 1);

  // A main room with instances: chosen at once (OK now joins it), and expanded.
  const int linux = IndexOf(w.Rooms, "Linux");
  ASSERT_GE(linux, 0);
  w.Rooms.setListIndex(linux);
  EXPECT_EQ(w.ST.Caption(), "Linux - 1 users.");
  EXPECT_EQ(w.Seld.Caption(), "Linux");
  EXPECT_TRUE(w.GO.Enabled());
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kInstances); }));
  ASSERT_EQ(w.Rooms.ListCount(), 3);
  EXPECT_EQ(w.Rooms.List(1), "Linux:2");
  EXPECT_EQ(Logged("auidx.html"), 1);  // instances chain nothing
  w.Rooms.setListIndex(1);
  EXPECT_EQ(w.ST.Caption(), "Linux:2 - 1 users.");
  EXPECT_EQ(w.Seld.Caption(), "Linux:2");

  w.Show();
  Click(w.GO);
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(Typed(), (std::vector<std::string>{"/join Linux:2"}));

  // Shown again: the lists stay; Cancel joins nothing and leaves no choice.
  w.Show();
  EXPECT_EQ(w.Rooms.ListCount(), 3);
  w.Seld.setCaption("Linux:1");
  Click(w.Cncl);
  EXPECT_EQ(w.Seld.Caption(), "");
  EXPECT_FALSE(w.GO.Enabled());
  EXPECT_EQ(Typed().size(), 1u);

  // Stopping a categories fetch adds no "Voice Chat" and chains nothing.
  w.Show();
  Click(w.Rfh);
  Click(w.ST);
  EXPECT_EQ(w.ST.Caption(), "Done.");
  EXPECT_EQ(w.ListMode, kUserRooms);
}

TEST_F(RoomsTest, PrivateRoomMadeOnTheChatSideJoinedAndListed) {
  CRoomWindow& c = *CRoom();
  EXPECT_EQ(c.Title.Text(), "demo's private room");
  EXPECT_EQ(c.Topic.Text(), "Welcome to demo's private room.");
  ASSERT_TRUE(ShowActivated(c));  // no categories yet: a fresh selector fetches them
  ASSERT_TRUE(PumpUntil([&] { return c.Room.ListCount() > 40; }));
  EXPECT_FALSE(c.GO.Enabled());
  c.Title.setText("Demo & Den");
  c.IVO.setValue(vbChecked);
  c.VC.setValue(vbUnchecked);
  c.MaxU.setText("12");
  const int cat = IndexOf(c.Room, "Computers & Internet");
  c.Room.setListIndex(cat);
  ASSERT_TRUE(c.GO.Enabled());
  c.Show();
  Click(c.GO);
  ASSERT_TRUE(PumpUntil([&] { return !c.Busy(); }));
  EXPECT_FALSE(c.Visible());
  EXPECT_EQ(Typed(), (std::vector<std::string>{"/join Demo & Den"}));
  const loopback::Room* made = service_->Tables().FindRoom("Demo & Den");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isPrivate);
  EXPECT_EQ(made->capacity, 12);
  EXPECT_EQ(made->attributes, ".rmspace=0&.vc=0");

  // Invite only: its maker enters, a stranger is refused until invited.
  loopback::test::RawClient& demo = Chat("demo");
  EXPECT_EQ(Join(demo, "Demo & Den"), 0);
  loopback::test::RawClient& stranger = Chat("stranger");
  EXPECT_EQ(Join(stranger, "Demo & Den"), loopback::kStatusRoomPrivate);
  loopback::test::RawClient& buddy = Chat("friend");
  demo.Send(loopback::kSvcCommand, "invite friend");
  ASSERT_TRUE(buddy.Next(loopback::kSvcInvite));
  EXPECT_EQ(Join(buddy, "Demo & Den"), 0);

  // Visible in the room list: the category's user rooms show it with its members.
  RoomsWindow& w = *Rooms();
  w.RCate.setListIndex(IndexOf(w.RCate, "Computers & Internet"));
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kUserRooms); }));
  ASSERT_EQ(w.PRoom.ListCount(), 1);
  w.Seld.setCaption("");
  w.PRoom.setListIndex(0);  // the keyboard: the count, no choice
  EXPECT_EQ(w.ST.Caption(), "Demo & Den - 2 users.");
  EXPECT_EQ(w.Seld.Caption(), "");
  w.Show();
  ClickItem(w.PRoom, 0);  // the mouse: the choice
  EXPECT_EQ(w.Seld.Caption(), "Demo & Den");

  // A refusal is shown and the dialog keeps what was typed.
  ASSERT_TRUE(ShowActivated(c));
  Script().AnswerMsgBox(vbOK);
  Click(c.GO);
  ASSERT_TRUE(PumpUntil([&] { return !c.Busy(); }));
  EXPECT_TRUE(c.Visible());
  EXPECT_EQ(Script().Asked().back().prompt, "A room named Demo & Den already exists.");
  EXPECT_EQ(c.Title.Text(), "Demo & Den");
  EXPECT_EQ(Typed().size(), 1u);

  // A maximum out of range is not sent.
  c.MaxU.setText("1");
  Script().AnswerMsgBox(vbOK);
  Click(c.GO);
  EXPECT_FALSE(c.Busy());
  EXPECT_EQ(Script().Asked().back().prompt, "Too few users (2 min)");
  // Leaving the box with a maximum out of range says so once, and the focus stays in the box.
  ASSERT_TRUE(FocusOn(c.MaxU));
  c.MaxU.setText("150");
  Script().AnswerMsgBox(vbOK);
  const std::size_t asked = Script().Asked().size();
  c.Title.SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return c.MaxU.HasFocus(); }));
  EXPECT_EQ(Script().Asked().size(), asked + 1);
  EXPECT_EQ(Script().Asked().back().prompt, "Too many users (99 max)");
  // Cancel takes the focus from the box too, which says so again.
  Script().AnswerMsgBox(vbOK);
  Click(c.Cncl);
  EXPECT_EQ(Script().Asked().back().prompt, "Too many users (99 max)");
  EXPECT_EQ(Logged("/chat/create"), 2);
}

TEST_F(RoomsTest, AHugeCatalogueFillsNoMoreThanTheTables) {
  // 20,000 entries of each kind, the main rooms in reverse order so that each one sorts to the
  // front: the lists stop at their tables' sizes, and the fill does not freeze the client.
  CannedWebHost host;
  const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
  std::string cats = head, rooms = head, users = head;
  for (int i = 0; i < 20000; ++i) {
    const std::string n = std::to_string(i);
    cats += "<a href=\"?.rmcat=" + n + "\">C" + n + "</a>\n";
    rooms += "<a href=\"?cmd=join&args=x\">R" + std::to_string(99999 - i) + "</a> (" + n + ")\n";
    users += "<a href=\"?cmd=join&args=x\">U" + n + "</a> (1)\n";
  }
  host.replies["/c/roomlist/catlist.html"] = cats;
  host.replies["/c/roomlist/newlist.html"] = rooms;
  host.replies["/c/roomlist/auidx.html"] = users;
  UseWebHost("127.0.0.1:" + std::to_string(host.Port()));

  RoomsWindow& w = *Rooms();
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kCategories); }));
  EXPECT_EQ(w.RCate.ListCount(), kRoomCatRows);  // full: no room left for "Voice Chat"
  EXPECT_EQ(w.RCate.List(kRoomCatRows - 1), "C59");
  EXPECT_EQ(TheSession().RoomCats[kRoomCatRows - 1][1], "C59");
  w.RCate.setListIndex(0);
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kUserRooms); }));
  ASSERT_EQ(w.Rooms.ListCount(), kLastSlot + 1);
  EXPECT_EQ(w.MC.Caption(), std::to_string(kLastSlot + 1));
  // Sorted, the first room of the page last; every entry has its own slot.
  EXPECT_EQ(w.Rooms.List(0), "R97951");
  EXPECT_EQ(w.Rooms.List(kLastSlot), "R99999");
  EXPECT_EQ(w.Rooms.ItemData(0), kLastSlot);
  EXPECT_EQ(w.RoomSlots[kLastSlot], "'2048");
  EXPECT_EQ(w.PRoom.ListCount(), kLastSlot + 1);
  EXPECT_EQ(w.PRoom.List(kLastSlot), "U2048");
}

TEST_F(RoomsTest, AHostileCatalogueNeverIssuesACommand) {
  CannedWebHost host;
  const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
  host.replies["/c/roomlist/catlist.html"] = head + "<a href=\"?.rmcat=5\">Bad\x01/quit</a>\n";
  host.replies["/c/roomlist/newlist.html"] = head +
                                             "<a href=\"?cmd=join&args=x\">Evil\x09/leave\x01\xC0\x80"
                                             "name</a> (3)\n";
  host.replies["/c/roomlist/auidx.html"] = head + "<a href=\"?cmd=join&args=y\">Us\x1B[1mer\x7F</a> (1)";
  UseWebHost("127.0.0.1:" + std::to_string(host.Port()));

  RoomsWindow& w = *Rooms();
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kCategories); }));
  EXPECT_EQ(w.RCate.List(0), "Bad/quit");
  w.RCate.setListIndex(0);
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kUserRooms); }));
  ASSERT_EQ(w.Rooms.ListCount(), 1);
  EXPECT_EQ(w.PRoom.List(0), "Us[1mer\x7F");
  w.Rooms.setListIndex(0);
  w.Show();
  Click(w.GO);
  w.Show();
  ClickItem(w.PRoom, 0);
  w.Show();
  Click(w.GO);
  // The delete byte is a control byte too: that room is not joined.
  EXPECT_EQ(Typed(), (std::vector<std::string>{"/join Evil/leavename"}));
  for (const std::string& call : link_.calls)
    for (const char ch : call) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << call;
}

}  // namespace
}  // namespace quilm::test

namespace quilm::test {
namespace {

TEST_F(RoomsTest, ModalCallersReadTheChoiceAlsoFromTheClubSearch) {
  // A room picked and OK: the caller reads it from Seld.
  Script().AnswerModal([](Form& f) {
    auto& w = static_cast<RoomsWindow&>(f);
    ASSERT_TRUE(PumpUntil([] { return FetchDone(kCategories); }));
    w.RCate.setListIndex(IndexOf(w.RCate, "Games"));
    ASSERT_TRUE(PumpUntil([] { return FetchDone(kUserRooms); }));
    DoubleClickItem(w.Rooms, IndexOf(w.Rooms, "Backgammon"));  // chooses and joins at once
  });
  Rooms()->Show(vbModal);
  EXPECT_EQ(Rooms()->Seld.Caption(), "Backgammon");

  // A club picked in the club search opened from the modal selector ends the selector's
  // showing with the club's room as the choice.
  Script().AnswerModal([](Form& f) {
    auto& w = static_cast<RoomsWindow&>(f);
    Script().AnswerModal([](Form& g) {
      auto& c = static_cast<ClubLWindow&>(g);
      c.SHQ.setText("astro");
      Click(c.SCG);
      ASSERT_TRUE(PumpUntil([&] { return c.Club.ListCount() == 4 && c.ST.Caption() == "Ready."; }));
      DoubleClickItem(c.Club, 3);
    });
    Click(w.CLB);
  });
  Rooms()->Show(vbModal);
  EXPECT_EQ(Rooms()->Seld.Caption(), "c_astro_club_4");
  EXPECT_EQ(Typed(), (std::vector<std::string>{"/join Backgammon", "/join c_astro_club_4"}));

  // Cancel: no choice for the caller.
  Script().AnswerModal([](Form& f) { Click(static_cast<RoomsWindow&>(f).Cncl); });
  Rooms()->Show(vbModal);
  EXPECT_EQ(Rooms()->Seld.Caption(), "");
  EXPECT_EQ(Typed().size(), 2u);
}

}  // namespace
}  // namespace quilm::test

namespace quilm::test {
namespace {

TEST_F(RoomsTest, TheLayoutKeepsThreeEqualListsAndTheButtonsAtTheBottom) {
  UseWebHost("127.0.0.1:1");  // nothing to fetch here
  RoomsWindow& w = *Rooms();
  w.Show();
  for (const auto& [width, height] :
       std::vector<std::pair<int, int>>{{6300, 3195}, {12000, 9000}, {4500, 2600}}) {
    ResizeWindow(w, width / 15, height / 15);
    const int inW = static_cast<int>(w.ScaleWidth());
    const int inH = static_cast<int>(w.ScaleHeight());
    EXPECT_EQ(w.RCate.Width(), w.Rooms.Width()) << width;
    EXPECT_EQ(w.Rooms.Width(), w.PRoom.Width()) << width;
    EXPECT_EQ(w.Rooms.Left(), w.RCate.Left() + w.RCate.Width() + 5);
    EXPECT_EQ(w.PRoom.Left(), w.Rooms.Left() + w.Rooms.Width() + 5);
    EXPECT_EQ(w.Cncl.Left() + w.Cncl.Width(), inW - 5);
    EXPECT_EQ(w.Cncl.Top() + w.Cncl.Height(), inH - 5);
    EXPECT_EQ(w.GO.Left() + w.GO.Width(), w.Cncl.Left());
    EXPECT_EQ(w.Rfh.Top(), w.RCate.Top() + w.RCate.Height() + 5);
    // The status stands on the buttons' row after "Events", never under a button, with room
    // below for three lines (a fetch's longer failures) inside the window.
    EXPECT_EQ(w.ST.Left(), w.Eve.Left() + w.Eve.Width() + 5);
    EXPECT_EQ(w.ST.Top(), w.Rfh.Top());
    EXPECT_EQ(w.ST.Height(), 3 * w.LBL[0].Height());
    EXPECT_LE(w.ST.Top() + w.ST.Height(), inH);
    if (width >= 6300) {
      EXPECT_LE(w.ST.Left() + w.ST.Width(), w.GO.Left() - 5);
    }
  }
  // Hints in the main window's status line; the status label's own hint. A room chosen enables
  // OK, which a disabled button's hint would not show.
  w.Seld.setCaption("Lobby");
  const std::pair<Control*, const char*> hints[] = {
      {&w.Cncl, "Cancel room change."},
      {&w.GO, "Go with the selected room..."},
      {&w.PRoom, "Select a private room to join"},
      {&w.RCate, "This is all the current room categories availiable in Yahoo! Chat."},
      {&w.Rfh, "Refresh the room categories"},
      {&w.Rooms, "Select a room to join"}};
  for (const auto& [control, hint] : hints) {
    Hover(*control);
    EXPECT_EQ(link_.status, hint);
  }
  Hover(w.ST);
  EXPECT_EQ(w.ST.Caption(), "Click here to stop loading");
  w.Hide();
}

}  // namespace
}  // namespace quilm::test

namespace quilm::test {
namespace {

std::vector<std::string> Entries(const ListBox& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.ListCount(); ++i)
    out.push_back(list.List(i) + "=" + std::to_string(list.ItemData(i)));
  return out;
}

TEST_F(RoomsTest, RepliesCutIntoPiecesSlowOrEndedEarlyGiveTheSameLists) {
  RoomsWindow& w = *Rooms();
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kCategories); }));
  const std::vector<std::string> whole = Entries(w.RCate);
  w.RCate.setListIndex(IndexOf(w.RCate, "Games"));
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kUserRooms); }));
  const std::vector<std::string> wholeRooms = Entries(w.Rooms);
  w.Show();

  loopback::WebReplyShape pieces;
  for (size_t at = 1; at < 8000; at += 3) pieces.cuts.push_back(at);
  service_->ShapeWebReplies(pieces);
  Click(w.Rfh);
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kCategories); }));
  EXPECT_EQ(Entries(w.RCate), whole);

  loopback::WebReplyShape slow;
  slow.cuts = {100, 700, 701, 2000};
  slow.gapMs = 5;
  service_->ShapeWebReplies(slow);
  w.RCate.setListIndex(IndexOf(w.RCate, "Games"));
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kUserRooms); }));
  EXPECT_EQ(Entries(w.Rooms), wholeRooms);

  // A reply that ends early: what came is listed, the fetch still ends as a fetch does.
  loopback::WebReplyShape cut;
  cut.closeAfter = 1500;
  service_->ShapeWebReplies(cut);
  Click(w.Rfh);
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kCategories); }));
  ASSERT_GT(w.RCate.ListCount(), 1);
  EXPECT_LT(w.RCate.ListCount(), static_cast<int>(whole.size()));
  EXPECT_EQ(w.RCate.List(w.RCate.ListCount() - 1), "Voice Chat");
  for (int i = 0; i + 1 < w.RCate.ListCount(); ++i)
    EXPECT_EQ(Entries(w.RCate)[static_cast<size_t>(i)], whole[static_cast<size_t>(i)]);
}

}  // namespace
}  // namespace quilm::test

namespace quilm::test {
namespace {

TEST_F(RoomsTest, TheRegionalHostThroughTheProxy) {
  CannedWebHost proxy;
  proxy.replies["HTTP://EUR.rooms.example.net/c/roomlist/catlist.html"] =
      "HTTP/1.0 200 OK\r\n\r\n<a href=\"?.rmcat=9\">Only</a>";
  Settings& set = TheSettings();
  set.RoomListHost = "EUR.rooms.example.net";
  set.OptA |= optA::kUseProxy;
  set.ProxyHost = "127.0.0.1";
  set.ProxyPort = proxy.Port();
  RoomsWindow& w = *Rooms();
  ASSERT_TRUE(PumpUntil([] { return FetchDone(kCategories); }));
  EXPECT_EQ(Entries(w.RCate), (std::vector<std::string>{"Only=9", "Voice Chat=20377088"}));
  ASSERT_EQ(proxy.requests.size(), 1u);
  const std::string& request = proxy.requests[0];
  EXPECT_EQ(request.rfind(
                "GET HTTP://EUR.rooms.example.net/c/roomlist/catlist.html?.x=1&.rmcat=20401578&.inadult=2 "
                "HTTP/1.0\r\n",
                0),
            0u)
      << request;
  EXPECT_NE(request.find("Cookie: " + TheSession().LoginCookie + "; PU=t=1; CHT=chid=demo&face=\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace quilm::test

namespace quilm::test {
namespace {

// A host that answers one byte a second: Cancel and OK end the fetch with the window, so the
// connection does not wait for the next fetch to end it.
TEST_F(RoomsTest, CancelAndOkEndTheFetchOfASlowHost) {
  loopback::WebReplyShape slow;
  for (size_t at = 1; at < 4000; ++at) slow.cuts.push_back(at);
  slow.gapMs = 1000;
  service_->ShapeWebReplies(slow);
  for (const bool cancel : {true, false}) {
    RoomsWindow& w = *Rooms();
    w.Show();
    Click(w.Rfh);
    ASSERT_TRUE(
        PumpUntil([&] { return w.ST.Caption() == "Receiving data..." && service_->WebConnections() == 1; }));
    w.Seld.setCaption("Lobby");
    Click(cancel ? w.Cncl : w.GO);
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(w.CS.State(), TcpSocket::sckClosed);
    ASSERT_TRUE(PumpUntil([&] { return service_->WebConnections() == 0; })) << (cancel ? "Cancel" : "OK");
  }
}

// A reply is read only after an HTTP status line, and a redirect says that it was not followed.
TEST_F(RoomsTest, AReplyWithoutAStatusLineOrARedirectListsNothingAndSaysWhy) {
  const std::string categories = "<a href=\"/c/roomlist?.cat=1\">Games</a>\r\n";
  const struct {
    std::string reply;
    std::string said;
  } cases[] = {
      {"HTTX/9 abc\r\nContent-Length: 5\r\nContent-Length: 900\r\n\r\n" + categories,
       std::string(kReplyNotHttp)},
      {"HTTP/1.0 302 Found\r\nLocation: http://elsewhere.test/\r\n\r\n" + categories,
       RedirectNotFollowed(302)},
      {categories, std::string(kReplyNotHttp)},
  };
  for (const auto& c : cases) {
    CannedWebHost host;
    host.replies["/c/roomlist/catlist.html"] = c.reply;
    UseWebHost("127.0.0.1:" + std::to_string(host.Port()));
    RoomsWindow& w = *Rooms();
    ASSERT_TRUE(PumpUntil([&] { return w.ST.Caption() == c.said; })) << w.ST.Caption();
    EXPECT_EQ(w.RCate.ListCount(), 0) << c.reply;
    Rooms().Unload();
    PumpPosted();
  }
}

}  // namespace
}  // namespace quilm::test
