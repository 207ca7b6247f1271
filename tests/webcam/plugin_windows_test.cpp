// The plug-in's windows over an in-memory link: linking at start, the picker, every kind of
// message through the main window's command box, the cam viewers and the server window, and
// the shutdown.
#include <gtest/gtest.h>

#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"
#include "tests/webcam/fake_link.h"
#include "webcam/cam_server_window.h"
#include "webcam/cam_viewer_window.h"
#include "webcam/plugin_window.h"
#include "webcam/program_link_api.h"
#include "webcam/session_picker_window.h"

namespace quilm::test {
namespace {

using V = std::vector<std::string>;

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseLinkApi(&link_);
    ResetCamState();
    ViewSlots().fill(false);
    TheConnection().ClientCmdWnd = 0;
    TheConnection().OwnCmdWnd = 0;
  }
  void TearDown() override {
    if (MainWindow* m = Main().IfLoaded()) m->EndProgram = nullptr;
    UnloadAllForms();
    UseLinkApi(nullptr);
  }
  MainWindow& Start() {
    MainWindow& m = *Main();
    m.EndProgram = [this] { ++ended_; };
    m.Show();  // as the program shows it once it is loaded
    return m;
  }
  static V UsersOf(MainWindow& m) {
    V out;
    for (int i = 0; i < m.Users.ListCount(); ++i) out.push_back(m.Users.List(i));
    return out;
  }

  FakeLink link_;
  int ended_ = 0;
};

TEST_F(PluginTest, OneClientLinksAtStartWithoutThePicker) {
  const int box = link_.AddClient("alice", "Lobby", "v=1&lg=us");
  MainWindow& m = Start();
  EXPECT_EQ(link_.pluginBox, m.CommandBoxHandle());
  EXPECT_EQ(TheConnection().ClientCmdWnd, box);
  // Everything after the registration happens inside it.
  EXPECT_EQ(link_.SentTo(box), (V{"@" + std::to_string(m.CommandBoxHandle()), "WRE", "XPR",
                                  "^*Quilm WebCam Plugin is now ready!", "*/refresh", "GETCK"}));
  EXPECT_EQ(TheCamState().OwnLogin, "alice");
  EXPECT_EQ(TheCamState().CamRoom, "Lobby");
  EXPECT_EQ(TheCamState().CamCookie, "v=1&lg=us");
  EXPECT_TRUE(m.Ser.Enabled());
  EXPECT_FALSE(m.Vew.Enabled());
  EXPECT_FALSE(QMCONN().Loaded());
  EXPECT_EQ(m.CMD.Text(), "");
  EXPECT_EQ(m.ST.Caption(), "Status.");
}

TEST_F(PluginTest, NoClientShowsNothingAndReconnectLinksLater) {
  MainWindow& m = Start();
  EXPECT_FALSE(QMCONN().Loaded());
  EXPECT_TRUE(link_.sent.empty());
  EXPECT_FALSE(m.Ser.Enabled());
  EXPECT_EQ(TheConnection().ClientCmdWnd, 0);
  const int box = link_.AddClient("late");
  Click(m.Sek);
  EXPECT_EQ(TheConnection().ClientCmdWnd, box);
  EXPECT_TRUE(m.Ser.Enabled());

  // A reconnect lets go of the old client first, even when it finds it again.
  link_.sent.clear();
  Click(m.Sek);
  ASSERT_GE(link_.SentTo(box).size(), 2u);
  EXPECT_EQ(link_.SentTo(box)[0], "@0");
  EXPECT_EQ(link_.SentTo(box)[1], "@" + std::to_string(m.CommandBoxHandle()));
}

TEST_F(PluginTest, SeveralClientsAreListedForTheUserToPick) {
  const int zed = link_.AddClient("zed");
  const int amy = link_.AddClient("amy");
  MainWindow& m = Start();
  ASSERT_TRUE(QMCONN().Loaded());
  QMCONNWindow& p = *QMCONN();
  EXPECT_TRUE(p.Visible());
  EXPECT_EQ(p.QML.List(0), "amy");
  EXPECT_EQ(p.QML.List(1), "zed");
  EXPECT_FALSE(p.GO.Enabled());
  EXPECT_EQ(TheConnection().ClientCmdWnd, 0);
  EXPECT_TRUE(link_.sent.empty());
  EXPECT_FALSE(m.Ser.Enabled());

  p.QML.setListIndex(1);
  EXPECT_TRUE(p.GO.Enabled());
  p.Show();
  DoubleClickItem(p.QML, 1);
  EXPECT_EQ(TheConnection().ClientCmdWnd, zed);
  EXPECT_FALSE(QMCONN().Loaded());
  EXPECT_TRUE(link_.SentTo(amy).empty());
  EXPECT_EQ(TheCamState().OwnLogin, "zed");

  // Cancel links nothing; a reconnect with the picker open fills it again.
  Click(m.Sek);
  Click(m.Sek);
  ASSERT_TRUE(QMCONN().Loaded());
  EXPECT_EQ(QMCONN()->QML.ListCount(), 2);
  Click(QMCONN()->Cncl);
  EXPECT_FALSE(QMCONN().Loaded());
  EXPECT_EQ(TheConnection().ClientCmdWnd, 0);
}

TEST_F(PluginTest, EveryMessageThroughTheCommandBox) {
  MainWindow& m = Start();
  TheConnection().OwnCmdWnd = m.CommandBoxHandle();
  struct Step {
    std::string text;
    V users;
    std::string left;  // the box's text afterwards
    std::function<void()> then = [] {};
  };
  const Step steps[] = {
      {"EWXcams:1", {}, "", [] { EXPECT_EQ(TheCamState().RoomCamValue, "cams:1"); }},
      {"EW1bob", {"bob"}, ""},
      {"EW1amy", {"amy", "bob"}, ""},
      {"EW1bob", {"amy", "bob", "bob"}, ""},
      {"EW1Xavier", {"amy", "bob", "bob", "Xavier"}, ""},
      {"EW0Xavier", {"amy", "bob", "bob"}, ""},
      {"EW0nobody", {"amy", "bob", "bob"}, ""},
      // Removing a user who is not the selected one leaves "View this cam..." on.
      {"LVAMY", {"bob", "bob"}, "", [&] { m.Users.setListIndex(0); }},
      {"Z", {"bob", "bob"}, "Z", [&] { EXPECT_TRUE(m.Vew.Enabled()); }},
      // The selected user goes: the button goes off.
      {"LVBOB", {}, "", [&] { EXPECT_FALSE(m.Vew.Enabled()); }},
      {"RMKitchen\x01hot\x01"
       "a,b,",
       {},
       "",
       [] { EXPECT_EQ(TheCamState().CamRoom, "Kitchen"); }},
      {"CKlg=de", {}, "", [] { EXPECT_EQ(TheCamState().CamCookie, "lg=de"); }},
      {"LNalice", {}, "", [] { EXPECT_EQ(TheCamState().OwnLogin, "alice"); }},
      {"SYbob\x01hi", {}, ""},
      {"EW1carol", {"carol"}, "", [&] { m.Users.setListIndex(0); }},
      // An emptied list has nobody to view.
      {"EWX", {}, "", [&] { EXPECT_FALSE(m.Vew.Enabled()); }},
      {"R", {}, "R", [&] { EXPECT_TRUE(m.Ser.Enabled()); }},
      {"EW1dan", {"dan"}, "", [&] { m.Users.setListIndex(0); }},
      {"!X!",
       {},
       "",
       [&] {
         EXPECT_FALSE(m.Vew.Enabled());
         EXPECT_FALSE(m.Ser.Enabled());
         EXPECT_EQ(TheConnection().OwnCmdWnd, 0);
         EXPECT_EQ(TheConnection().ClientCmdWnd, 0);
       }},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(link_.Answer(s.text), 1) << s.text;
    EXPECT_EQ(UsersOf(m), s.users) << s.text;
    EXPECT_EQ(m.CMD.Text(), s.left) << s.text;
    s.then();
  }
  EXPECT_EQ(TheCamState().RoomCamValue, "") << "the state is not cleared by the client's end";
  // A client that names more users than a room holds is followed up to the list's limit.
  for (int i = 0; i <= kMaxCamUsers; ++i) link_.Answer("EW1u" + std::to_string(i));
  EXPECT_EQ(m.Users.ListCount(), kMaxCamUsers);
  EXPECT_TRUE(link_.sent.empty()) << "nothing goes out while no client is linked";
}

// The users listed are the linked client's room: when the link goes, so do they, and with them
// the way to open a viewer.
TEST_F(PluginTest, TheRoomsUsersGoWithTheLink) {
  const int alice = link_.AddClient("alice");
  MainWindow& m = Start();
  const auto listBobAndPickHim = [&] {
    link_.Answer("EWXcams:1");
    link_.Answer("EW1bob");
    link_.Answer("EW1carol");
    ASSERT_TRUE(ClickItem(m.Users, 0));
    ASSERT_TRUE(m.Vew.Enabled());
  };
  listBobAndPickHim();

  // "Reconnect to Quilm" lets go of alice; with two clients running the user picks one, and
  // cancels.
  link_.AddClient("zed");
  ASSERT_TRUE(Click(m.Sek));
  ASSERT_TRUE(QMCONN().Loaded());
  EXPECT_EQ(UsersOf(m), V{}) << "alice's room is not the room of a client picked next";
  EXPECT_FALSE(m.Vew.Enabled());
  ASSERT_TRUE(Click(QMCONN()->Cncl));
  EXPECT_EQ(TheConnection().ClientCmdWnd, 0);
  EXPECT_EQ(UsersOf(m), V{});
  EXPECT_FALSE(m.Vew.Enabled());

  // Linked again; alice's program goes away without a word, and the next send finds it gone.
  ASSERT_TRUE(Click(m.Sek));
  QMCONN()->Show();
  ASSERT_TRUE(DoubleClickItem(QMCONN()->QML, 0));
  ASSERT_EQ(TheConnection().ClientCmdWnd, alice);
  listBobAndPickHim();
  link_.Remove(alice);
  link_.Answer("R");
  EXPECT_EQ(TheConnection().ClientCmdWnd, 0);
  EXPECT_EQ(UsersOf(m), V{});
  EXPECT_FALSE(m.Vew.Enabled());
}

TEST_F(PluginTest, AClientThatVanishedIsForgottenAtTheNextSend) {
  const int box = link_.AddClient("alice");
  MainWindow& m = Start();
  ASSERT_EQ(TheConnection().ClientCmdWnd, box);
  link_.Remove(box);
  link_.Remove(box - 1);
  link_.Answer("R");  // its ready line goes nowhere
  EXPECT_EQ(TheConnection().ClientCmdWnd, 0);
  link_.sent.clear();
  m.Unload();
  EXPECT_TRUE(link_.sent.empty());
  EXPECT_EQ(ended_, 1);
}

TEST_F(PluginTest, ACloseOrReconnectWhileASendWaitsIsSafe) {
  const int box = link_.AddClient("alice");
  MainWindow& m = Start();
  // The user presses "Reconnect", and again while the plug-in waits for the client's answer to
  // "XPR".
  bool once = false;
  link_.beforeSet = [&](const std::string& text) {
    if (text == "XPR" && !once) {
      once = true;
      Click(Main()->Sek);
    }
  };
  Click(m.Sek);
  EXPECT_TRUE(once);
  EXPECT_EQ(TheConnection().ClientCmdWnd, box);
  EXPECT_TRUE(m.Ser.Enabled());

  // ... and closes the window while it waits again.
  link_.sent.clear();
  link_.beforeSet = [&](const std::string& text) {
    if (text == "XPR") Main()->Unload();
  };
  Click(m.Sek);
  EXPECT_TRUE(m.Unloaded());
  EXPECT_EQ(ended_, 1);
  const V sent = link_.SentTo(box);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "^*WebCam is shutting down, see ya later!"), 1);
  EXPECT_EQ(sent.back(), "@0");
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "GETCK"), 0) << "the closed window sends nothing more";
  EXPECT_EQ(link_.withdrawn, 1);
}

TEST_F(PluginTest, ViewersFillTenSlotsLowestFirst) {
  link_.AddClient("alice", "Lobby", "v=1&lg=us");
  MainWindow& m = Start();
  link_.Answer("EWXcams:7");
  link_.Answer("EW1bob");
  m.Users.setListIndex(0);
  ASSERT_TRUE(m.Vew.Enabled());
  for (int i = 0; i < kViewSlots; ++i) Click(m.Vew);  // the same user twice is two windows
  for (int i = 0; i < kViewSlots; ++i) {
    ASSERT_TRUE(Views(i).IfLoaded());
    EXPECT_EQ(Views(i)->Tag(), std::to_string(i));
  }
  ViewrWindow& v = *Views(0);
  EXPECT_EQ(v.Caption(), "bob - WebCam");
  EXPECT_TRUE(v.Visible());
  EXPECT_TRUE(v.WC.Started());
  const std::vector<DispatchPut> puts = {{1, 1L},
                                         {12, std::string("us")},
                                         {3, 20L},
                                         {5, std::string("Lobby")},
                                         {4, std::string("bob")},
                                         {6, std::string("cams:7")},
                                         {2, std::string("alice")}};
  EXPECT_EQ(v.WC.Puts(), puts);
  EXPECT_NE(v.WC.Shown().find("bob's cam in Lobby"), std::string::npos);
  EXPECT_NE(v.WC.Shown().find("No webcam server can be reached"), std::string::npos);

  Script().AnswerMsgBox(vbOK);
  Click(m.Vew);
  EXPECT_EQ(Script().Asked().back().prompt, "Too many webcam views open!");
  Views(4).Unload();
  EXPECT_FALSE(ViewSlots()[4]);
  link_.Answer("RMLater\x01t\x01");
  Click(m.Vew);
  EXPECT_TRUE(ViewSlots()[4]);
  EXPECT_EQ(std::get<std::string>(Views(4)->WC.Puts()[3].second), "Later");
  EXPECT_EQ(std::get<std::string>(Views(3)->WC.Puts()[3].second), "Lobby") << "started viewers keep theirs";

  // "Always on top" changes only the topmost state.
  const int left = v.Left(), top = v.Top(), width = v.Width(), height = v.Height();
  v.AOT.setValue(vbChecked);
  EXPECT_TRUE(v.TopMost());
  v.AOT.setValue(vbUnchecked);
  EXPECT_FALSE(v.TopMost());
  EXPECT_EQ(std::vector<int>({v.Left(), v.Top(), v.Width(), v.Height()}),
            std::vector<int>({left, top, width, height}));

  // Closing the main window closes every viewer, says goodbye and lets go, in that order.
  const int box = TheConnection().ClientCmdWnd;
  link_.sent.clear();
  m.Unload();
  for (int i = 0; i < kViewSlots; ++i) EXPECT_FALSE(Views(i).Loaded());
  EXPECT_EQ(link_.SentTo(box), (V{"^*WebCam is shutting down, see ya later!", "@0"}));
  EXPECT_EQ(ended_, 1);
}

// A chat ID that widens the viewer's title widens the cam with it: its notice is centred on the
// whole window, not on the width the window had before.
TEST_F(PluginTest, TheCamFillsAViewerWidenedForALongChatId) {
  link_.AddClient("alice");
  MainWindow& m = Start();
  link_.Answer("EW1WWWWWWWWWWMMMMMMMMMMWWWWWWWWWWMM");
  ASSERT_TRUE(ClickItem(m.Users, 0));
  ASSERT_TRUE(Click(m.Vew));
  ViewrWindow& v = *Views(0);
  ASSERT_GT(v.Width(), 2745) << "the title needs a wider window";
  EXPECT_EQ(v.WC.Left(), 0);
  EXPECT_EQ(v.WC.Width(), v.Width() - 45);
}

TEST_F(PluginTest, TheServerWindowStartsOnceAndShowsTheLocalCamera) {
  link_.AddClient("alice");
  MainWindow& m = Start();
  link_.Answer("EWXcams:9");
  Click(m.Ser);
  ServWindow& s = *Serv();
  EXPECT_TRUE(s.Visible());
  EXPECT_EQ(s.Caption(), "WebCam Server");
  const std::vector<DispatchPut> puts = {
      {4, std::string("cams:9")}, {1, 1L}, {17, std::string()}, {2, std::string("alice")}};
  EXPECT_EQ(s.WC.Puts(), puts);
  EXPECT_EQ(s.WC.Starts(), 1);
  if (s.WC.CameraName().empty())
    EXPECT_EQ(s.WC.Shown(), "There is no camera on this machine.");
  else
    EXPECT_NE(s.WC.Shown().find(s.WC.CameraName()), std::string::npos);
  Click(m.Ser);
  EXPECT_EQ(s.WC.Starts(), 1) << "an open server window is only brought forward";

  Script().AnswerMsgBox(vbOK);
  Click(s.Opt);
  EXPECT_NE(Script().Asked().back().prompt.find("Serving as: alice"), std::string::npos);

  Serv().Unload();
  Click(m.Ser);
  EXPECT_EQ(Serv()->WC.Starts(), 1) << "a fresh window after a close";
  EXPECT_FALSE(Serv()->WC.PutProperty(99, 1L));
  EXPECT_FALSE(Serv()->WC.PutProperty(2, 5L)) << "a value of the wrong type";
}

}  // namespace
}  // namespace quilm::test
