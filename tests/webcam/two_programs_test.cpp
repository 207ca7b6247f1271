// The plug-in and a client as two programs linked for real: the client (the real main window,
// in a program of its own) stands in a room of the loopback chat service; the plug-in here
// links to it, follows its room and the users with cams as users come and go and the client
// moves, and each side lets go when the other closes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <memory>

#include "loopback/service.h"
#include "platform/services/program_link.h"
#include "tests/loopback/raw_client.h"
#include "tests/support/loopback_started.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"
#include "webcam/cam_viewer_window.h"
#include "webcam/plugin_window.h"
#include "webcam/program_link_api.h"
#include "webcam/rules/link_handler.h"
#include "webcam/session_picker_window.h"

namespace quilm::test {
namespace {

using loopback::test::RawClient;
using V = std::vector<std::string>;

class Client {
 public:
  Client(loopback::LoopbackService& service, const std::string& id, const std::string& room) {
    process_.setProgram(QCoreApplication::applicationDirPath() + "/quilm_client_standin");
    process_.setArguments({QString::number(service.ChatPort()), QString::fromStdString(id),
                           QString::fromStdString(service.IssueCookie(id)), QString::fromStdString(room)});
    // Standard error passes straight through, while standard output stays readable for Transcript.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    ready_ = PumpUntil([&] {
      const auto c = service.FindClient(id);
      return c && service.RoomOf(c) == room && Listed("Quilm - " + id);
    });
  }
  // The process is killed and waited on for up to five seconds so that it does not outlive the
  // test.
  ~Client() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }
  bool Ready() const { return ready_; }
  // The client's transcript as it stands now.
  std::string Transcript() {
    process_.write("show\n");
    std::string out;
    // The output can arrive in pieces, so it is gathered until the "<end>" marker line. On a
    // timeout, whatever came in so far is returned.
    PumpUntil([&] {
      out += process_.readAllStandardOutput().toStdString();
      return out.find("\n<end>\n") != std::string::npos;
    });
    return out;
  }
  void Kill() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  bool Quit() {
    process_.write("quit\n");
    // The result is false if the client is still running when PumpUntil gives up.
    return PumpUntil([&] { return process_.state() == QProcess::NotRunning; });
  }

 private:
  static bool Listed(const std::string& caption) {
    for (const LinkWindowInfo& w : EnumLinkWindows())
      if (w.caption == caption) return true;
    return false;
  }
  QProcess process_;
  bool ready_ = false;
};

class TwoPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared state is reset so that each test starts unlinked, with no cam state and no view
    // slots taken.
    UseLinkApi(nullptr);
    ResetCamState();
    ViewSlots().fill(false);
    TheConnection().ClientCmdWnd = 0;
    service_ = StartedLoopback();
    ASSERT_TRUE(service_);
    for (const auto& [id, cam] :
         {std::pair{"alice", '0'}, {"erin", '0'}, {"bob", '1'}, {"carol", '0'}, {"dave", '1'}}) {
      loopback::Account a;
      a.id = id;
      a.password = "pw";
      a.attribute = cam;
      service_->AddAccount(a);
    }
    // Each room's webcam value is what the plug-in later reports as RoomCamValue.
    for (const auto& [name, cams] : {std::pair{"Lobby", "cams:lobby"}, {"Kitchen", "cams:kitchen"}}) {
      loopback::Room r;
      r.name = name;
      r.topic = "topic";
      r.webcam = cams;
      service_->AddRoom(r);
    }
  }
  void TearDown() override {
    // The hook is cleared first so that unloading every form does not count as the plug-in ending.
    // The users' sockets are closed before the service they talk to is stopped.
    if (MainWindow* m = Main().IfLoaded()) m->EndProgram = nullptr;
    UnloadAllForms();
    users_.clear();
    service_.reset();
  }
  // A user of the service in a room, through a bare socket.
  void Enter(const std::string& id, const std::string& room) {
    // The socket is made and logged in only on the first Enter for an ID; a later Enter reuses it
    // and only joins, which moves that user to the new room.
    auto& user = users_[id];
    if (!user) {
      user = std::make_unique<RawClient>();
      ASSERT_TRUE(user->Connect(service_->ChatPort()));
      user->Send(loopback::kSvcLogin, id + "\x01" + service_->IssueCookie(id));
      ASSERT_TRUE(user->Next(loopback::kSvcLogin));
    }
    user->Send(loopback::kSvcJoin, room);
    ASSERT_TRUE(user->Next(loopback::kSvcJoin));
  }
  MainWindow& StartPlugin() {
    MainWindow& m = *Main();
    // Instead of ending the test program, the end is only counted in ended_.
    m.EndProgram = [this] { ++ended_; };
    m.Show();  // as the program shows it once it is loaded
    return m;
  }
  static V UsersOf(MainWindow& m) {
    V out;
    for (int i = 0; i < m.Users.ListCount(); ++i) out.push_back(m.Users.List(i));
    return out;
  }
  bool ListShows(MainWindow& m, const V& users) {
    // The list must match exactly, in order, before PumpUntil gives up.
    return PumpUntil([&] { return UsersOf(m) == users; });
  }

  std::unique_ptr<loopback::LoopbackService> service_;
  std::map<std::string, std::unique_ptr<RawClient>> users_;
  int ended_ = 0;
};

TEST_F(TwoPrograms, ThePluginFollowsTheClientsRoomAndItsCams) {
  Enter("bob", "Lobby");
  Enter("carol", "Lobby");
  Client alice(*service_, "alice", "Lobby");
  ASSERT_TRUE(alice.Ready());

  MainWindow& m = StartPlugin();
  EXPECT_NE(TheConnection().ClientCmdWnd, 0) << "one client: linked at once";
  EXPECT_FALSE(QMCONN().Loaded());
  EXPECT_EQ(TheCamState().OwnLogin, "alice");
  EXPECT_EQ(TheCamState().CamRoom, "Lobby");
  EXPECT_EQ(TheCamState().CamCookie.empty(), false);
  EXPECT_TRUE(m.Ser.Enabled());
  // The refresh brings the room's list: only the users with cams.
  ASSERT_TRUE(ListShows(m, {"bob"}));
  EXPECT_EQ(TheCamState().RoomCamValue, "cams:lobby");
  const std::string shown = alice.Transcript();
  EXPECT_NE(shown.find("External program connected."), std::string::npos);
  EXPECT_NE(shown.find("Quilm WebCam Plugin is now ready!"), std::string::npos);

  // Dave has a cam and is added to the list. Bob then moves to Kitchen, so he is removed, and
  // carol never shows.
  Enter("dave", "Lobby");
  ASSERT_TRUE(ListShows(m, {"bob", "dave"}));
  Enter("bob", "Kitchen");
  ASSERT_TRUE(ListShows(m, {"dave"}));

  // The client moves (here at the plug-in's word, as a typed "/join").
  TheConnection().SendCmd("*/join Kitchen");
  // Bob is already in Kitchen, so after the move he alone is listed.
  ASSERT_TRUE(ListShows(m, {"bob"}));
  EXPECT_TRUE(PumpUntil([] { return TheCamState().CamRoom == "Kitchen"; }));
  EXPECT_EQ(TheCamState().RoomCamValue, "cams:kitchen");

  // The client closes: the plug-in lets go of it.
  m.Users.setListIndex(0);
  ASSERT_TRUE(alice.Quit());
  // The quit sends "!X!", and the plug-in drops both handles, empties the list and disables both
  // buttons.
  EXPECT_TRUE(PumpUntil([&] { return TheConnection().ClientCmdWnd == 0; }));
  EXPECT_EQ(TheConnection().OwnCmdWnd, 0);
  EXPECT_EQ(UsersOf(m), V{});
  EXPECT_FALSE(m.Ser.Enabled());
  EXPECT_FALSE(m.Vew.Enabled());
}

TEST_F(TwoPrograms, ClosingThePluginSaysGoodbyeAndLetsGo) {
  Client alice(*service_, "alice", "Lobby");
  ASSERT_TRUE(alice.Ready());
  MainWindow& m = StartPlugin();
  ASSERT_NE(TheConnection().ClientCmdWnd, 0);
  // Unloading calls the end hook exactly once, and the client's transcript then shows both the
  // goodbye and the notice that the link ended.
  m.Unload();
  EXPECT_EQ(ended_, 1);
  EXPECT_TRUE(PumpUntil([&] {
    const std::string shown = alice.Transcript();
    return shown.find("WebCam is shutting down, see ya later!") != std::string::npos &&
           shown.find("External program disconnected.") != std::string::npos;
  }));
}

TEST_F(TwoPrograms, AClientThatDiedIsForgottenAtTheNextSend) {
  Client alice(*service_, "alice", "Lobby");
  ASSERT_TRUE(alice.Ready());
  MainWindow& m = StartPlugin();
  ASSERT_NE(TheConnection().ClientCmdWnd, 0);
  alice.Kill();  // no "!X!"
  TheConnection().SendCmd("XPR");
  EXPECT_EQ(TheConnection().ClientCmdWnd, 0);
  EXPECT_EQ(LinkCallsAtLimit(), 0) << "a program that is gone answers at once";
  // Clicking Sek with the only client gone loads no picker and links nothing.
  Click(m.Sek);
  EXPECT_FALSE(QMCONN().Loaded());
  EXPECT_EQ(TheConnection().ClientCmdWnd, 0);
}

TEST_F(TwoPrograms, AKilledClientIsLetGoWithoutASend) {
  Enter("bob", "Lobby");
  Client alice(*service_, "alice", "Lobby");
  ASSERT_TRUE(alice.Ready());
  MainWindow& m = StartPlugin();
  ASSERT_TRUE(ListShows(m, {"bob"}));
  ASSERT_TRUE(ClickItem(m.Users, 0));
  ASSERT_TRUE(m.Vew.Enabled());
  ASSERT_TRUE(m.Ser.Enabled());
  alice.Kill();  // no "!X!", and the plug-in sends nothing after it
  // No send happens after the kill, so the plug-in has to notice the death on its own, checked
  // here by pumping until the list is empty and both buttons are disabled.
  EXPECT_TRUE(PumpUntil([&] { return UsersOf(m).empty() && !m.Vew.Enabled() && !m.Ser.Enabled(); }));
  EXPECT_EQ(TheConnection().ClientCmdWnd, 0);
}

TEST_F(TwoPrograms, SeveralClientsAreOfferedInThePicker) {
  Client erin(*service_, "erin", "Lobby");
  Client alice(*service_, "alice", "Kitchen");
  ASSERT_TRUE(erin.Ready());
  ASSERT_TRUE(alice.Ready());
  StartPlugin();
  // With two clients the plug-in does not link at once; it loads the picker instead.
  ASSERT_TRUE(QMCONN().Loaded());
  QMCONNWindow& p = *QMCONN();
  ASSERT_EQ(p.QML.ListCount(), 2);
  // Alice is listed before erin, although erin started first.
  EXPECT_EQ(p.QML.List(0), "alice");
  EXPECT_EQ(p.QML.List(1), "erin");
  EXPECT_EQ(TheConnection().ClientCmdWnd, 0);
  p.Show();
  // Double-clicking the second entry links to erin and takes her login and her room.
  DoubleClickItem(p.QML, 1);
  EXPECT_NE(TheConnection().ClientCmdWnd, 0);
  EXPECT_EQ(TheCamState().OwnLogin, "erin");
  EXPECT_EQ(TheCamState().CamRoom, "Lobby");
}

}  // namespace
}  // namespace quilm::test
