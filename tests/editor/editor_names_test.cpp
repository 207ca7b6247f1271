// Names identify emotions and macros: one already in use (in any letter case) is refused with a
// message that names it, and New never makes a second one. Characters the files' 8-bit text
// cannot hold are named to the user before they become "?", and the boxes then show what is kept.
#include <gtest/gtest.h>

#include <QTest>

#include "core/shared_state.h"
#include "editor/emotion_macro_editor.h"
#include "tests/editor/editor_folder.h"
#include "tests/support/activation.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

class EditorNames : public EditorFolderTest {
 protected:
  void SetUp() override {
    UseFolder("editor-names");
    Write("Emotions.dat", "%START%\r\nwave]waves|waves at %N\r\nwink]winks|winks at %N\r\n");
    Write("Macros.dat", "%START%\r\nbig]Big one\r\n%ENDMACRO%\r\nbye]See you\r\n%ENDMACRO%\r\n");
  }
  static void ClickName(ListBox& list, const std::string& name) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == name) ClickItem(list, i);
  }
  // wink's name typed over as "WAVE", another's name in other letters, and the box left with Tab:
  // refused, with a box.
  static void RenameWinkToWave(DATEdWindow& ed) {
    ClickName(ed.CEmo, "wink");
    Click(ed.CEN);
    ed.CEN.setText("WAVE");
    Script().AnswerMsgBox(vbOK);
    QTest::keyClick(ed.CEN.Widget(), Qt::Key_Tab);
  }
  // Typed as a keyboard that has the characters types them: one key event each, with its text.
  static void Type(Control& box, const QString& text) {
    QWidget* w = box.Widget()->focusProxy() ? box.Widget()->focusProxy() : box.Widget();
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, c, Qt::NoModifier);
  }

  FakeMainLink main_;
};

TEST_F(EditorNames, ANameInUseIsRefusedAndNewMakesNoSecondOne) {
  DATEdWindow& ed = *DATEd();
  ASSERT_TRUE(ShowActivated(ed));
  // An emotion renamed to another's name in other letters: refused, and the row keeps its name.
  RenameWinkToWave(ed);
  EXPECT_EQ(Script().Asked().back().prompt,
            "An emotion named \"WAVE\" exists already.  Choose another name.");
  EXPECT_EQ(Items(ed.CEmo), (std::vector<std::string>{"wave", "wink"}));
  EXPECT_EQ(ed.EmoData[1].name, "wink");
  // Clicking another name asks before the refused edit is dropped.
  Script().AnswerMsgBox(vbYes);
  ClickName(ed.CEmo, "wave");
  EXPECT_EQ(Script().Asked().back().prompt,
            "The changes to \"wink\" were not applied.  Drop them and show \"wave\"?");
  EXPECT_EQ(ed.CEN.Text(), "wave");
  Click(ed.CEw);
  Click(ed.CEw);
  EXPECT_EQ(Items(ed.CEmo), (std::vector<std::string>{"wave", "wink", "ZZZ_Emotion", "ZZZ_Emotion_2"}));

  // The same for macros, and the file written holds each name once.
  Click(ed.MCPC);
  ClickName(ed.Macr, "bye");
  Click(ed.MCN);
  ed.MCN.setText("Big");
  Script().AnswerMsgBox(vbOK);
  Click(ed.MCM);
  EXPECT_EQ(Script().Asked().back().prompt, "A macro named \"Big\" exists already.  Choose another name.");
  EXPECT_EQ(Items(ed.Macr), (std::vector<std::string>{"big", "bye"}));
  ed.MCN.setText("bye");  // taken back
  Click(ed.MCw);
  Click(ed.MCw);
  EXPECT_EQ(Items(ed.Macr), (std::vector<std::string>{"big", "bye", "ZZZ Macro", "ZZZ Macro 2"}));
  Click(ed.MCv);
  EXPECT_EQ(Read("Macros.dat").find("Big]"), std::string::npos);
  EXPECT_NE(Read("Macros.dat").find("ZZZ Macro 2]"), std::string::npos);
}

// A rename typed and left by a click on another name: refused once, then the question; No keeps
// the edit, and nothing more is said once the click is over.
TEST_F(EditorNames, ARefusedRenameIsSaidOnceBeforeTheQuestion) {
  DATEdWindow& ed = *DATEd();
  ASSERT_TRUE(ShowActivated(ed));
  Script().ShowRealBoxes(true);
  ClickName(ed.CEmo, "wink");
  Click(ed.CEN);
  QTest::keyClick(ed.CEN.Widget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(ed.CEN.Widget(), "WAVE");
  Script().AnswerMsgBox(vbOK);
  Script().AnswerMsgBox(vbNo);
  ClickName(ed.CEmo, "wave");
  ASSERT_TRUE(PumpUntil([] { return Script().Pending() == 0; }));
  // The editor's work put off until the press is over has had its turn.
  ASSERT_TRUE(PumpTimerTicks(10, 5));
  ASSERT_EQ(Script().Asked().size(), 2u);
  EXPECT_EQ(Script().Asked()[0].prompt, "An emotion named \"WAVE\" exists already.  Choose another name.");
  EXPECT_EQ(Script().Asked()[1].prompt,
            "The changes to \"wink\" were not applied.  Drop them and show \"wave\"?");
  EXPECT_EQ(ed.CEN.Text(), "WAVE");
  EXPECT_EQ(ed.CEmo.Text(), "wink");
  Script().ShowRealBoxes(false);
}

// Every question whose Yes drops what the user typed has No as its default answer, so that Enter
// pressed at it keeps the edit: closing, reloading, and showing another name.
TEST_F(EditorNames, QuestionsThatDropAnEditDefaultToKeepingIt) {
  DATEdWindow& ed = *DATEd();
  ASSERT_TRUE(ShowActivated(ed));
  RenameWinkToWave(ed);

  Script().AnswerMsgBox(vbOK);  // applying it on the way out fails again
  Script().AnswerMsgBox(vbNo);
  EXPECT_FALSE(DATEd().Unload()) << "kept open with the edit";
  EXPECT_EQ(Script().Asked().back().prompt,
            "The changes to \"wink\" cannot be applied as they stand, and are lost when the editor closes.  "
            "Close anyway?");
  EXPECT_EQ(ed.CEN.Text(), "WAVE");

  Script().AnswerMsgBox(vbYes);
  ClickName(ed.CEmo, "wave");
  EXPECT_EQ(Script().Asked().back().prompt,
            "The changes to \"wink\" were not applied.  Drop them and show \"wave\"?");

  ed.CES.setText("waves twice");
  Click(ed.CEM);
  Script().AnswerMsgBox(vbNo);
  Click(ed.CER);
  EXPECT_EQ(Script().Asked().back().prompt,
            "Reloading drops the changes to the emotions that are not saved.  Reload anyway?");
  EXPECT_EQ(ed.EmoData[0].self, "waves twice");

  for (const auto& asked : Script().Asked()) {
    if (asked.prompt.back() != '?') continue;
    EXPECT_EQ(asked.style & vbDefaultButton2, vbDefaultButton2) << asked.prompt;
  }
}

// A character the code page does not have is named when the edit is applied; the box then shows
// the "?" that is kept, so that what the window shows is what Save writes.
TEST_F(EditorNames, CharactersTheFileCannotHoldAreNamedBeforeTheyAreLost) {
  DATEdWindow& ed = *DATEd();
  ASSERT_TRUE(ShowActivated(ed));
  ClickName(ed.CEmo, "wave");
  Click(ed.CES);
  ed.CES.setSelStart(5);
  Type(ed.CES, QString::fromUtf8(" \xE2\x98\xBA"));
  Script().AnswerMsgBox(vbOK);
  Click(ed.CEV);  // the box left for Save: applied first, then saved
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(
      Script().Asked()[0].prompt,
      "The character U+263A is not in the 8-bit code page that Emotions.dat is written in, and cannot be "
      "kept: it is stored as \"?\".");
  EXPECT_EQ(ed.CES.Text(), "waves ?");
  EXPECT_TRUE(ed.CES.CharsOutsideCodePage().empty()) << "the box shows what is kept";
  EXPECT_NE(Read("Emotions.dat").find("wave]waves ?|"), std::string::npos);

  Click(ed.MCPC);
  ClickName(ed.Macr, "bye");
  Click(ed.MCC);
  ed.MCC.setSelStart(ed.MCC.TextLength());
  Type(ed.MCC, QString::fromUtf8(" \xE2\x98\xBA\xE4\xB8\xAD"));
  Script().AnswerMsgBox(vbOK);
  Click(ed.MCM);
  EXPECT_EQ(Script().Asked().back().prompt,
            "The characters U+263A, U+4E2D are not in the 8-bit code page that Macros.dat is written in, and "
            "cannot be kept: each is stored as \"?\".");
  EXPECT_EQ(ed.MCC.Text(), "See you ??");
  EXPECT_TRUE(ed.MCC.CharsOutsideCodePage().empty());
  Click(ed.MCv);
  EXPECT_NE(Read("Macros.dat").find("bye]See you ??\r\n"), std::string::npos);
}

}  // namespace
}  // namespace quilm::test
