// The main window as a user works in it: its layout and splitter bars, the availability menu,
// the transcript's pause states, the input line's history, name completion and talk keys.
#include "editor/colour_blender.h"
#include "platform/services/voice_chat.h"
#include "tests/mainwin/room_fixture.h"
#include "tests/support/activation.h"

namespace quilm::test {
namespace {

class MainWindowTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    TheVoiceChat().ClearCalls();
    q_->Move(0, 0, 900 * 15, 650 * 15);
    q_->Show();
    ResizeWindow(*q_, 900, 650);
  }
  static int Px(int twips) { return twips / 15; }
  int ClientWidth() const { return static_cast<int>(q_->ScaleWidth()) / 15; }
  int ClientHeight() const { return static_cast<int>(q_->ScaleHeight()) / 15; }
  // A key going down (or coming up) in the box, as the keyboard sends it to the focused box.
  static void Key(Control& box, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool up = false) {
    if (up)
      KeyUpIn(box, key, mods);
    else
      KeyDownIn(box, key, mods);
  }
  // A key pressed and let go.
  static void Press(Control& box, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    KeyDownIn(box, key, mods);
    KeyUpIn(box, key, mods);
  }
};

TEST_F(MainWindowTest, TheLayoutFollowsTheWindowAndTheSplitterBars) {
  const int w = ClientWidth(), h = ClientHeight();
  EXPECT_EQ(Px(q_->TXT.Left()), 5);
  EXPECT_EQ(Px(q_->TXT.Width()), w - 71 - 175 - 20);
  EXPECT_EQ(Px(q_->Users.Left()), w - 175 - 5);
  EXPECT_EQ(Px(q_->Tool.Top() + q_->Tool.Height()), h - 5);
  EXPECT_EQ(Px(q_->URLs.Top() + q_->URLs.Height()), Px(q_->TXT.Top() + q_->TXT.Height()));
  EXPECT_TRUE(q_->Emote.Visible());
  EXPECT_FALSE(q_->CEmo.Visible());

  // Bar 0 dragged 40 pixels left (600 twips) and dropped: the transcript ends there.
  const int barLeft = Px(q_->RsZ[0].Left());
  PressAt(q_->RsZ[0], 30, 30);
  EXPECT_EQ(q_->RsZ[0].BackStyle(), 1);  // black while dragged
  MoveTo(q_->RsZ[0], 30 - 600, 30);
  ReleaseAt(q_->RsZ[0], 30 - 600, 30);
  EXPECT_EQ(q_->Free.emoteWidth, 71 + 40);
  EXPECT_EQ(Px(q_->TXT.Left() + q_->TXT.Width()), barLeft - 40);
  EXPECT_EQ(q_->RsZ[0].BackStyle(), 0);
  EXPECT_TRUE(q_->Macros.Visible());
  // Only the left button drags: a bar pressed with the right one and moved stays, and its release
  // changes nothing.
  PressAt(q_->RsZ[2], 15, 15, Qt::RightButton);
  MoveTo(q_->RsZ[2], 15, 900);
  ReleaseAt(q_->RsZ[2], 15, 900, Qt::RightButton);
  EXPECT_EQ(q_->Free.linkHeight, 56);
  EXPECT_EQ(q_->Free.macroHeight, 86);

  // The voice panel and the Ask button take their places.
  const int cm = Px(q_->CM.Left()), say = Px(q_->Say[0].Left()), input = Px(q_->IPt.Width());
  q_->Voice.setVisible(true);
  q_->Say[1].setVisible(true);
  q_->CMD.setText("FRSZ");
  EXPECT_EQ(Px(q_->CM.Left()), cm + 124);
  EXPECT_EQ(Px(q_->Say[0].Left()), say - 57);
  EXPECT_EQ(Px(q_->IPt.Width()), input - 57);

  // A larger font size makes the input line taller and everything above it shorter.
  TheSettings().OptC |= 0x40;
  const int txtHeight = Px(q_->TXT.Height());
  q_->FSz.setListIndex(q_->FSz.ListCount() - 13);  // 20
  EXPECT_EQ(q_->FSz.Text(), "20");
  EXPECT_EQ(Px(q_->IPt.Height()), 40);
  EXPECT_EQ(Px(q_->iptls.Height()), 34);
  EXPECT_EQ(Px(q_->TXT.Height()), txtHeight - 13);
}

TEST_F(SessionTest, AFreshWindowShowsEveryButtonWhole) {
  q_->Show();  // laid out as it is shown
  const int width = static_cast<int>(q_->ScaleWidth());
  const int height = static_cast<int>(q_->ScaleHeight());
  for (Control* button :
       std::initializer_list<Control*>{&q_->CM, &q_->Grafi, &q_->BPref, &q_->UsrOn, &q_->RoomC, &q_->Pagr,
                                       &q_->Say[0], &q_->PMU, &q_->Cncl}) {
    EXPECT_LE(button->Left() + button->Width(), width) << button->Left();
    EXPECT_LE(button->Top() + button->Height(), height) << button->Top();
  }
}

// A hint that another window wrote into the status line goes when that window closes: it named
// a control no longer there. The main window's own hint, written after it, stays.
TEST_F(SessionTest, AClosedWindowsHintLeavesTheStatusLine) {
  q_->Show();
  LogonWindow& logon = *Logon();
  logon.Show();
  ASSERT_TRUE(Hover(logon.ChAc));
  EXPECT_EQ(q_->ST.Caption(), "Brings up the password box");
  ASSERT_TRUE(Click(logon.Qt));  // "Cancel" hides the dialog
  EXPECT_EQ(q_->ST.Caption(), "");

  logon.Show();
  ASSERT_TRUE(Hover(logon.ChAc));
  ASSERT_TRUE(Hover(q_->RoomC));
  const std::string own = q_->ST.Caption();
  ASSERT_NE(own, "Brings up the password box");
  ASSERT_TRUE(Click(logon.Qt));
  EXPECT_EQ(q_->ST.Caption(), own);
}

TEST_F(SessionTest, EveryFormatBarControlHasItsOwnPlaceInsideTheBar) {
  // The bar's controls were once all stacked at its corner, where only one could be used. They
  // are placed when the window is first drawn.
  q_->Show();
  ASSERT_TRUE(PumpUntil([&] { return q_->TXT.PaintsForTests() > 0; }));
  std::vector<Control*> controls{&q_->Bold, &q_->Italic, &q_->Underline, &q_->Fnt,     &q_->FSz,   &q_->LCD,
                                 &q_->Blnd, &q_->Rand,   &q_->NCL,       &q_->Screwed, &q_->BackW, &q_->AC};
  for (int i = 0; i < 16; ++i) controls.push_back(&q_->CLC[i]);
  const int barWidth = q_->CMn.Width();
  const int barHeight = q_->CMn.Height();
  for (size_t i = 0; i < controls.size(); ++i) {
    const Control& a = *controls[i];
    EXPECT_GE(a.Left(), 0) << i;
    EXPECT_GE(a.Top(), 0) << i;
    EXPECT_LE(a.Left() + a.Width(), barWidth) << i;
    EXPECT_LE(a.Top() + a.Height(), barHeight) << i;
    for (size_t j = 0; j < i; ++j) {
      const Control& b = *controls[j];
      const bool apart = a.Left() >= b.Left() + b.Width() || b.Left() >= a.Left() + a.Width() ||
                         a.Top() >= b.Top() + b.Height() || b.Top() >= a.Top() + a.Height();
      EXPECT_TRUE(apart) << i << " overlaps " << j;
    }
  }
}

TEST_F(MainWindowTest, AvailabilitySendsTheAwayPacketAndMarksTheOwnEntry) {
  const auto away = [&](size_t n) {
    EXPECT_TRUE(PumpUntil([&] { return SentBodies(SvcAway).size() >= n; }));
    return SentBodies(SvcAway).size() >= n ? SentBodies(SvcAway)[n - 1] : std::string();
  };
  Choose(q_->AWY[2]);  // "Busy"
  EXPECT_EQ(away(1),
            "Lobby\xC0\x80"
            "2\xC0\x80");
  EXPECT_EQ(q_->Users.ItemIcon(0), Status(8) + 2);
  EXPECT_TRUE(q_->Users.ItemFontItalic(0));
  Choose(q_->AWY[2]);  // already checked: nothing
  // A cancelled custom message changes nothing at all.
  Script().AnswerInput(std::nullopt);
  Choose(q_->AWY[10]);
  EXPECT_EQ(q_->Users.ItemIcon(0), Status(8) + 2);
  EXPECT_TRUE(q_->AWY[2].Checked());
  EXPECT_FALSE(q_->AWY[10].Checked());
  Script().AnswerInput(std::string("back at five"));
  Choose(q_->AWY[10]);
  EXPECT_EQ(away(2),
            "Lobby\xC0\x80"
            "10\xC0\x80"
            "back at five");
  EXPECT_EQ(TheSettings().AwayMsg, "back at five");
  EXPECT_EQ(q_->Users.ItemIcon(0), Status(8));
  Choose(q_->AWY[0]);
  EXPECT_EQ(away(3),
            "Lobby\xC0\x80"
            "0\xC0\x80");
  EXPECT_FALSE(q_->Users.ItemFontItalic(0));
  EXPECT_EQ(q_->Users.ItemIcon(0), TheSettings().AvatarIdx);
  EXPECT_EQ(SentBodies(SvcAway).size(), 3u);
  // The log-in item follows the socket.
  OpenMenu(q_->mnChat);
  EXPECT_EQ(q_->BLO.Caption(), "Log &Out...");
}

TEST_F(MainWindowTest, PauseStatesAcrossFocusMouseAndPopUpMenu) {
  TheSettings().OptC &= ~0x200L;
  Choose(q_->PauC);
  EXPECT_EQ(q_->TXT.Tag(), "1");
  EXPECT_TRUE(q_->tPauC.Checked());
  Choose(q_->tPauC);
  EXPECT_EQ(q_->TXT.Tag(), "0");
  EXPECT_FALSE(q_->PauC.Checked());
  // Held while a button is down: the chat data waits in the socket until the release.
  PressAt(q_->TXT, 150, 150);
  EXPECT_EQ(q_->TXT.Tag(), "2");
  Line("Bob", "while held");
  service_->Inject(id_, loopback::Notice(0x25, "after it"));
  // The bytes arrive and wait in the socket, unread.
  ASSERT_TRUE(PumpUntil([&] { return q_->CS.BytesReceived() > 0; }));
  EXPECT_FALSE(Shows("while held"));
  ReleaseAt(q_->TXT, 150, 150);
  EXPECT_EQ(q_->TXT.Tag(), "0");
  // The next arrival offers the waiting bytes again.
  Marker("released");
  EXPECT_TRUE(Shows("while held"));
  EXPECT_TRUE(Shows("after it"));
  // With the option, focus pauses and a release ends paused.
  TheSettings().OptC |= 0x200;
  ASSERT_TRUE(ShowActivated(*q_));
  ASSERT_TRUE(FocusOn(q_->IPt));  // out of the transcript, where the press put the focus
  ASSERT_TRUE(FocusOn(q_->TXT));
  EXPECT_EQ(q_->TXT.Tag(), "1");
  EXPECT_TRUE(q_->PauC.Checked());
  ASSERT_TRUE(FocusOn(q_->LCD));
  EXPECT_EQ(q_->TXT.Tag(), "0");
  EXPECT_FALSE(q_->PauC.Checked());
  // A right-click pops up the transcript menu, which eats the release: the hold ends anyway.
  Script().AnswerPopup([](Menu& menu) { EXPECT_EQ(menu.Caption(), "Text"); });
  Click(q_->TXT, Qt::RightButton);
  EXPECT_EQ(q_->TXT.Tag(), "1");
  Line("Bob", "after the menu");
  ASSERT_TRUE(PumpUntil([&] { return Shows("after the menu"); }));
  // The click gave the transcript the focus: leaving it for the input line ends the pause.
  ASSERT_TRUE(FocusOn(q_->IPt));
  EXPECT_EQ(q_->TXT.Tag(), "0");
  EXPECT_FALSE(q_->PauC.Checked());
}

TEST_F(MainWindowTest, HistoryRecallAndNameCompletion) {
  for (const char* line : {"a", "b", "c"}) Type(line);
  const auto up = [&] {
    Press(q_->IPt, Qt::Key_Up);
    return q_->IPt.Text();
  };
  EXPECT_EQ(up(), "c");
  EXPECT_EQ(q_->IPt.SelLength(), 1);  // the whole line is selected
  EXPECT_EQ(up(), "b");
  EXPECT_EQ(up(), "a");
  EXPECT_EQ(up(), "c");
  Press(q_->IPt, Qt::Key_Down);
  EXPECT_EQ(q_->IPt.Text(), "a");
  Press(q_->IPt, Qt::Key_Up, Qt::ShiftModifier);  // Shift+Up is not handled
  EXPECT_EQ(q_->IPt.Text(), "a");
  // The drop-down opens above the input line and puts the chosen line in.
  Click(q_->iptls);
  EXPECT_TRUE(q_->IPtL.Visible());
  EXPECT_EQ(q_->IPtL.Top() + q_->IPtL.Height(), q_->IPt.Top());
  ClickItem(q_->IPtL, 1);
  EXPECT_EQ(q_->IPt.Text(), "b");

  for (const char* name : {"Joan", "john", "Mike"}) Enter(name);
  q_->IPt.setText("hi jo");
  q_->IPt.setSelStart(5);
  Press(q_->IPt, Qt::Key_Right);
  EXPECT_EQ(q_->IPt.Text(), "hi Joan");
  EXPECT_EQ(q_->IPt.SelStart(), 7);
  Press(q_->IPt, Qt::Key_Right);
  EXPECT_EQ(q_->IPt.Text(), "hi john");
  Press(q_->IPt, Qt::Key_Right);
  EXPECT_EQ(q_->IPt.Text(), "hi Mike");
  q_->IPt.setSelStart(2);
  Press(q_->IPt, Qt::Key_Right);  // the caret inside the line: the key moves it
  EXPECT_EQ(q_->IPt.Text(), "hi Mike");
  EXPECT_EQ(q_->IPt.SelStart(), 3);
  // The history keeps 20 lines.
  for (int i = 0; i < 25; ++i) Type("line " + std::to_string(i));
  EXPECT_EQ(q_->IPtL.ListCount(), 20);
  EXPECT_EQ(q_->IPtL.List(0), "line 24");
}

TEST_F(MainWindowTest, TalkKeysAndTheVoicePanel) {
  VoiceChat& voice = TheVoiceChat();
  q_->Voice.setVisible(true);
  Key(q_->IPt, Qt::Key_F9);  // before the voice connection: nothing
  EXPECT_TRUE(voice.Calls().empty());
  q_->WriteLabel("VCWnd.c", ".");  // the voice users window joins
  EXPECT_EQ(voice.Calls().back(), "23");
  voice.ClearCalls();
  VoiceChat::Raise(voice.onSystemConnect);
  EXPECT_EQ(q_->vcT.Top(), -24 * 15);
  EXPECT_EQ(voice.Calls(), (std::vector<std::string>{"12=0"}));  // mute state written again
  voice.ClearCalls();
  Key(q_->IPt, Qt::Key_F9);
  EXPECT_EQ(q_->vcT.Tag(), "True");
  Key(q_->IPt, Qt::Key_F9, Qt::NoModifier, true);
  EXPECT_EQ(q_->vcT.Tag(), "False");
  Key(q_->IPt, Qt::Key_F10);
  Key(q_->IPt, Qt::Key_F10, Qt::NoModifier, true);  // F10 keeps talking after its release
  EXPECT_EQ(q_->vcT.Top(), -48 * 15);
  Key(q_->TXT, Qt::Key_F9, Qt::ControlModifier);  // in the transcript any modifier still presses
  Key(q_->TXT, Qt::Key_F9, Qt::NoModifier, true);
  EXPECT_EQ(voice.Calls(), (std::vector<std::string>{"5", "6", "5", "5", "6"}));
  q_->CMD.setText("YVC1");
  q_->CMD.setText("YVC0");
  Click(q_->vcT, Qt::RightButton);  // the right button does nothing
  q_->vcM.setValue(1);
  q_->vcM.setValue(0);
  EXPECT_EQ(voice.Calls(), (std::vector<std::string>{"5", "6", "5", "5", "6", "5", "6", "12=1", "12=0"}));
  for (const char* n : {"a", "b", "c", "d", "e", "f"}) VoiceChat::Raise(voice.onRemoteSourceOnAir, 0, n);
  EXPECT_EQ(q_->VCR.ListCount(), 5);
  EXPECT_EQ(q_->vcU.Text(), "f");
  q_->Voice.setVisible(false);
  voice.ClearCalls();
  Key(q_->IPt, Qt::Key_F10);
  EXPECT_TRUE(voice.Calls().empty());
}

TEST_F(MainWindowTest, FormatBarStylesTheInputLine) {
  q_->IPt.setText("abc");
  q_->IPt.setSelStart(1);
  q_->IPt.setSelLength(1);
  q_->Italic.setValue(1);
  EXPECT_TRUE(q_->IPt.FontItalic());
  EXPECT_EQ(q_->IPt.SelStart(), 1);
  EXPECT_EQ(q_->IPt.SelLength(), 1);
  // Without the input-style option the size list leaves the input line alone.
  TheSettings().OptC &= ~0x40L;
  const int height = q_->IPt.Height();
  q_->FSz.setListIndex(10);
  EXPECT_EQ(q_->IPt.Height(), height);
  // The colour spacing never stays 0 once the user leaves its box.
  ASSERT_TRUE(ShowActivated(*q_));
  for (const auto& [typed, kept] : std::vector<std::pair<std::string, std::string>>{
           {"", "1"}, {"0", "1"}, {"x", "1"}, {"3", "3"}, {"-2", "-2"}}) {
    ASSERT_TRUE(FocusOn(q_->LCD));
    q_->LCD.setText(typed);
    ASSERT_TRUE(FocusOn(q_->IPt));
    EXPECT_EQ(q_->LCD.Text(), kept) << typed;
  }
  // Hints.
  Hover(q_->Bold);
  EXPECT_EQ(q_->ST.Caption(), "Type in Bold font");
  Hover(q_->CLC[1]);
  EXPECT_EQ(q_->ST.Caption(), "Select/deselect this color (" + TheSettings().ColorTags[1].Tag + ")");
  q_->Emote.setListIndex(0);
  Hover(q_->Emote);
  EXPECT_EQ(q_->ST.Caption(), "These are the emotions you can use.  agree");
  // Hidden again for the blending: on the shown window the box opens the blender first.
  q_->Hide();
  // Blending needs colours in the blender's queue (what has been published from it does not
  // count); it and the colour boxes exclude each other.
  CB()->Colors.Clear();
  TheSettings().BlendColors = std::string("\xFF\x00\x00", 3);
  q_->Blnd.setValue(1);
  EXPECT_EQ(q_->Blnd.Value(), 0);
  EXPECT_TRUE(q_->CLC[0].Enabled());
  TheSettings().BlendColors.clear();
  CB()->Colors.AddItem("-255-000-000-");
  q_->Blnd.setValue(1);
  EXPECT_EQ(q_->Blnd.Value(), 1);
  EXPECT_FALSE(q_->CLC[0].Enabled());
  EXPECT_FALSE(q_->Rand.Enabled());
  EXPECT_FALSE(q_->LCD.Enabled());
  // The window's caption and room button follow the session when it is activated.
  q_->setCaption("stale");
  q_->RoomC.setCaption("stale");
  ASSERT_TRUE(ShowActivated(*q_));
  EXPECT_EQ(q_->Caption(), "Quilm - alice");
  EXPECT_EQ(q_->RoomC.Caption(), "Lobby");
  // The input line's menu inserts a sound tag from the sound picker.
  q_->soundPicker = [] { return std::string("bell"); };
  q_->IPt.setText("ring ");
  q_->IPt.setSelStart(5);
  Choose(q_->SIS);
  EXPECT_EQ(q_->IPt.Text(), "ring <sound=bell>(bell)");
}

TEST_F(MainWindowTest, EmotionDoubleClicksTwoSecondsApart) {
  double now = 5000.0;
  SetClockForTests([&now] { return now; });
  int smile = -1;
  for (int i = 0; i < q_->Emote.ListCount(); ++i)
    if (q_->Emote.List(i) == "smile") smile = i;
  ClickItem(q_->Emote, smile);
  EXPECT_EQ(TheSession().CurEmotion, "smile");
  DoubleClickItem(q_->Emote, smile);
  now += 1.5;
  DoubleClickItem(q_->Emote, smile);  // dropped
  Choose(q_->EMO);                    // the menu item has no such rule
  now += 2.5;
  DoubleClickItem(q_->Emote, smile);
  Marker("emotions done");
  EXPECT_EQ(SentBodies(SvcEmotion).size(), 3u);
}

}  // namespace
}  // namespace quilm::test
