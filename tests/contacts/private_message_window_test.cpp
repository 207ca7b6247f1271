#include "contacts/private_message_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QTimerEvent>
#include <filesystem>

#include "contacts/private_message_pool.h"
#include "core/clock.h"
#include "core/options.h"
#include "core/strings.h"
#include "platform/colors.h"
#include "tests/contacts/contacts_fixture.h"
#include "tests/support/keys.h"
#include "tests/support/twips_at.h"
#include "tests/support/user.h"

namespace quilm {
namespace {

using test::Script;

class PMWindow : public test::ContactsTest {
 protected:
  void TearDown() override {
    SetClockForTests({});
    ContactsTest::TearDown();
  }
  // A conversation window in slot 3 of a pool, as the dispatcher leaves it.
  PMEnWindow& Conversation(const std::string& partner) {
    PMEnWindow& w = *pool_.PMWin[3];
    w.Users.setText(partner);
    pool_.PMSlot[3] = 1;
    w.setTag("3");
    w.Show();
    return w;
  }
  PMPool pool_;
};

TEST_F(PMWindow, ClosingWritesItsSlotIntoTheCommandBox) {
  test::Click(Conversation("bob").Cncl);
  PMEn()->Show();
  test::Click(PMEn()->Cncl);
  test::PumpPosted();
  EXPECT_EQ(Calls("command"), (std::vector<std::string>{"xpm 3", "xpm-1"}));
}

TEST_F(PMWindow, SendRoads) {
  PMEnWindow& box = *PMEn();
  box.Show();
  box.LMH.setValue(1);
  box.Users.setText("bob smith");
  box.MSG.setText("hi");
  test::Click(box.GO);
  // Without two-way boxes the line goes through the command box, styled once there.
  EXPECT_EQ(Calls("command").back(), "*/tell bob+smith hi");
  EXPECT_EQ(TheSession().PMHistory, (std::vector<std::string>{"bob smith"}));
  EXPECT_EQ(box.Users.ListCount(), 1);
  EXPECT_EQ(box.MSG.Text(), "");

  TheSettings().OptB |= 0x80;
  box.UCL.setValue(0);
  box.MSG.setText("hello");
  test::Click(box.GO);
  ASSERT_EQ(Calls("send").size(), 1u);
  EXPECT_EQ(Calls("send")[0], "E me\x01" + std::string("bob+smith\x01hello"));
  EXPECT_NE(box.TXT.Text().find("You, \"hello\""), std::string::npos);

  // A closed connection: the window says so and the text stays for a later try.
  link_.chatOpen = false;
  box.MSG.setText("later");
  test::Click(box.GO);
  EXPECT_EQ(Calls("send").size(), 1u);
  EXPECT_EQ(box.MSG.Text(), "later");
  EXPECT_NE(box.TXT.Text().find("Not connected"), std::string::npos);
  EXPECT_EQ(box.TXT.Text().find("You, \"later\""), std::string::npos);
}

TEST_F(PMWindow, LocalCommandsAndLeaveMeHere) {
  PMEnWindow& w = Conversation("bob");
  w.ShowIncoming("old line\r\n");
  w.LMH.setValue(1);
  w.MSG.setText("/CLS");
  test::Click(w.GO);
  EXPECT_EQ(w.TXT.Text(), "");
  EXPECT_TRUE(TheSession().PMHistory.empty());
  EXPECT_TRUE(Calls("command").empty());
  // Without "Leave me here!" a Send closes the window, which frees its slot.
  w.LMH.setValue(0);
  w.MSG.setText("hi");
  test::Click(w.GO);
  test::PumpPosted();
  EXPECT_EQ(Calls("command"), (std::vector<std::string>{"*/tell bob hi", "xpm 3"}));
}

TEST_F(PMWindow, TypingNotices) {
  // The clock stands still: the second key comes within the five seconds however slow the machine.
  SetClockForTests([] { return 1000.0; });
  PMEnWindow& w = Conversation("bob");
  w.STN.setValue(1);
  w.MSG.setText("h");
  w.MSG.setText("he");  // within five seconds: nothing more
  w.MSG.setText("");
  ASSERT_EQ(Calls("send").size(), 2u);
  EXPECT_EQ(Calls("send")[0], "E " + std::string(1, '\0') + "me\x01" + "bob\x01\xC0\x80 \xC0\x80T1");
  EXPECT_EQ(Calls("send")[1].substr(Calls("send")[1].size() - 2), "T0");
  EXPECT_EQ(Calls("wait").size(), 2u);
  // The send box never tells.
  PMEnWindow& box = *PMEn();
  box.STN.setValue(1);
  box.Users.setText("bob");
  box.MSG.setText("x");
  EXPECT_EQ(Calls("send").size(), 2u);
}

TEST_F(PMWindow, TypingLabel) {
  PMEnWindow& w = Conversation("bob");
  w.ShowTyping(true);
  EXPECT_EQ(w.LBL[2].Caption(), kUserIsTyping);
  EXPECT_TRUE(w.Tmr.Enabled());
  EXPECT_EQ(w.Tmr.Interval(), 7000);
  {
    // Seven seconds later: the window's running timer of that interval gets its tick from the
    // toolkit now, as the clock would bring it.
    QTimer* typing = nullptr;
    for (QTimer* t : w.Widget()->findChildren<QTimer*>())
      if (t->isActive() && t->interval() == 7000) typing = t;
    ASSERT_NE(typing, nullptr);
    QTimerEvent tick(typing->timerId());
    QCoreApplication::sendEvent(typing, &tick);
  }
  EXPECT_EQ(w.LBL[2].Caption(), "");
  EXPECT_FALSE(w.Tmr.Enabled());
  w.ShowTyping(true);
  w.ShowIncoming("bob, \"hi\"\r\n");  // the message itself clears it
  EXPECT_EQ(w.LBL[2].Caption(), "");
  EXPECT_FALSE(w.Tmr.Enabled());
  w.ShowTyping(true);
  w.ShowTyping(false);
  EXPECT_EQ(w.LBL[2].Caption(), "");
}

TEST_F(PMWindow, TargetListButtons) {
  TheSession().PMHistory = {"ann", "bob", "cy"};
  PMEnWindow& w = Conversation("zed");
  ASSERT_EQ(w.Users.ListCount(), 3);
  // The copy is sorted differently from the history: "Remove" goes by name.
  w.Users.RemoveItem(0);
  w.Users.AddItem("ann");
  w.Users.setListIndex(0);  // "bob"
  test::Click(w.Rmv);
  EXPECT_EQ(TheSession().PMHistory, (std::vector<std::string>{"ann", "cy"}));
  w.Users.setListIndex(-1);
  test::Click(w.Rmv);  // nothing selected: nothing changes
  EXPECT_EQ(TheSession().PMHistory.size(), 2u);
  test::Click(w.Clr);
  EXPECT_TRUE(TheSession().PMHistory.empty());
  EXPECT_EQ(w.Users.ListCount(), 0);
  w.Users.setText("dee");
  EXPECT_EQ(w.Caption(), std::string(kPMBaseCaption) + " - dee");
  w.Users.setText(" ");
  EXPECT_EQ(w.Caption(), kPMBaseCaption);
}

TEST_F(PMWindow, SavingTheTranscript) {
  PMEnWindow& w = Conversation("bob");
  w.ShowIncoming("a line\r\n");
  const std::string dir = std::string(std::getenv("HOME")) + "/";
  Script().AnswerMsgBox(vbYes);
  Script().AnswerFile(dir + "notes");
  test::ChooseFrom(w.TXT, w.TST);
  EXPECT_TRUE(std::filesystem::exists(dir + "notes.RTF"));
  Script().AnswerMsgBox(vbCancel);
  test::ChooseFrom(w.TXT, w.TST);
  Script().AnswerMsgBox(vbNo);
  Script().AnswerFile("");
  test::ChooseFrom(w.TXT, w.TST);
  EXPECT_FALSE(std::filesystem::exists(dir + "QuilmPM.TXT"));
}

TEST_F(PMWindow, PoolDeliveryAndPicker) {
  TheSettings().OptD = 0;
  ASSERT_TRUE(pool_.Deliver("ann", "ann, \"1\"\r\n"));
  ASSERT_TRUE(pool_.Deliver("bob", "bob, \"2\"\r\n"));
  EXPECT_EQ(pool_.PMWin[0]->Users.Text(), "ann");
  EXPECT_EQ(pool_.PMWin[0]->Tag(), "0");
  EXPECT_EQ(pool_.PMWin[1]->Tag(), "1");
  EXPECT_TRUE(pool_.PMWin[1]->Visible());
  ASSERT_TRUE(pool_.Deliver("BOB", "bob, \"3\"\r\n"));  // the existing window, any case
  EXPECT_NE(pool_.PMWin[1]->TXT.Text().find("3"), std::string::npos);
  pool_.Typing("ann", true);
  EXPECT_EQ(pool_.PMWin[0]->LBL[2].Caption(), kUserIsTyping);
  pool_.Typing("nobody", true);  // no window: nothing

  // Slot 0 closes; the next new partner takes it, bob keeps slot 1.
  pool_.PMWin[0]->setWindowState(vbNormal);  // the user restores it from the task bar
  test::Click(pool_.PMWin[0]->Cncl);
  pool_.Free(0);
  test::PumpPosted();
  ASSERT_TRUE(pool_.Deliver("cy", "cy\r\n"));
  EXPECT_EQ(pool_.PMWin[0]->Users.Text(), "cy");
  for (int i = 2; i < 10; ++i) ASSERT_TRUE(pool_.Deliver("u" + std::to_string(i), "x\r\n"));
  EXPECT_FALSE(pool_.Deliver("eleventh", "x\r\n"));  // ten busy: the main transcript shows it

  // "PM User" never marks a slot; with all ten talking to others it does nothing.
  pool_.PickFor("zed");
  for (int i = 0; i < 10; ++i) EXPECT_NE(pool_.PMWin[static_cast<size_t>(i)]->Users.Text(), "zed");
  pool_.PickFor("bob");
  EXPECT_EQ(pool_.PMWin[1]->Users.Text(), "bob");
  pool_.UnloadAll();
}

// An arriving message leaves the caret in the compose box, whether the window takes the focus at
// once or opens minimized and is restored later: what the user types is the reply, and Enter
// sends it to the partner.
TEST_F(PMWindow, TheCaretWaitsInTheComposeBoxOfAnArrivingConversation) {
  TheSettings().OptB |= 0x80;  // two-way windows send from the window itself
  for (const long optD : {optD::kPmTakesFocus, 0L}) {
    SCOPED_TRACE(optD);
    TheSettings().OptD = optD;
    PMPool pool;
    ASSERT_TRUE(pool.Deliver("friend", "friend, \"are you there?\"\r\n"));
    PMEnWindow& w = *pool.PMWin[0];
    w.LMH.setValue(1);
    w.UCL.setValue(0);
    if (optD == 0) {
      ASSERT_EQ(w.WindowState(), vbMinimized);
      w.setWindowState(vbNormal);  // the user restores it from the task bar
      w.Widget()->activateWindow();
    }
    ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == w.Widget(); }));
    EXPECT_EQ(QApplication::focusWidget(), w.MSG.Widget());
    test::TypeKeys("yes I am");
    test::PressEnter();
    EXPECT_EQ(w.Users.Text(), "friend");
    ASSERT_FALSE(Calls("send").empty());
    EXPECT_EQ(Calls("send").back(), "E me\x01" + std::string("friend\x01yes I am"));
    pool.UnloadAll();
    test::PumpPosted();
    link_.calls.clear();
  }
}

// The conversation is read, selected and copied, never typed into: keys typed after a click into
// it change nothing of it.
TEST_F(PMWindow, TheConversationTakesNoTyping) {
  PMPool pool;
  ASSERT_TRUE(pool.Deliver("friend", "friend, \"are you there?\"\r\n"));
  PMEnWindow& w = *pool.PMWin[0];
  w.setWindowState(vbNormal);
  w.Widget()->activateWindow();
  ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == w.Widget(); }));
  const std::string before = w.TXT.Text();
  ASSERT_NE(before.find("are you there?"), std::string::npos);
  ASSERT_TRUE(test::Click(w.TXT));
  ASSERT_TRUE(test::PumpUntil([&] { return w.TXT.HasFocus(); }));
  test::TypeKeys("typed here");
  test::PressKey(Qt::Key_Backspace);
  test::PressKey(Qt::Key_A, Qt::ControlModifier);
  test::PressKey(Qt::Key_Delete);
  EXPECT_EQ(w.TXT.Text(), before);
  pool.UnloadAll();
  test::PumpPosted();
}

// "PM User" for a partner whose window waits minimized brings it back on screen.
TEST_F(PMWindow, PMUserRestoresAMinimizedConversation) {
  TheSettings().OptD = 0;
  ASSERT_TRUE(pool_.Deliver("friend", "friend, \"hi\"\r\n"));
  PMEnWindow& w = *pool_.PMWin[0];
  ASSERT_EQ(w.WindowState(), vbMinimized);
  pool_.PickFor("friend");
  EXPECT_EQ(w.WindowState(), vbNormal);
  ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == w.Widget(); }));
  EXPECT_EQ(QApplication::focusWidget(), w.MSG.Widget());
  pool_.UnloadAll();
}

// "PM User" for a partner who already has a window brings that one up, also with a lower slot
// free; a new partner gets the lowest free slot.
TEST_F(PMWindow, PMUserFindsThePartnersWindowFirst) {
  TheSettings().OptD = 0;
  Conversation("bob");
  pool_.PickFor("BOB");
  EXPECT_TRUE(pool_.PMWin[3]->Visible());
  for (int i = 0; i < 3; ++i) {
    const PMEnWindow* w = pool_.PMWin[static_cast<size_t>(i)].IfLoaded();
    EXPECT_TRUE(w == nullptr || !w->Visible()) << i;
  }
  pool_.PickFor("ann");
  EXPECT_EQ(pool_.PMWin[0]->Users.Text(), "ann");
  EXPECT_EQ(pool_.PMWin[3]->Users.Text(), "BOB");  // as the first pick left it
  pool_.UnloadAll();
}

// A right click on the partner's name offers the user menu, on a link the main window's link
// menu, elsewhere the transcript's own menu.
TEST_F(PMWindow, RightClickOffersTheMenuOfWhatIsUnderIt) {
  PMEnWindow& w = Conversation("Bob");
  w.Show();
  w.TXT.setText("bob, \"see http://x.example/ now\"\r\n");
  struct Case {
    int position;
    const char* offered;
    const char* user;  // the word under the pointer
  };
  const Case cases[] = {{1, "command UOM", "bob"},
                        {12, "link menu", "http://x.example/"},
                        {7, "text menu", "see"},
                        {30, "text menu", "now"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    link_.calls.clear();
    const Menu* popped = nullptr;
    Script().AnswerPopup([&](Menu& menu) { popped = &menu; });
    const auto [x, y] = test::TwipsInside(w.TXT, c.position);
    test::MoveTo(w.TXT, x, y);
    test::ClickAt(w.TXT, x, y, Qt::RightButton);
    std::vector<std::string> offered;
    for (const std::string& call : link_.calls)
      if (call == "command UOM" || call == "link menu") offered.push_back(call);
    if (popped == &w.TOM) offered.emplace_back("text menu");
    EXPECT_EQ(offered, std::vector<std::string>{c.offered});
    EXPECT_EQ(TheSession().CurUser, c.user);
    if (popped == nullptr) Script().Reset();
  }
}

// Every window of the pool, like the send box, takes the chat's back colour and the list font
// when it loads.
TEST_F(PMWindow, PooledWindowsTakeTheChatColourAndTheListFont) {
  Settings& set = TheSettings();
  set.ChatBackColor = 0x336699;
  set.ListFontName = "Liberation Serif";
  set.ListFontSize = 11;
  for (const long optC : {0L, 0x1L}) {
    set.OptC = optC;
    const long back = optC != 0 ? vbWindowBackground : 0x336699;
    for (const size_t slot : {size_t{0}, size_t{9}}) {
      SCOPED_TRACE(slot);
      PMEnWindow& w = *pool_.PMWin[slot];
      EXPECT_EQ(w.TXT.BackColor(), back);
      EXPECT_EQ(w.MSG.BackColor(), back);
      EXPECT_EQ(w.Users.FontName(), "Liberation Serif");
      EXPECT_DOUBLE_EQ(w.Users.FontSize(), 11.0);
      pool_.PMWin[slot].Unload();
    }
  }
}

TEST_F(PMWindow, PMUserPicksTheLowestFreeWindow) {
  pool_.PickFor("ann");
  EXPECT_EQ(pool_.PMWin[0]->Users.Text(), "ann");
  EXPECT_EQ(pool_.PMSlot[0], 0);
  // A second pick before any message leaves ann's window alone: it is on screen for her.
  pool_.PickFor("bob");
  EXPECT_EQ(pool_.PMWin[0]->Users.Text(), "ann");
  EXPECT_EQ(pool_.PMWin[1]->Users.Text(), "bob");
  EXPECT_TRUE(pool_.PMWin[0]->Visible());
  // Once ann's window is closed, its slot is free again.
  test::Click(pool_.PMWin[0]->Cncl);
  test::PumpPosted();
  pool_.PickFor("");
  EXPECT_EQ(pool_.PMWin[0]->Users.Text(), "");
  pool_.UnloadAll();
}

TEST_F(PMWindow, CheckBoxCaptionsAreShownWhole) {
  // Both kinds of window: the send box and a conversation window with text to read.
  PMEnWindow& chat = Conversation("bob");
  chat.ShowIncoming("hello\r\n");
  for (PMEnWindow* w : {&*PMEn(), &chat}) {
    w->Show();
    ASSERT_TRUE(test::ResizeWindow(*w, w->Widget()->width(), w->Widget()->height()));
    const QRect send = w->GO.Widget()->geometry();
    for (CheckBox* box : {&w->STN, &w->LMH, &w->UCL, &w->AOT}) {
      const QWidget& q = *box->Widget();
      SCOPED_TRACE(box->Caption());
      EXPECT_GE(q.width(), q.sizeHint().width());
      EXPECT_LE(q.geometry().right(), q.parentWidget()->width());
      EXPECT_FALSE(q.geometry().intersects(send));
    }
  }
}

TEST_F(PMWindow, AMessageWithoutARecipientIsKept) {
  PMEnWindow& box = *PMEn();
  box.Show();
  box.LMH.setValue(0);
  for (const char* target : {"", "   "}) {
    box.Users.setText(target);
    box.MSG.setText("hello there");
    test::Click(box.GO);
    EXPECT_NE(PMEn().IfLoaded(), nullptr);
    EXPECT_EQ(box.MSG.Text(), "hello there");
  }
  EXPECT_TRUE(Calls("command").empty());
  // Once a name is given the kept message goes out, and the window closes as usual.
  box.Users.setText("bob");
  test::Click(box.GO);
  test::PumpPosted();
  EXPECT_EQ(Calls("command"), (std::vector<std::string>{"*/tell bob hello there", "xpm-1"}));
}

// A name typed, Tab, then the message: the message lands in the message box, and its spaces
// press no button on the way (a space on "Clear" would empty the list of names).
TEST_F(PMWindow, TabGoesFromTheNameToTheMessage) {
  TheSession().PMHistory = {"ann"};
  PMEnWindow& box = *PMEn();
  box.Show();
  box.Widget()->activateWindow();
  ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == box.Widget(); }));
  ASSERT_TRUE(test::Click(box.Users));
  ASSERT_TRUE(test::PumpUntil([&] { return box.Users.HasFocus(); }));
  test::TypeKeys("bob");
  test::PressKey(Qt::Key_Tab);
  test::TypeKeys("hi there");
  EXPECT_EQ(box.Users.Text(), "bob");
  EXPECT_EQ(box.MSG.Text(), "hi there");
  EXPECT_EQ(TheSession().PMHistory, std::vector<std::string>{"ann"});
  EXPECT_EQ(box.Users.ListCount(), 1);
}

TEST_F(PMWindow, ASendersNameReachesTheCommandBoxOnlyWithoutControlBytes) {
  // The name comes from the packet into the window's name box; every road from there into the
  // command box or into an outgoing packet goes through the one door.
  const auto roads = [](PMEnWindow& w) {
    if (w.WindowState() == vbMinimized) w.setWindowState(vbNormal);  // restored from the task bar
    w.LMH.setValue(1);
    w.STN.setValue(0);
    w.UCL.setValue(0);
    test::ChooseFrom(w.MSG, w.PYU);                  // "Post Quilm URL"
    test::ChooseFrom(w.Ign, w.mIg, Qt::LeftButton);  // "Ignore user"
    test::ChooseFrom(w.Ign, w.SFl, Qt::LeftButton);  // "Send File..."
    w.MSG.setText("hi");
    test::Click(w.GO);  // Send, without two-way windows
    TheSettings().OptB |= 0x80;
    w.MSG.setText("hi");
    test::Click(w.GO);  // Send, with two-way windows: the packet itself
    TheSettings().OptB &= ~0x80L;
    w.STN.setValue(1);
    w.MSG.setText("hi!");  // a typing notice to the partner
  };
  for (const std::string sender : {"bob\r\nquit", "bob\x01/quit", "bob\x7F"}) {
    SCOPED_TRACE(sender);
    PMPool pool;
    ASSERT_TRUE(pool.Deliver(sender, "hello\r\n"));
    PMEnWindow& w = *pool.PMWin[0];
    ASSERT_NE(w.Users.Text().find("bob"), std::string::npos);
    roads(w);
    EXPECT_TRUE(Calls("command").empty());
    EXPECT_TRUE(Calls("send").empty());
    EXPECT_EQ(w.TXT.Text().find("You, "), std::string::npos);  // nothing echoed as sent
    EXPECT_EQ(w.MSG.Text(), "hi!");
    EXPECT_EQ(link_.status, std::string(kRefusedReceivedValue));
    pool.UnloadAll();
    link_.calls.clear();
  }
  PMPool pool;
  ASSERT_TRUE(pool.Deliver("bob smith", "hello\r\n"));
  roads(*pool.PMWin[0]);
  const std::vector<std::string> commands = Calls("command");
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].rfind("*\x01/tell bob+smith \x1B[32m", 0), 0u);
  EXPECT_EQ(commands[1], "*/ignore add bob smith");
  EXPECT_EQ(commands[2], "SFLbob smith");
  EXPECT_EQ(commands[3], "*\x01/tell bob+smith hi");
  const std::vector<std::string> sent = Calls("send");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], "E me\x01" + std::string("bob+smith\x01hi"));
  EXPECT_NE(sent[1].find("bob+smith\x01\xC0\x80 \xC0\x80T1"), std::string::npos);
  pool.UnloadAll();
}

}  // namespace
}  // namespace quilm
