// The chat session of the main window against the loopback chat service: log-in, the room,
// reading packets off the stream, the event-room connection, keep-alive, auto-away,
// reconnection and connection errors.
#include "tests/mainwin/session_fixture.h"
#include "tests/support/keys.h"
#include "tests/support/ports.h"
#include "web/private_room_dialog.h"

namespace quilm::test {
namespace {

TEST_F(SessionTest, LogOnWithAGoodCookieJoinsTheRoom) {
  LogonWindow& logon = *Logon();
  logon.Names.setText("alice");
  logon.SIR.setText("Lobby");
  logon.Host.setText(" 127.0.0.1 ");
  logon.Port.setText(std::to_string(service_->ChatPort()));
  logon.Cookie.setText(service_->IssueCookie("alice"));
  // The last hint of the account window, as the pointer left it.
  q_->ST.setCaption("Enter the password for the account of the name entered");
  ASSERT_TRUE(logon.GO.Enabled());
  logon.Show();
  Click(logon.GO);

  ASSERT_TRUE(PumpUntil([&] { return Shows("Welcome to Lobby!"); }));
  const ConnectionId id = service_->FindClient("alice");
  ASSERT_NE(id, 0);
  EXPECT_EQ(service_->RoomOf(id), "Lobby");
  EXPECT_EQ(TheSession().ReconnLeft, 3);
  EXPECT_EQ(TheSession().ChatHost, "127.0.0.1");
  EXPECT_EQ(q_->Caption(), "Quilm - alice");
  EXPECT_EQ(q_->ST.Caption(), "") << "the log-on hints are over";
  ASSERT_GE(q_->Users.ListCount(), 1);
  EXPECT_EQ(q_->Users.List(0), "alice");
  EXPECT_TRUE(q_->Users.ItemFontBold(0));
  EXPECT_EQ(q_->CMD.Text(), "?");
  // The notices come in their order: the log-on's, the connection's, the reader's first call.
  const std::string shown = Shown();
  const size_t connecting = shown.find("Connecting...");
  const size_t connected = shown.find("You have connected!");
  const size_t wait = shown.find("Please wait, retrieving information from the server...");
  ASSERT_NE(connecting, std::string::npos);
  EXPECT_LT(connecting, connected);
  EXPECT_LT(connected, wait);
  EXPECT_LT(wait, shown.find("Welcome to Lobby!"));
  // The link hears the own arrival at once and the room with the finishing step.
  ASSERT_GE(links_.size(), 2u);
  EXPECT_EQ(links_[0], "LNalice");
  EXPECT_EQ(links_[1].substr(0, 7), "RMLobby");
  // The log-in went out as ID, the byte 01 and the cookie; the join for the start room followed.
  const auto received = service_->Received(id);
  ASSERT_GE(received.size(), 2u);
  EXPECT_EQ(received[0].service, SvcLogin);
  EXPECT_EQ(received[0].body, "alice\x01" + TheSession().LoginCookie);
  EXPECT_EQ(received[1].service, SvcJoin);
  EXPECT_EQ(received[1].body, "Lobby");
}

TEST_F(SessionTest, ABadCookieShowsTheServersTextAndJoinsNothing) {
  StartLogIn("not-a-cookie");
  ASSERT_TRUE(PumpUntil([&] { return Shows("Log-in refused"); }));
  EXPECT_EQ(TheSession().ReconnLeft, 0);
  EXPECT_EQ(q_->Users.ListCount(), 0);
  EXPECT_EQ(q_->CS.State(), TcpSocket::sckConnected);  // the session stays connected, roomless
  for (const auto& p : service_->Received(service_->Connections().front())) EXPECT_NE(p.service, SvcJoin);
  // Nothing else happens, so the text says what to do, in the words the windows show.
  q_->Show();
  OpenMenu(q_->mnChat);  // the menu as it opens
  EXPECT_EQ(Replace(q_->BLO.Caption(), "&", ""), "Log Out...");
  EXPECT_TRUE(Shows("\"Log Out...\" in the Chat menu, then \"" + Logon()->ChAc.Caption() + "\"")) << Shown();
}

TEST_F(SessionTest, TwoPacketsInOneReadGiveBothLinesInOrder) {
  const ConnectionId id = LogIn();
  service_->Inject(id, Talk("bob", "first") + Talk("bob", "second"));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Says("bob", "second")); }));
  EXPECT_LT(Shown().find(Says("bob", "first")), Shown().find(Says("bob", "second")));
  EXPECT_TRUE(q_->ChatLeftover().Leftover().empty());
}

TEST_F(SessionTest, AStreamCutAnywhereGivesTheSameLines) {
  const ConnectionId id = LogIn();
  const std::string one = Talk("bob", "one#0");
  // Inside the first marker, inside its header, at its end, inside the second marker and
  // header (a marker split across reads is kept, not taken as the end of the first body).
  const std::vector<std::vector<size_t>> cuts = {{1},
                                                 {3},
                                                 {5},
                                                 {10},
                                                 {15},
                                                 {16},
                                                 {one.size() - 1},
                                                 {one.size()},
                                                 {one.size() + 3},
                                                 {one.size() + 5},
                                                 {one.size() + 10},
                                                 {2, one.size() + 2, one.size() + 14}};
  int round = 0;
  for (const auto& offsets : cuts) {
    SCOPED_TRACE(::testing::Message() << "cut at " << offsets.front());
    const std::string tag = "#" + std::to_string(round++);
    const std::string a = Talk("bob", "one" + tag), b = Talk("bob", "two" + tag);
    service_->SplitWrites(id, offsets);
    service_->Inject(id, a + b);
    ASSERT_TRUE(PumpUntil([&] { return Shows(Says("bob", "two" + tag)); }));
    EXPECT_EQ(CountShown(Says("bob", "one" + tag)), 1);
    EXPECT_LT(Shown().find(Says("bob", "one" + tag)), Shown().find(Says("bob", "two" + tag)));
  }
}

TEST_F(SessionTest, ChatAndEventRoomDataStayApart) {
  loopback::Room stage;
  stage.name = "Stage";
  stage.topic = "Questions";
  stage.eventId = "ch/abc";
  service_->AddRoom(stage);
  const ConnectionId chat = LogIn("Stage");
  EXPECT_TRUE(q_->Say[1].Visible());
  ConnectionId event = 0;
  ASSERT_TRUE(PumpUntil([&] {
    for (ConnectionId c : service_->Connections())
      if (service_->IsEventConnection(c) && service_->EventIdOf(c) == "ch/abc") event = c;
    return event != 0;
  }));
  ASSERT_TRUE(PumpUntil([&] { return Shows("Events initialized and ready!"); }));
  EXPECT_EQ(q_->ECS.Tag(), "ch/abc");

  // Half a chat packet waits while a whole packet arrives on the event connection.
  const std::string chatLine = loopback::TalkLine(SvcTalk, "Stage", "bob", "from chat");
  service_->Inject(chat, chatLine.substr(0, 20));
  ASSERT_TRUE(PumpUntil([&] { return q_->ChatLeftover().Leftover().size() == 20; }));
  service_->Inject(event, loopback::TalkLine(SvcTalk, "Stage", "guest", "from event"));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Says("guest", "from event")); }));
  service_->Inject(chat, chatLine.substr(20));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Says("bob", "from chat")); }));

  // Bytes on the event connection that are no packet are dropped there alone.
  service_->Inject(chat, chatLine.substr(0, 20));
  ASSERT_TRUE(PumpUntil([&] { return q_->ChatLeftover().Leftover().size() == 20; }));
  service_->Inject(event, "garbage");
  service_->Inject(event, loopback::TalkLine(SvcTalk, "Stage", "guest", "again"));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Says("guest", "again")); }));
  EXPECT_EQ(q_->ChatLeftover().Leftover().size(), 20u);
}

TEST_F(SessionTest, AHeldTranscriptLeavesTheBytesInTheSocket) {
  const ConnectionId id = LogIn();
  q_->TXT.setTag("2");
  service_->Inject(id, Talk("bob", "held"));
  ASSERT_TRUE(PumpUntil([&] { return q_->CS.BytesReceived() > 0; }));
  // Further bytes arriving are offered again, and still left where they are.
  service_->Inject(id, Talk("bob", "held too"));
  ASSERT_TRUE(
      PumpUntil([&] { return q_->CS.BytesReceived() > static_cast<long>(Talk("bob", "held").size()); }));
  EXPECT_FALSE(Shows(Says("bob", "held")));
  q_->TXT.setTag("0");
  service_->Inject(id, Talk("bob", "released"));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Says("bob", "released")); }));
  EXPECT_LT(Shown().find(Says("bob", "held")), Shown().find(Says("bob", "released")));
}

TEST_F(SessionTest, KeepAliveGoesOutWhenItsIntervalHasPassed) {
  double now = 36000;
  SetClockForTests([&] { return now; });
  const ConnectionId id = LogIn();
  TheSettings().PingMins = 15;
  q_->Tmr_Timer();  // keep-alive off
  TheSettings().OptC |= 0x4;
  q_->Tmr_Timer();  // the first tick sends one at once
  now += 60;
  q_->Tmr_Timer();
  now += 15 * 60 - 60;
  q_->Tmr_Timer();
  ASSERT_TRUE(PumpUntil([&] { return Sent(id, SvcPing) == 2; }));
  // Across midnight the interval goes on counting.
  q_->LastPingTime = 86400 - 100;
  now = 700;
  q_->Tmr_Timer();
  now = 800;
  q_->Tmr_Timer();
  ASSERT_TRUE(PumpUntil([&] { return Sent(id, SvcPing) == 3; }));
  Flush(id);
  EXPECT_EQ(Sent(id, SvcPing), 3 + 1);  // and the marker
  EXPECT_DOUBLE_EQ(TheSession().LastSendTime, 800);
}

TEST_F(SessionTest, TheTimerIsSetForTheNextDutyOnly) {
  double now = 36000;
  SetClockForTests([&] { return now; });
  const ConnectionId id = LogIn();
  TheSettings().OptB &= ~0x800L;
  TheSettings().OptC &= ~0x4L;
  q_->ArmTmr();
  EXPECT_FALSE(q_->Tmr.Enabled());  // left alone in a room, nothing wakes the client

  TheSettings().OptB |= 0x800;
  TheSettings().AwayMins = 10;
  now += 60;
  q_->ArmTmr();
  EXPECT_TRUE(q_->Tmr.Enabled());
  EXPECT_EQ(q_->Tmr.Interval(), 9 * 60 * 1000);
  TheSettings().OptC |= 0x4;
  TheSettings().PingMins = 5;
  q_->LastPingTime = now - 60;
  q_->ArmTmr();
  EXPECT_EQ(q_->Tmr.Interval(), 4 * 60 * 1000);
  // Its duty done, it is set for the next one.
  now += 4 * 60;
  q_->Tmr_Timer();
  ASSERT_TRUE(PumpUntil([&] { return Sent(id, SvcPing) == 1; }));
  // The next ping; sending it put the away moment later.
  EXPECT_EQ(q_->Tmr.Interval(), 5 * 60 * 1000);
  q_->CS_Close();
  EXPECT_FALSE(q_->Tmr.Enabled());
}

TEST_F(SessionTest, AutoAwayAfterTheIdleTime) {
  double now = 36000;
  SetClockForTests([&] { return now; });
  const ConnectionId id = LogIn();
  TheSettings().AwayMins = 10;
  now += 10 * 60 - 1;
  q_->Tmr_Timer();  // auto-away off
  TheSettings().OptB |= 0x800;
  q_->Tmr_Timer();
  EXPECT_TRUE(q_->AWY[0].Checked());
  now += 1;
  q_->Tmr_Timer();
  EXPECT_TRUE(q_->AWY[11].Checked());
  EXPECT_FALSE(q_->AWY[0].Checked());
  EXPECT_TRUE(q_->Users.ItemFontItalic(0));
  now += 3600;
  q_->Tmr_Timer();  // already away: not chosen again
  ASSERT_TRUE(PumpUntil([&] { return Sent(id, SvcAway) == 1; }));
  Flush(id);
  EXPECT_EQ(Sent(id, SvcAway), 1);
  std::string away;
  for (const auto& p : service_->Received(id))
    if (p.service == SvcAway) away = p.body;
  EXPECT_EQ(away,
            "Lobby\xC0\x80"
            "11\xC0\x80" +
                TheSettings().AwayMsg);
}

TEST_F(SessionTest, TheServerClosingGivesThreeReconnectsThenTheLogOnDialog) {
  const ConnectionId first = LogIn();
  (void)*CRoom();  // the private-room dialog belongs to the session
  int reconnects = 0;
  service_->onConnected = [&](ConnectionId id) {
    ++reconnects;
    service_->CloseConnection(id);
  };
  bool logonShown = false;
  Script().AnswerModal([&](Form& form) {
    auto& logon = static_cast<LogonWindow&>(form);
    logonShown = true;
    EXPECT_EQ(logon.SIR.Text(), "Lobby");
    EXPECT_EQ(logon.Names.Text(), "alice");
    EXPECT_EQ(reconnects, 3);
    EXPECT_FALSE(CRoom().Loaded()) << "the session's private-room dialog is gone";
    Click(logon.Qt);
  });
  service_->CloseConnection(first);
  ASSERT_TRUE(PumpUntil([&] { return logonShown; }));
  EXPECT_EQ(reconnects, 3);
  EXPECT_EQ(TheSession().ReconnLeft, 0);
  EXPECT_EQ(q_->Users.ListCount(), 0);
  EXPECT_FALSE(q_->Tmr.Enabled());
  EXPECT_EQ(CountShown("You have disconnected."), 4);
}

// The whole service going away: the reconnections are refused, each says so once, and one
// log-on dialog opens.
TEST_F(SessionTest, TheServiceGoingAwayOpensOneLogOnDialog) {
  LogIn();
  int shown = 0;
  Script().AnswerModal([&](Form& form) {
    ++shown;
    // Whatever was still to come from the sockets arrives while the dialog is open.
    ASSERT_TRUE(PumpRoundTrip());
    Click(static_cast<LogonWindow&>(form).Qt);
  });
  service_->Stop();
  ASSERT_TRUE(PumpUntil([&] { return shown > 0; }));
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(CountShown("Connection error #10061; "), 3);
}

TEST_F(SessionTest, AConnectionErrorShowsItsNumberAndOpensTheLogOn) {
  const RefusingPort nobody;
  const int port = nobody.Port();
  bool logonShown = false;
  Script().AnswerModal([&](Form& form) {
    logonShown = true;
    Click(static_cast<LogonWindow&>(form).Qt);
  });
  q_->CS.Connect("127.0.0.1", port);
  ASSERT_TRUE(PumpUntil([&] { return logonShown; }));
  EXPECT_TRUE(Shows("Connection error #10061; "));
  EXPECT_TRUE(Shows("You have disconnected."));
}

// Logging out and on again from the Chat menu leaves the caret in the input line, whatever had
// the focus before: what the user types next is a line to send, not keys for a button.
TEST_F(SessionTest, AfterLogOutAndLogOnTypingGoesIntoTheInputLine) {
  LogIn();
  q_->Show();
  q_->Widget()->activateWindow();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == q_->Widget(); }));
  q_->RoomC.Widget()->setFocus(Qt::TabFocusReason);  // the user tabbed to the room button
  ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == q_->RoomC.Widget(); }));
  Script().AnswerModal([&](Form& form) {
    auto& logon = static_cast<LogonWindow&>(form);
    ASSERT_TRUE(logon.GO.Enabled());
    Click(logon.GO);
  });
  ASSERT_TRUE(Choose(q_->BLO));  // "Log Out..."
  ASSERT_TRUE(PumpUntil([&] { return CountShown("Welcome to Lobby!") == 2; }));
  // The window manager gives the main window the activation back once the dialog has gone.
  q_->Widget()->activateWindow();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == q_->Widget(); }));
  ASSERT_EQ(QApplication::focusWidget(), q_->IPt.Widget());
  TypeKeys("hi all");
  PressEnter();
  const ConnectionId id = service_->FindClient("alice");
  ASSERT_TRUE(PumpUntil([&] { return Sent(id, SvcTalk) == 1; }));
  EXPECT_EQ(q_->IPt.Text(), "");
}

TEST_F(SessionTest, WaitAckReturnsAtOnceWhenTheSendHasCompleted) {
  LogIn();
  q_->SendPkt("join Lobby", Chr(SvcCommand));
  EXPECT_EQ(TheSession().SendBusy, 1);
  ASSERT_TRUE(PumpUntil([&] { return TheSession().SendBusy == 0; }));
  q_->WaitAck();
  EXPECT_EQ(q_->AckWaitsAtLimit, 0);
  EXPECT_EQ(TheSession().SendBusy, 0);
}

TEST_F(SessionTest, ALineEndingInWhatCouldBeginAMarkerShowsOnceTheStreamIsQuiet) {
  const ConnectionId id = LogIn();
  // The last byte, "Y", could begin the next packet's marker; nothing follows it.
  ASSERT_TRUE(service_->Inject(id, loopback::TalkLine(SvcTalk, "Lobby", "bob", "OKAY")));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Says("bob", "OKAY")); }));
  EXPECT_TRUE(q_->ChatLeftover().Leftover().empty());
}

}  // namespace
}  // namespace quilm::test
