// The room windows joined to a logged-in main window: a room picked in the selector, a private
// room made through the dialog and a club from the club search are entered on the chat side.
#include "tests/mainwin/session_fixture.h"
#include "tests/support/activation.h"
#include "web/private_room_dialog.h"
#include "web/club_search_window.h"
#include "web/favourite_rooms_window.h"
#include "web/room_selector_window.h"

namespace quilm::test {
namespace {

class RoomDirectoryTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Settings& set = TheSettings();
    set.RoomListHost = set.ChatWebHost = set.ClubSearchHost =
        "127.0.0.1:" + std::to_string(service_->WebPort());
  }
  void TearDown() override {
    FavR().Unload();
    ClubL().Unload();
    CRoom().Unload();
    Rooms().Unload();
    SessionTest::TearDown();
  }
  static bool Done(int mode) {
    RoomsWindow* w = Rooms().IfLoaded();
    return w && w->ListMode == mode && w->ST.Caption() == "Done.";
  }
  static int IndexOf(const ListBox& list, const std::string& text) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == text) return i;
    return -1;
  }
};

TEST_F(RoomDirectoryTest, TheSelectorsChoiceIsEnteredOnTheChatSide) {
  const ConnectionId me = LogIn("Lobby");
  q_->Show();
  q_->CMD.setText("RMC");  // the command word shows the selector beside the main window
  RoomsWindow& w = *Rooms();
  EXPECT_TRUE(w.Visible());
  ASSERT_TRUE(PumpUntil([] { return Done(kCategories); }));
  w.RCate.setListIndex(IndexOf(w.RCate, "Quilm"));
  ASSERT_TRUE(PumpUntil([] { return Done(kUserRooms); }));
  w.Rooms.setListIndex(IndexOf(w.Rooms, "Quilm Lounge"));
  ASSERT_TRUE(PumpUntil([] { return Done(kInstances); }));
  w.Rooms.setListIndex(IndexOf(w.Rooms, "Quilm Lounge:2"));
  Click(w.GO);
  // The service puts the client in the room before its answer reaches the client: the client
  // has entered once its answer has come.
  ASSERT_TRUE(PumpUntil([&] { return TheSession().RoomName == "Quilm Lounge:2"; }));
  EXPECT_EQ(service_->RoomOf(me), "Quilm Lounge:2");

  // The count of the room now follows the client standing in it.
  Click(q_->RoomC);
  ClickItem(w.RCate, w.RCate.ListIndex());  // the category chosen before, clicked again
  ASSERT_TRUE(PumpUntil([] { return Done(kUserRooms); }));
  w.Rooms.setListIndex(IndexOf(w.Rooms, "Quilm Lounge"));
  EXPECT_EQ(w.ST.Caption(), "Quilm Lounge - 1 users.");
  ASSERT_TRUE(PumpUntil([] { return Done(kInstances); }));
  w.Rooms.setListIndex(IndexOf(w.Rooms, "Quilm Lounge:2"));
  EXPECT_EQ(w.ST.Caption(), "Quilm Lounge:2 - 1 users.");
  Click(w.Cncl);
  EXPECT_EQ(service_->RoomOf(me), "Quilm Lounge:2");
}

TEST_F(RoomDirectoryTest, APrivateRoomIsMadeAndEnteredAndAClubJoined) {
  const ConnectionId me = LogIn("Lobby");
  q_->Show();
  CRoomWindow& c = *CRoom();
  ASSERT_TRUE(ShowActivated(c));
  ASSERT_TRUE(PumpUntil([&] { return c.Room.ListCount() > 40; }));
  c.Title.setText("Alice Den");
  c.IVO.setValue(vbChecked);
  c.Room.setListIndex(0);
  Click(c.GO);
  ASSERT_TRUE(PumpUntil([&] { return service_->RoomOf(me) == "Alice Den"; }));
  EXPECT_TRUE(service_->Tables().FindRoom("Alice Den")->isPrivate);

  ClubLWindow& clubs = *ClubL();
  clubs.Show();
  clubs.SHQ.setText("linux");
  Click(clubs.SCG);
  ASSERT_TRUE(PumpUntil([&] { return clubs.Club.ListCount() == 4 && clubs.ST.Caption() == "Ready."; }));
  DoubleClickItem(clubs.Club, 0);
  ASSERT_TRUE(PumpUntil([&] { return service_->RoomOf(me) == "c_linux_club_1"; }));
}

TEST_F(RoomDirectoryTest, FavouritesEditedReachTheSubmenuAndItsJoin) {
  const ConnectionId me = LogIn("Lobby");
  q_->Show();
  Script().AnswerModal([](Form& f) {
    auto& fav = static_cast<FavRWindow&>(f);
    Click(fav.Add);  // the current room, "Lobby"
    fav.RT.setText("The Lobby");
    Click(fav.MvU);
    Click(fav.GO);
  });
  Choose(q_->MaFR);
  OpenMenu(q_->RomS);  // the menu opens: its favourite items follow the table
  ASSERT_TRUE(q_->FRI.Exists(1));
  EXPECT_EQ(q_->FRI[0].Caption(), "The Lobby");
  EXPECT_EQ(q_->FRI[1].Caption(), "Quilm Newbies");
  Choose(q_->FRI[1]);
  ASSERT_TRUE(PumpUntil([&] { return service_->RoomOf(me) == "Quilm Newbies"; }));

  Script().AnswerModal([](Form& f) {
    auto& fav = static_cast<FavRWindow&>(f);
    fav.Room.setListIndex(1);
    Click(fav.Rmv);
    Click(fav.GO);
  });
  Choose(q_->MaFR);
  OpenMenu(q_->RomS);
  EXPECT_FALSE(q_->FRI.Exists(1));
  EXPECT_EQ(TheSettings().FavCount, 1);
}

}  // namespace
}  // namespace quilm::test
