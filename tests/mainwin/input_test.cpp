// Typed lines, from the input line to the loopback service: styling, emotions, the 512 limit,
// the client tag block, "/" lines, the input line's own commands, "BCK" while away, and a
// conversation with a second client.
#include <QAction>
#include <QApplication>
#include <QTest>
#include <functional>
#include <utility>

#include "markup/tags.h"
#include "protocol/packet.h"
#include "tests/mainwin/room_fixture.h"

namespace quilm::test {
namespace {

class InputTest : public RoomTest {
 protected:
  std::string Block() const { return q_->OwnTagBlock().substr(1); }  // as it goes on the wire
  // Waits until `n` packets of the service have arrived and returns the last body.
  std::string Nth(uint8_t service, size_t n) {
    EXPECT_TRUE(PumpUntil([&] { return SentBodies(service).size() >= n; }));
    const auto bodies = SentBodies(service);
    return bodies.size() >= n ? bodies[n - 1] : std::string();
  }
};

TEST_F(InputTest, ATypedLineGoesOutStyledWithTheTagBlockAndComesBack) {
  TheSettings().AvatarTag = "me";
  const std::string code =
      AvatarCaption(TheSettings().AvatarIdx).substr(AvatarCaption(TheSettings().AvatarIdx).rfind(',') + 1);
  EXPECT_EQ(Block(), "\xC0\x80\x1B[<ME>m\x1B[#" + UCase(code) + "m");
  q_->Bold.setValue(1);
  Type("hello world");
  EXPECT_EQ(q_->IPt.Text(), "");
  EXPECT_FALSE(q_->Say[0].Enabled());
  EXPECT_EQ(q_->IPtL.List(0), "hello world");
  const std::string body = Nth(SvcTalk, 1);
  EXPECT_EQ(body.substr(0, 6), "Lobby\x01");
  EXPECT_NE(body.find("\x1B[1m"), std::string::npos);
  EXPECT_EQ(body.substr(body.size() - Block().size()), Block());
  // The service echoes the line; it shows as the user's own, in bold.
  ASSERT_TRUE(PumpUntil([&] { return Shows("You say, \"hello world\""); }));
  EXPECT_EQ(BoldOf("hello world"), true);

  // A line with a sound tag goes without the outgoing style; tags are still converted.
  Type("<b>ring</b> <sound=bell>(bell)");
  const std::string plain = Nth(SvcTalk, 2);
  EXPECT_EQ(plain.find("\x1B[1m"), 6u);  // only the typed <b>, nothing in front of it
  EXPECT_EQ(plain.find("<b>"), std::string::npos);
}

TEST_F(InputTest, EmotionsBuiltInAndCustom) {
  Enter("Bob");
  Type("/smile");
  EXPECT_EQ(Nth(SvcEmotion, 1), "Lobby\x01smile");  // no tag block for emotions
  Type("/SMILE bob");
  EXPECT_EQ(Nth(SvcEmote, 1),
            "Lobby\x01\x1B[36m\x1B[x1m\x1B[*mSMILEs at \x1B[38m\x1B[1m\x1B[%mBob" + Block());

  WriteFile(dir_ / "Emotions.dat", "%START%\r\nwave]waves %S[his/her] hand|:waves at %N\r\n");
  q_->IntEmotion();
  ASSERT_EQ(q_->CEmo.ListCount(), 1);
  TheSettings().OptA = 0x2000 | 0x1000;  // custom emotions, female
  Type("/wave bob");
  EXPECT_EQ(
      Nth(SvcEmote, 2),
      "Lobby\x01\x1B[*m\x1B[36m\x1B[x1mwaves at \x1B[%m\x1B[38m\x1B[1mBob\x1B[*m\x1B[36m\x1B[x1m" + Block());
  Type("/wave");
  EXPECT_EQ(Nth(SvcTalk, 1), "Lobby\x01waves her hand" + Block());
  // A built-in verb is not an emotion while custom emotions are chosen: it goes to the server.
  Type("/smile");
  EXPECT_EQ(Nth(SvcCommand, 1), "smile");
  // No file: a message, and custom emotions are switched off.
  std::filesystem::remove(dir_ / "Emotions.dat");
  Script().AnswerMsgBox(vbOK);
  q_->IntEmotion();
  EXPECT_EQ(TheSettings().OptA & 0x2000, 0x2000);  // the list kept its entry
  q_->CEmo.Clear();
  Script().AnswerMsgBox(vbOK);
  q_->IntEmotion();
  EXPECT_EQ(TheSettings().OptA & 0x2000, 0);
}

TEST_F(InputTest, LinesAreCutAt512AndLongEmotesLoseTheTagBlock) {
  Type(std::string(600, 'a'));
  EXPECT_EQ(Nth(SvcTalk, 1), "Lobby\x01" + std::string(509, 'a') + "..." + Block());
  // The cut is not made without a word: the status line says so, until a whole line goes out.
  EXPECT_EQ(q_->ST.Caption(), kLineShortened);
  // Room prefix and text of 506 characters: with the block the emote would pass 512.
  Type("/me " + std::string(500, 'b'));
  EXPECT_EQ(Nth(SvcEmote, 1), "Lobby\x01" + std::string(500, 'b'));
  Type("/me " + std::string(400, 'c'));
  EXPECT_EQ(Nth(SvcEmote, 2), "Lobby\x01" + std::string(400, 'c') + Block());
  EXPECT_EQ(q_->ST.Caption(), "");
  // The %-tags are expanded after the cut, when the option asks for it.
  TheSettings().OptC = 0x4000;
  Type("%R has %c");
  EXPECT_EQ(Nth(SvcTalk, 2), "Lobby\x01Lobby has 1" + Block());
}

TEST_F(InputTest, SlashLinesGoToTheServerAsCommands) {
  Type("/join Den");
  ASSERT_FALSE(links_.empty());
  EXPECT_EQ(links_.back(), "CCjoin Den");  // told at once, before the packet goes
  EXPECT_EQ(Nth(SvcCommand, 1), "join Den");
  ASSERT_TRUE(PumpUntil([&] { return Shows("Welcome to Den!"); }));
  EXPECT_EQ(TheSession().RoomName, "Den");
  // Later lines of one input are always commands; blank ones are skipped. Each waits for the
  // one before to be sent, which on a working connection ends when the bytes are out, never at
  // the wait's limit.
  q_->ProcInput("hi\r\n\r\njoin Lobby");
  EXPECT_EQ(q_->AckWaitsAtLimit, 0);
  EXPECT_EQ(Nth(SvcTalk, 1), "Den\x01hi" + Block());
  EXPECT_EQ(Nth(SvcCommand, 2), "join Lobby");
  // The "Ask" button of an event's room asks the event's guests; ":" makes an emote;
  // "/echo" only shows.
  q_->Say[1].setVisible(true);  // as an event's room shows it
  ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_End));
  TypeKeys("why?");
  Click(q_->Say[1]);
  EXPECT_EQ(Nth(SvcCommand, 3), "ask why?");
  Type(":jumps");
  EXPECT_EQ(Nth(SvcEmote, 1), "Lobby\x01jumps" + Block());
  Type("/echo just here");
  EXPECT_TRUE(Shows("just here"));
  Type("/ignore");  // nothing to act on: an empty talk line
  EXPECT_EQ(Nth(SvcTalk, 2), "Lobby\x01" + Block());
  Flush(id_);
  EXPECT_EQ(SentBodies(SvcCommand).size(), 3u);
}

TEST_F(InputTest, TheInputLinesOwnCommands) {
  struct Case {
    std::string line;
    std::function<bool()> flag;
    bool switches;
  };
  const std::vector<Case> cases = {
      {"/ccnv", [] { return TheSession().Utf8Off; }, true},
      {"  /CCNV", [] { return TheSession().Utf8Off; }, true},
      {"/ccnv x", [] { return TheSession().Utf8Off; }, false},
      {kRumorViewWord, [&] { return q_->RumorView; }, true},
      {std::string(kRumorViewWord) + " on", [&] { return q_->RumorView; }, true},
      {kSigIconsWord, [&] { return q_->SigIcons; }, true},
  };
  Enter("bob");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const bool before = c.flag();
    Type(c.line);
    EXPECT_EQ(c.flag() != before, c.switches);
  }
  // The signature switch marks every other user at once.
  EXPECT_EQ(Icon("bob"), Status(15));
  // Each line still went on to the server; the history keeps at most 20, newest first.
  EXPECT_EQ(Nth(SvcCommand, 5), Mid(kSigIconsWord, 2));
  EXPECT_EQ(Nth(SvcTalk, 1).substr(0, 13), "Lobby\x01  /CCNV");  // not a command after blanks
  for (int i = 0; i < 25; ++i) q_->IPtL.AddItem("old", q_->IPtL.ListCount());
  Type("   ");  // blank: neither kept nor sent
  EXPECT_EQ(q_->IPtL.List(0), kSigIconsWord);
  Type("newest");
  EXPECT_LE(q_->IPtL.ListCount(), 31);
  EXPECT_EQ(q_->IPtL.List(0), "newest");

  // "/setava" takes a library name; an unknown one changes nothing.
  Type(std::string("/setava ") + AvatarCaption(2).substr(AvatarCaption(2).rfind(',') + 1));
  EXPECT_EQ(TheSettings().AvatarIdx, 2);
  EXPECT_EQ(q_->Users.ItemIcon(0), 2);
  Type("/setava nosuchthing");
  EXPECT_EQ(TheSettings().AvatarIdx, 2);
}

TEST_F(InputTest, LogOutDoesNotReconnect) {
  bool logon = false;
  Script().AnswerModal([&](Form& form) {
    logon = true;
    Click(static_cast<LogonWindow&>(form).Qt);
  });
  Type("/logout");
  EXPECT_EQ(TheSession().ReconnLeft, 0);
  ASSERT_TRUE(PumpUntil([&] { return logon; }));
  EXPECT_EQ(q_->CS.State(), TcpSocket::sckClosed);
  EXPECT_EQ(CountShown("You have disconnected."), 1);
}

TEST_F(InputTest, ALineSentWhileAwayMakesTheUserAvailable) {
  q_->Show();
  Choose(q_->AWY[1]);
  EXPECT_EQ(Nth(SvcAway, 1),
            "Lobby\xC0\x80"
            "1\xC0\x80");
  Type("I'm back");
  Nth(SvcTalk, 1);
  EXPECT_TRUE(q_->AWY[0].Checked());
  EXPECT_EQ(q_->CMD.Text(), "?");
  EXPECT_EQ(Nth(SvcAway, 2),
            "Lobby\xC0\x80"
            "0\xC0\x80");
  // With the connection closed nothing is sent, and the user stays away.
  Choose(q_->AWY[2]);
  Nth(SvcAway, 3);
  Script().AnswerModal([](Form& form) { Click(static_cast<LogonWindow&>(form).Qt); });
  TheSession().ReconnLeft = 0;
  q_->CS_Close();
  Type("anyone?");
  EXPECT_TRUE(q_->AWY[0].Checked());  // closing the connection made the user available
  // The service has read everything the connection carried once it has seen it end.
  ASSERT_TRUE(PumpUntil([&] { return !service_->IsOpen(id_); }));
  EXPECT_EQ(SentBodies(SvcTalk).size(), 1u);
}

TEST_F(InputTest, TwoClientsSeeEachOthersStyledLines) {
  // The second client is bob on his own connection, speaking the protocol with the client's rules.
  TcpSocket bob;
  std::string bobIn;
  bob.onDataArrival = [&](long) {
    std::string data;
    bob.GetData(data);
    bobIn += data;
  };
  bob.onConnect = [&] {
    bob.SendData(SendPktBytes(LoginBody("bob", service_->IssueCookie("bob")), Chr(SvcLogin), false));
  };
  bob.Connect("127.0.0.1", service_->ChatPort());
  ASSERT_TRUE(PumpUntil([&] { return service_->FindClient("bob") != 0; }));
  bob.SendData(SendPktBytes("Lobby", Chr(SvcJoin), false));
  ASSERT_TRUE(PumpUntil([&] { return Shows("bob enters."); }));

  q_->Italic.setValue(1);
  Type("hi <red>bob");
  ASSERT_TRUE(PumpUntil([&] { return bobIn.find("hi ") != std::string::npos; }));
  ASSERT_TRUE(PumpUntil([&] { return bobIn.find("\x1B[#", bobIn.find("hi ")) != std::string::npos; }));
  EXPECT_NE(bobIn.find("\x1B[2m"), std::string::npos);   // italic
  EXPECT_NE(bobIn.find("\x1B[38m"), std::string::npos);  // red

  const std::string styled = "Lobby\x01\x1B[1mbold\x1B[x1m plain";
  bob.SendData(SendPktBytes(styled + std::string("\0\xC0\x80\x1B[#0m", 7), Chr(SvcTalk), false));
  ASSERT_TRUE(PumpUntil([&] { return Shows("bob says, \"bold plain\""); }));
  EXPECT_EQ(BoldOf("bold"), true);
  EXPECT_EQ(BoldOf(" plain"), false);
  bob.Close();
}

// The caret lives in the input line: every shortcut the menus show works from there, and the
// half-typed line stays as it was (Ctrl+U shows the recent users instead of erasing the line).
TEST_F(InputTest, EveryMenuShortcutWorksFromTheInputLine) {
  q_->Show();
  q_->Widget()->activateWindow();
  q_->IPt.SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == q_->IPt.Widget(); }));
  Menu* const items[] = {&q_->FSV, &q_->BST, &q_->CCR, &q_->CPg, &q_->CGs, &q_->CCrm,
                         &q_->CPR, &q_->UIU, &q_->BCF, &q_->CO,  &q_->UBA};
  // Every item with a shortcut is in the table.
  int withShortcut = 0;
  for (const QAction* action : q_->Widget()->actions()) withShortcut += action->shortcut().isEmpty() ? 0 : 1;
  EXPECT_EQ(withShortcut, static_cast<int>(std::size(items)));
  for (Menu* item : items) {
    const QKeySequence keys = item->Action()->shortcut();
    SCOPED_TRACE(keys.toString().toStdString());
    ASSERT_FALSE(keys.isEmpty());
    int clicks = 0;
    const std::function<void()> handler = std::exchange(item->onClick, [&] { ++clicks; });
    q_->IPt.setText("half typed");
    QTest::keyClick(q_->IPt.Widget(), keys[0].key(), keys[0].keyboardModifiers());
    item->onClick = handler;
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(q_->IPt.Text(), "half typed");
  }
}

}  // namespace
}  // namespace quilm::test
