// Private messages, typing notices, the conversation windows' pool, buddy status and the
// service's notices, between the main window (logged in as alice) and a raw peer (bob) through
// the loopback chat service.
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

#include "contacts/buddy_list_window.h"
#include "core/options.h"
#include "loopback/notices.h"
#include "platform/system.h"
#include "protocol/private_messages.h"
#include "tests/loopback/raw_client.h"
#include "tests/mainwin/session_fixture.h"

namespace quilm::test {
namespace {

using loopback::test::RawClient;

std::vector<std::string> F(const loopback::Packet& p) {
  return loopback::Fields(p.body);
}

class PrivateMessages : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    HoldClock();
    TheSettings().OptB = 0x80;  // two-way conversation windows
    TheSettings().OptD = 0;
    alice_ = LogIn();
    bob_ = LogInRaw("bob");
  }
  void TearDown() override {
    bob_.reset();
    SessionTest::TearDown();
  }
  // bob writes to alice as a client does: ID, 01, target, 01, text.
  void BobSays(const std::string& text) {
    bob_->Send(SvcPM,
               "bob\x01"
               "alice\x01" +
                   text);
  }
  void BobTyping(bool on) { bob_->Send(SvcPM, TypingBody("bob", "alice", on).substr(1)); }
  PMEnWindow* Window(int slot) { return q_->PMs.PMWin[static_cast<size_t>(slot)].IfLoaded(); }
  bool WindowShows(int slot, const std::string& text) {
    PMEnWindow* w = Window(slot);
    return w && w->TXT.Text().find(text) != std::string::npos;
  }
  // carol (password "pw") has an account, and alice's buddy list on the service names her.
  void CarolIsAlicesBuddy() {
    loopback::Account alice = *service_->Tables().FindAccount("alice");
    alice.buddies = {"carol"};
    service_->AddAccount(alice);
    loopback::Account carol;
    carol.id = "carol";
    carol.password = "pw";
    service_->AddAccount(carol);
  }
  // An arriving private message from anyone, as the service sends it.
  void Inject(const std::string& sender, const std::string& text) {
    service_->Inject(alice_, loopback::PrivateMessage(sender, "alice", text));
  }

  ConnectionId alice_ = 0;
  std::unique_ptr<RawClient> bob_;
};

TEST_F(PrivateMessages, ConversationInBothDirections) {
  BobSays("hello alice");
  ASSERT_TRUE(PumpUntil([&] { return WindowShows(0, "hello alice"); }));
  EXPECT_EQ(q_->PMs.PMSlot[0], 1);
  EXPECT_EQ(Window(0)->Users.Text(), "bob");
  EXPECT_EQ(Window(0)->Tag(), "0");
  EXPECT_FALSE(Shows("tells you"));  // not in the main transcript

  // Typing on and off, then a message into the same window.
  BobTyping(true);
  ASSERT_TRUE(PumpUntil([&] { return Window(0)->LBL[2].Caption() == "User is Typing"; }));
  EXPECT_TRUE(Window(0)->Tmr.Enabled());
  BobTyping(false);
  ASSERT_TRUE(PumpUntil([&] { return Window(0)->LBL[2].Caption().empty(); }));
  BobTyping(true);
  BobSays("again");
  ASSERT_TRUE(PumpUntil([&] { return WindowShows(0, "again"); }));
  EXPECT_EQ(Window(0)->LBL[2].Caption(), "");  // the message clears the notice
  EXPECT_EQ(Window(1), nullptr);

  // alice types (bob sees the notice) and answers from the window.
  PMEnWindow& w = *Window(0);
  if (w.WindowState() == vbMinimized) w.setWindowState(vbNormal);  // restored from the task bar
  w.STN.setValue(1);
  w.MSG.setText("hi bob");
  const auto typing = bob_->Next(SvcPM);
  ASSERT_TRUE(typing);
  EXPECT_EQ(F(*typing), (std::vector<std::string>{"alice", "bob", "", " ", "T1"}));
  w.UCL.setValue(0);
  Click(w.GO);
  const auto answer = bob_->Next(SvcPM);
  ASSERT_TRUE(answer);
  EXPECT_EQ(F(*answer), (std::vector<std::string>{"alice", "bob", "hi bob"}));
  EXPECT_TRUE(WindowShows(0, "You, \"hi bob\""));

  // Closing the window frees its slot; bob's next message opens a fresh one there.
  Click(w.Cncl);
  EXPECT_EQ(q_->PMs.PMSlot[0], 0);
  BobSays("still there?");
  ASSERT_TRUE(PumpUntil([&] { return WindowShows(0, "still there?"); }));
}

TEST_F(PrivateMessages, AWindowOpenedMinimizedIsLaidOutAndPlacedByTheMainWindow) {
  q_->Move(1500, 0, 10800, 6000);
  BobSays("while you were away");
  ASSERT_TRUE(PumpUntil([&] { return WindowShows(0, "while you were away"); }));
  PMEnWindow& w = *Window(0);
  ASSERT_EQ(w.WindowState(), vbMinimized);
  // Restored, it shows the message above a compose line, without waiting for a resize.
  w.setWindowState(vbNormal);
  EXPECT_TRUE(w.TXT.Visible());
  EXPECT_GT(w.TXT.Height(), 0);
  EXPECT_EQ(w.MSG.Top(), w.TXT.Top() + w.TXT.Height() + 5 * 15);
  EXPECT_LT(w.MSG.Height(), w.TXT.Height());
  // Towards the main window's right edge, half-way down the screen.
  EXPECT_NEAR(w.Left(), (1500 + 10800 - w.Width()) / 1.1, 15);
  EXPECT_NEAR(w.Top(), ScreenHeight() / 2 - w.Height() / 2, 15);
}

// The lines of a box's text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t end = std::min(text.find("\r\n", from), text.size());
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// A line break in a message goes on under its sender's name, in the conversation window and in
// the main transcript, however the break is written: no line reads as somebody else's.
TEST_F(PrivateMessages, ALineBreakGoesOnUnderTheSendersName) {
  const std::string forged = "<b><red>carol</red></b> tells you, \"my account was hacked";
  const struct {
    const char* what;
    std::string brk;
  } breaks[] = {{"CR LF", "\r\n"},
                {"CR", "\r"},
                {"LF", "\n"},
                {"CR in two bytes", "\xC0\x8D"},
                {"LF in three bytes", "\xE0\x80\x8A"}};
  for (const bool window : {true, false}) {
    TheSettings().OptB = window ? optB::kTwoWayPm : 0;
    const std::string opening = window ? "bob, \"" : "bob tells you, \"";
    for (const auto& b : breaks) {
      SCOPED_TRACE(b.what);
      const std::string tail = std::string("hacked (") + b.what + (window ? ", window)" : ", transcript)");
      BobSays("see you later\"" + b.brk + forged + tail.substr(6));
      const auto text = [&] { return window ? (Window(0) ? Window(0)->TXT.Text() : "") : Shown(); };
      ASSERT_TRUE(PumpUntil([&] { return text().find(tail) != std::string::npos; }));
      int lines = 0;
      for (std::string line : Lines(text())) {
        if (line.find(b.what) == std::string::npos && line.find("see you later") == std::string::npos)
          continue;
        ++lines;
        // (Received text marks where its lines start with a ":".)
        if (!window && line.rfind(":", 0) == 0) line.erase(0, 1);
        EXPECT_EQ(line.rfind(opening, 0), 0u) << line;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
      }
      EXPECT_GE(lines, 2);
    }
  }
  EXPECT_FALSE(Shows("\ncarol tells you"));
}

TEST_F(PrivateMessages, TenWindowsBusySendTheEleventhToTheTranscript) {
  for (int i = 0; i < 10; ++i) Inject("user" + std::to_string(i), "message " + std::to_string(i));
  Inject("eleventh", "no room");
  ASSERT_TRUE(PumpUntil([&] { return Shows("eleventh tells you, \"no room\""); }));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(q_->PMs.PMSlot[static_cast<size_t>(i)], 1);
    EXPECT_TRUE(WindowShows(i, "message " + std::to_string(i))) << i;
  }
  // "PM User" for one of them finds that window; nothing is free for anybody else.
  q_->PMs.PickFor("USER7");
  EXPECT_TRUE(Window(7)->Visible());
}

TEST_F(PrivateMessages, PMUserOpensAWindowForThePickedUser) {
  service_->Inject(alice_, Talk("carol", "hi"));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Says("carol", "hi")); }));
  int row = -1;
  for (int i = 0; i < q_->Users.ListCount(); ++i)
    if (q_->Users.List(i) == "carol") row = i;
  ASSERT_GE(row, 0);
  q_->Users.setListIndex(row);
  TheSession().CurUser = "carol";
  q_->Show();
  Click(q_->PMU);
  ASSERT_NE(Window(0), nullptr);
  EXPECT_TRUE(Window(0)->Visible());
  EXPECT_EQ(Window(0)->Users.Text(), "carol");
  EXPECT_EQ(q_->PMs.PMSlot[0], 0);  // only a message marks the slot
  // With no row picked a window opens for a name to be typed: not carol's, which is on screen.
  q_->Users.setListIndex(-1);
  Click(q_->PMU);
  EXPECT_EQ(Window(0)->Users.Text(), "carol");
  ASSERT_NE(Window(1), nullptr);
  EXPECT_TRUE(Window(1)->Visible());
  EXPECT_EQ(Window(1)->Users.Text(), "");
  // The mouse over the button shows its hint.
  QWidget* button = q_->PMU.Widget();
  const QPointF inside(3, 3);
  QMouseEvent move(QEvent::MouseMove, inside, button->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(button, &move);
  EXPECT_EQ(q_->ST.Caption(), "Click to send a PM to a user.");
}

TEST_F(PrivateMessages, AwayReplyGoesOnceAndNeverToAReply) {
  TheSettings().OptB = 0;
  TheSettings().AwayMsg = "out to lunch";
  q_->Show();
  Choose(q_->AWY[2]);
  BobSays("are you there?");
  const auto reply = bob_->Next(SvcPM);
  ASSERT_TRUE(reply);
  EXPECT_EQ(F(*reply), (std::vector<std::string>{"alice", "bob", "\x02out to lunch"}));
  EXPECT_FALSE(Shows("are you there?"));  // nothing shown while away
  // bob's own automatic reply is not answered; a talk line proves it was read.
  BobSays("\x02I'm away too");
  service_->Inject(alice_, Talk("carol", "marker"));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Says("carol", "marker")); }));
  EXPECT_EQ(Sent(alice_, SvcPM), 1);
}

TEST_F(PrivateMessages, VersionQueryIsAnsweredAndNotShown) {
  TheSession().VerLine = "Quilm 0.1.0";
  Inject("OrvanWildRun", "VERSION");
  ASSERT_TRUE(PumpUntil([&] { return Sent(alice_, SvcPM) == 1; }));
  EXPECT_EQ(service_->Received(alice_).back().body, "alice\x01OrvanWildRun\x01\x02Quilm 0.1.0");
  EXPECT_EQ(Window(0), nullptr);
  EXPECT_FALSE(Shows("VERSION"));
}

TEST_F(PrivateMessages, RequestsAreAskedOneAtATimeAfterTheRead) {
  TheSettings().OptB = 0;
  // Three invitations and a talk line in one read: the line shows, then the boxes come.
  std::string burst;
  for (const char* who : {"ann", "cy", "dee"})
    burst += loopback::PrivateMessage(who, "alice", std::string(WireSep) + "$SURF");
  burst += Talk("carol", "in between");
  Script().AnswerMsgBox(vbNo);
  Script().AnswerMsgBox(vbYes);
  Script().AnswerMsgBox(vbNo);
  service_->Inject(alice_, burst);
  ASSERT_TRUE(PumpUntil([&] { return Sent(alice_, SvcPM) == 3; }));
  EXPECT_TRUE(Shows(Says("carol", "in between")));
  const auto& asked = Script().Asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].prompt, "Request from ann to surf the Web with you, Accept?");
  EXPECT_EQ(asked[2].prompt, "Request from dee to surf the Web with you, Accept?");
  std::vector<std::string> answers;
  for (const auto& p : service_->Received(alice_))
    if (p.service == SvcPM) answers.push_back(p.body);
  EXPECT_EQ(answers, (std::vector<std::string>{"alice\x01"
                                               "ann\x01\xC0\x80$SNO",
                                               "alice\x01"
                                               "cy\x01\xC0\x80$SGO",
                                               "alice\x01"
                                               "dee\x01\xC0\x80$SNO"}));
  EXPECT_EQ(links_.front().substr(0, 2), "LN");
  EXPECT_NE(std::find(links_.begin(), links_.end(), "SS$SURF"), links_.end());
}

// Counts the ticks of the program's timers that run at the smallest interval.
struct FastTicks : QObject {
  int ticks = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Timer)
      if (auto* timer = qobject_cast<QTimer*>(watched); timer && timer->interval() <= 1) ++ticks;
    return false;
  }
};

// While one question is open and another waits, the client is idle: no timer ticks meanwhile.
TEST_F(PrivateMessages, AWaitingQuestionLeavesTheClientIdle) {
  TheSettings().OptB = 0;
  FastTicks count;
  Script().AnswerMsgBoxLater();
  Script().AnswerMsgBox(vbNo);
  Inject("ann", std::string(WireSep) + "$SURF");
  ASSERT_TRUE(PumpUntil([&] { return Script().RaisedUp(); }));
  Inject("cy", std::string(WireSep) + "$SURF");
  // ann's is open, cy's waits behind it in the program's queue.
  ASSERT_TRUE(PumpUntil([&] { return RaisedQuestionsWaiting() == 2; }));
  EXPECT_EQ(q_->QuestionsWaiting(), 2u);
  QCoreApplication::instance()->installEventFilter(&count);
  ASSERT_TRUE(PumpTimerTicks(20, 5));
  QCoreApplication::instance()->removeEventFilter(&count);
  EXPECT_EQ(count.ticks, 0);
  ASSERT_TRUE(Script().AnswerRaised(vbNo));
  // The waiting question was asked when the first was answered.
  ASSERT_EQ(Script().Asked().size(), 2u);
  EXPECT_EQ(Script().Asked()[1].prompt, "Request from cy to surf the Web with you, Accept?");
}

// The control codes alice has sent bob, in order.
std::vector<std::string> CodesTo(const std::vector<loopback::Packet>& sent, const std::string& user) {
  std::vector<std::string> codes;
  for (const auto& p : sent)
    if (p.service == SvcPM && p.body.rfind("alice\x01" + user + "\x01", 0) == 0)
      codes.push_back(p.body.substr(p.body.rfind(WireSep) + WireSep.size()));
  return codes;
}

// One user asks one question at a time, and waits a while before he can ask the next: what he
// asks meanwhile gets the ordinary refusal a client understands (once in that while) and no box.
TEST_F(PrivateMessages, EachUserAsksOneQuestionAtATimeAndThenWaits) {
  TheSettings().OptB = 0;
  const std::string code = std::string(WireSep);
  // bob invites alice and offers her a file in the same breath: the offer is refused at once.
  Script().AnswerMsgBox(vbNo);
  BobSays(code + "$SURF");
  BobSays(code +
          "$FILE.a.txt\x02"
          "5");
  ASSERT_TRUE(PumpUntil([&] { return Sent(alice_, SvcPM) == 2; }));
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(Script().Asked()[0].prompt, "Request from bob to surf the Web with you, Accept?");
  // (The refusal goes when the offer arrives, the answer when the box closes: in either order.)
  std::vector<std::string> answers = CodesTo(service_->Received(alice_), "bob");
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, (std::vector<std::string>{"$FNO", "$SNO"}));
  // He asks again at once, and again: no box, and no second refusal in the while.
  BobSays(code + "$SURF");
  BobSays(code + "$SURF");
  BobSays("read this");  // a message, which comes after them
  ASSERT_TRUE(PumpUntil([&] { return Shows("bob tells you, \"read this\""); }));
  EXPECT_EQ(q_->QuestionsWaiting(), 0u);
  Flush(alice_);
  EXPECT_EQ(Sent(alice_, SvcPM), 2);
  // After the pause he may ask again.
  PassSeconds(Quilm::kQuestionPauseSeconds);
  Script().AnswerMsgBox(vbNo);
  BobSays(code + "$SURF");
  ASSERT_TRUE(PumpUntil([&] { return Sent(alice_, SvcPM) == 3; }));
  EXPECT_EQ(Script().Asked().size(), 2u);
}

// A refusal of the user's own request asks nothing: it neither uses up nor waits for the turn of
// its sender's questions.
TEST_F(PrivateMessages, ARefusalNoticeTakesNoQuestionTurn) {
  TheSettings().OptB = 0;
  const std::string code = std::string(WireSep);
  for (int round = 1; round <= 2; ++round) {
    q_->SurfAsked = {"bob"};
    Script().AnswerMsgBox(vbOK);
    BobSays(code + "$SNO");
    ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == static_cast<size_t>(round); }));
    EXPECT_EQ(Script().Asked().back().prompt, "Web surf was denied");
  }
  // Within what would be his pause, his own invitation is asked, not refused unseen.
  Script().AnswerMsgBox(vbNo);
  BobSays(code + "$SURF");
  ASSERT_TRUE(PumpUntil([&] { return Sent(alice_, SvcPM) == 1; }));
  ASSERT_EQ(Script().Asked().size(), 3u);
  EXPECT_EQ(Script().Asked()[2].prompt, "Request from bob to surf the Web with you, Accept?");
  EXPECT_EQ(CodesTo(service_->Received(alice_), "bob"), std::vector<std::string>{"$SNO"});
}

TEST_F(PrivateMessages, FileOffersAreRefusedWithAnAnswer) {
  TheSettings().OptB = 0;
  // All three transfer windows are busy.
  for (auto& holder : q_->FTWin) holder->Show();
  Script().AnswerMsgBox(vbYes);
  Script().AnswerMsgBox(vbOK);  // "Too many sessions going on."
  Inject("bob", std::string(WireSep) +
                    "$FILE.notes.txt\x02"
                    "12");
  ASSERT_TRUE(PumpUntil([&] { return Sent(alice_, SvcPM) == 1; }));
  EXPECT_EQ(Script().Asked().back().prompt, "Too many sessions going on.");
  EXPECT_EQ(service_->Received(alice_).back().body,
            "alice\x01"
            "bob\x01\xC0\x80$FNO");
}

TEST_F(PrivateMessages, BuddyStatusFollowsLogInAndRoomEntry) {
  CarolIsAlicesBuddy();
  TheSession().BuddyNames[0] = "Carol";
  PagerB()->Show();

  RawClient c;
  ASSERT_TRUE(c.Connect(service_->ChatPort()));
  c.Send(SvcLogin, "carol\x01" + service_->IssueCookie("carol"));
  ASSERT_TRUE(PumpUntil([&] { return Shows("Your buddy, carol, is now in chat."); }));
  EXPECT_EQ(TheSession().BuddyFlags[0], 2);
  EXPECT_EQ(PagerB()->Buddies.ItemIcon(0), 4082);
  EXPECT_TRUE(PagerB()->Buddies.ItemFontBold(0));
  EXPECT_NE(std::find(links_.begin(), links_.end(), "BC+carol"), links_.end());

  c.Send(SvcCommand, "logoff");
  ASSERT_TRUE(PumpUntil([&] { return Shows("Your buddy, carol, logged off of chat."); }));
  EXPECT_EQ(TheSession().BuddyFlags[0], 0);
  EXPECT_FALSE(PagerB()->Buddies.ItemFontBold(0));
}

// A buddy who was on line all along is announced once: the buddy list fetched again ("Refresh
// List"), after which the service reports everybody again, tells nothing new. Logging on again
// is news again.
TEST_F(PrivateMessages, ABuddyListRefreshRepeatsNoBuddyNotice) {
  CarolIsAlicesBuddy();
  TheSession().BuddyNames[0] = "carol";
  TheSession().LoginPass = "pw";
  TheSettings().AccountHost = "127.0.0.1:" + std::to_string(service_->WebPort());
  const std::string notice = "Your buddy, carol, is now in chat.";
  const auto reports = [&] { return std::count(links_.begin(), links_.end(), "BC+carol"); };

  RawClient c;
  ASSERT_TRUE(c.Connect(service_->ChatPort()));
  c.Send(SvcLogin, "carol\x01" + service_->IssueCookie("carol"));
  ASSERT_TRUE(PumpUntil([&] { return Shows(notice); }));
  ASSERT_EQ(reports(), 1);

  PagerB()->Show();
  ASSERT_TRUE(ChooseFrom([&] { ClickRow(PagerB()->Buddies, 0, Qt::RightButton); }, PagerB()->RFL));
  // The service's report after the fetch has been read when its link message has gone out.
  ASSERT_TRUE(PumpUntil([&] { return reports() == 2; }));
  EXPECT_EQ(CountShown(notice), 1);
  EXPECT_EQ(TheSession().BuddyFlags[0], 2) << "still known in chat";
  ASSERT_TRUE(PagerB().IfLoaded());
  EXPECT_TRUE(PagerB()->Buddies.ItemFontBold(0));

  q_->Show();
  Script().AnswerModal([&](Form& form) { Click(static_cast<LogonWindow&>(form).GO); });
  ASSERT_TRUE(Choose(q_->BLO));  // "Log Out...", then "Log On..."
  ASSERT_TRUE(PumpUntil([&] { return CountShown(notice) == 2; }));
}

TEST_F(PrivateMessages, MailEventAndGameNotices) {
  ASSERT_TRUE(loopback::SendMail(*service_, "alice", "3"));
  ASSERT_TRUE(PumpUntil([&] { return Shows("You have 3 new Yahoo! mail messages!  Check it: "); }));
  ASSERT_TRUE(loopback::SendEventQA(*service_, "alice", "1", "bob", "Is it live?"));
  ASSERT_TRUE(PumpUntil([&] { return Shows("(Question) > bob asked, \"Is it live?\""); }));
  ASSERT_TRUE(loopback::SendEventQA(*service_, "alice", "0", "star", "Yes."));
  ASSERT_TRUE(PumpUntil([&] { return Shows("(Star) > star says, \"Yes.\""); }));
  ASSERT_TRUE(loopback::SendGameMessage(*service_, "alice", "bob", std::string("bob won the game\0x", 18)));
  ASSERT_TRUE(PumpUntil([&] { return Shows("bob won the game"); }));
  EXPECT_FALSE(Shows("the gamex"));  // nothing after the byte 00
  EXPECT_NE(std::find(links_.begin(), links_.end(), "ML3"), links_.end());
}

}  // namespace
}  // namespace quilm::test
