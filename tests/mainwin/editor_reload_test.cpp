// The emotion and macro editor opened from the main window's menus: what it saves reaches the
// main window's lists and the typed "/" + name at once, through the command box.
#include <QApplication>
#include <QTest>
#include <QWindow>

#include "core/options.h"
#include "editor/colour_blender.h"
#include "editor/emotion_macro_editor.h"
#include "tests/mainwin/room_fixture.h"
#include "tests/support/activation.h"

namespace quilm::test {
namespace {

class EditorReloadTest : public RoomTest {
 protected:
  void TearDown() override {
    if (DATEdWindow* editor = DATEd().IfLoaded()) {
      editor->EmoMod = editor->MacMod = 0;
      DATEd().Unload();
    }
    RoomTest::TearDown();
  }
};

TEST_F(EditorReloadTest, SavedEmotionsAndMacrosAreUsedAtOnce) {
  WriteFile(dir_ / "Emotions.dat", "%START%\r\nwave]waves|waves at %N\r\n");
  WriteFile(dir_ / "Macros.dat", "%START%\r\nhello]Hi all\r\n%ENDMACRO%\r\n");
  TheSettings().OptA |= optA::kUseCustomEmotions;
  q_->IntEmotion();
  q_->IntMacro();

  q_->Show();
  Choose(q_->EEdE);  // "&Edit emotions...": the emotion page
  DATEdWindow& ed = *DATEd();
  EXPECT_TRUE(ed.Visible());
  EXPECT_TRUE(ed.EMO.Visible());
  ASSERT_TRUE(ShowActivated(ed));
  Click(ed.CEw);
  ASSERT_TRUE(FocusOn(ed.CEN));
  ed.CEN.setText("bow");
  ed.CES.setText(":bows deeply.");
  ASSERT_TRUE(FocusOn(ed.CES));
  Click(ed.CEV);
  EXPECT_EQ(ed.EmoMod, 0);
  ASSERT_EQ(q_->CEmo.ListCount(), 2) << "RlE read the names again";
  Type("/bow");
  EXPECT_TRUE(PumpUntil([&] { return !SentBodies(SvcEmote).empty(); }));
  EXPECT_NE(SentBodies(SvcEmote)[0].find("bows deeply."), std::string::npos);

  Choose(q_->MEdM);  // "&Edit macros...": the macro page of the same window
  EXPECT_TRUE(ed.MCRO.Visible());
  EXPECT_FALSE(ed.EMO.Visible());
  Click(ed.MCw);
  Click(ed.MCv);
  ASSERT_EQ(q_->Macros.ListCount(), 2) << "RlM read the names again";
  q_->Show();
  DoubleClickItem(q_->Macros, 1);
  EXPECT_EQ(q_->Macros.Text(), "ZZZ Macro");
  EXPECT_TRUE(PumpUntil([&] { return SentBodies(SvcEmote).size() == 2; }));
  EXPECT_NE(SentBodies(SvcEmote)[1].find("Get Quilm now!"), std::string::npos);
}

// The editor opened from the macro list's menu, its view left over the limit for the chat line:
// no warning comes between the user and the line, and what is typed goes where the caret is.
// The edit waits in the editor.
TEST_F(EditorReloadTest, KeysTypedIntoTheChatLineAfterTheEditorGoThere) {
  WriteFile(dir_ / "Emotions.dat", "%START%\r\n");
  WriteFile(dir_ / "Macros.dat", "%START%\r\nbig]" + std::string(505, 'x') + "\r\n%ENDMACRO%\r\n");
  q_->IntMacro();
  q_->Show();
  ASSERT_TRUE(ShowActivated(*q_));
  ASSERT_TRUE(ChooseFrom(q_->Macros, q_->MEdM));  // "&Edit macros..."
  DATEdWindow& ed = *DATEd();
  ASSERT_TRUE(ShowActivated(ed));
  ClickItem(ed.Macr, 0);
  Click(ed.MCC);
  ed.MCC.setSelStart(ed.MCC.TextLength());
  QTest::keyClicks(ed.MCC.Widget(), "abcdefghij");
  // The click into the chat line: the window manager activates the main window, then the click
  // lands on the line.
  q_->Widget()->windowHandle()->requestActivate();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == q_->Widget(); }));
  Click(q_->IPt);
  TypeKeys("hello");
  EXPECT_EQ(q_->IPt.Text(), "hello");
  for (const PromptRecord& asked : Script().Asked()) EXPECT_NE(asked.kind, "msgbox") << asked.prompt;
  EXPECT_NE(ed.MacPend, 0) << "the edit waits to be applied";
}

// "/macro" with a character that no macro name can hold: said so, nothing is run, and the line
// stays to be mended.
TEST_F(EditorReloadTest, AMacroNameTheFileCannotHoldIsSaidSo) {
  WriteFile(dir_ / "Macros.dat", "%START%\r\ncaf?]Coffee\r\n%ENDMACRO%\r\n");
  q_->IntMacro();
  q_->Show();
  ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_End));
  TypeKeys("/macro caf");
  QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QChar(0x263A),
                      Qt::NoModifier);
  Script().AnswerMsgBox(vbOK);
  ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_Return));
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(
      Script().Asked()[0].prompt,
      "No macro was run: a macro's name cannot hold U+263A, which the 8-bit code page of Macros.dat does "
      "not have.");
  EXPECT_EQ(q_->IPt.Text(), "/macro caf?");
  Type("after");
  ASSERT_TRUE(PumpUntil([&] { return !SentBodies(SvcTalk).empty(); }));
  EXPECT_TRUE(SentBodies(SvcEmote).empty()) << "no macro ran";
}

TEST_F(EditorReloadTest, TheBlendBoxOpensTheBlenderAndFollowsItsMode) {
  q_->Show();  // the box opens the blender only while the main window is shown
  CBWindow& cb = *CB();
  // Switched on with an empty queue: the blender opens and the box goes off again.
  cb.Colors.Clear();
  Script().AnswerModal([](Form& form) { Click(static_cast<CBWindow&>(form).Qt); });
  q_->Blnd.setValue(vbChecked);
  EXPECT_EQ(q_->Blnd.Value(), vbUnchecked);
  // With two colours and "Alternate by" it stays on, and outgoing lines alternate.
  Script().AnswerModal([](Form& form) {
    auto& b = static_cast<CBWindow&>(form);
    b.Colors.AddItem("-255-000-000-");
    b.Colors.AddItem("-000-000-255-");
    b.BLOP[1].setValue(true);
    b.BLAlt.setText("2");
    Click(b.Qt);
  });
  q_->Blnd.setValue(vbChecked);
  EXPECT_EQ(q_->Blnd.Value(), vbChecked);
  EXPECT_EQ(TheSettings().AltStep, 2);
  EXPECT_TRUE(TheSettings().OptC & optC::kBlendAlternate);
  q_->ReadFmt();
  EXPECT_TRUE(q_->Fmt.BlendAlternate);
  q_->Blnd.setValue(vbUnchecked);
}

}  // namespace
}  // namespace quilm::test
