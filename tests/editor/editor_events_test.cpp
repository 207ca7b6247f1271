// The editor and the blender meeting real boxes, real clicks and real window changes: a box that
// closes gives the focus and the activation back without running the handlers again, and a click
// on the selected name is a click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QWindow>
#include <string>

#include "core/options.h"
#include "core/shared_state.h"
#include "editor/colour_blender.h"
#include "editor/emotion_macro_editor.h"
#include "tests/editor/editor_folder.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

const std::string kLong(495, 'x');  // over the chat's 490, under the view's 512

// Asks the window system to activate the window, as a window manager does on a click.
void Activate(Form& form) {
  form.Widget()->windowHandle()->requestActivate();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == form.Widget(); }));
}

void ClickItem(ListBox& list, const std::string& name) {
  auto* view = static_cast<QListWidget*>(list.Widget());
  for (int i = 0; i < view->count(); ++i)
    if (list.List(i) == name)
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(i)).center());
}

void Focus(Control& control) {
  control.SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return control.HasFocus(); }));
}

class EditorEvents : public EditorFolderTest {
 protected:
  void SetUp() override {
    UseFolder("editor-events");
    Write("Emotions.dat", "%START%\r\nwave]waves|waves at %N\r\n");
    Write("Macros.dat", "%START%\r\nbig]" + kLong + "\r\n%ENDMACRO%\r\nbye]See you\r\n%ENDMACRO%\r\n");
    Script().ShowRealBoxes(true);
  }
  void TearDown() override {
    Script().ShowRealBoxes(false);
    CloseEditor();
    PumpPosted();
  }
  DATEdWindow& Shown() {
    DATEdWindow& ed = *DATEd();
    ed.Show();
    Activate(ed);
    return ed;
  }
  FakeMainLink main_;
};

// An edited long macro is applied once when its name is clicked: one warning, not one after
// every OK, and the list's next focus applies nothing more.
TEST_F(EditorEvents, TheLengthWarningComesOnce) {
  DATEdWindow& ed = Shown();
  ed.ShowPage(2);
  ClickItem(ed.Macr, "big");
  ASSERT_EQ(ed.MCN.Text(), "big");
  Focus(ed.MCC);
  ed.MCC.setSelStart(ed.MCC.TextLength());
  QTest::keyClick(ed.MCC.Widget(), Qt::Key_Y);
  ASSERT_NE(ed.MacPend, 0);

  Script().AnswerMsgBox(vbOK);
  ClickItem(ed.Macr, "big");
  EXPECT_EQ(Script().Asked().size(), 1u);
  EXPECT_NE(ed.MacData[0].text.find(kLong + "y"), std::string::npos);
  EXPECT_EQ(ed.MacPend, 0);

  // Edited again, the list taking the focus (not a click) applies the change once: leaving the
  // list and coming back applies nothing again.
  Focus(ed.MCC);
  QTest::keyClick(ed.MCC.Widget(), Qt::Key_W);
  Script().AnswerMsgBox(vbOK);
  Focus(ed.Macr);
  EXPECT_EQ(Script().Asked().size(), 2u);
  EXPECT_EQ(ed.MacPend, 0);
  Focus(ed.MCN);
  Focus(ed.Macr);
  EXPECT_EQ(Script().Asked().size(), 2u);

  // Nor does a visit to another program with the long text in the view.
  Focus(ed.MCC);
  QTest::keyClicks(ed.MCC.Widget(), std::string(20, 'z').c_str());
  QWindow other;
  other.show();
  other.requestActivate();
  ASSERT_TRUE(PumpUntil([&] { return QGuiApplication::focusWindow() == &other; }));
  Activate(ed);
  ASSERT_TRUE(PumpUntil([&] { return ed.MCC.HasFocus(); }));
  EXPECT_EQ(Script().Asked().size(), 2u);
}

// A refused emotion edit says so once: the box it shows takes the focus from the next box,
// which is no reason to check that box as well.
TEST_F(EditorEvents, ARefusedEmotionEditShowsOneBox) {
  DATEdWindow& ed = Shown();
  ClickItem(ed.CEmo, "wave");
  Focus(ed.CEN);
  ed.CEN.setText("");
  Script().AnswerMsgBox(vbOK);
  QTest::keyClick(ed.CEN.Widget(), Qt::Key_Tab);
  ASSERT_TRUE(PumpUntil([&] { return !ed.CEN.HasFocus(); }));
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(Script().Asked()[0].prompt, "An emotion needs a name.");
  EXPECT_EQ(ed.EmoData[0].name, "wave");
}

// "BLEND!" opens the blender, another of the program's windows: the editor's Modify and Remove go
// off, and a click on the name that is still selected brings them back.
TEST_F(EditorEvents, AClickOnTheSelectedNameAfterABlend) {
  DATEdWindow& ed = Shown();
  ed.ShowPage(2);
  ClickItem(ed.Macr, "bye");
  ASSERT_TRUE(ed.MCM.Enabled());
  Script().AnswerModal([](Form& form) {
    auto& cb = static_cast<CBWindow&>(form);
    Activate(cb);
    QTest::mouseClick(cb.Qt.Widget(), Qt::LeftButton);
  });
  ed.Clr.setListIndex(17);
  Activate(ed);
  EXPECT_FALSE(ed.MCM.Enabled());
  ClickItem(ed.Macr, "bye");
  EXPECT_TRUE(ed.MCM.Enabled());
  EXPECT_TRUE(ed.MCe.Enabled());
}

// The client's formatted view shows the macro as it is written, whatever the chat would make of
// it (a sound, a smiley picture, a masked word, no styling at all); switching views without an
// edit changes nothing, and an edit keeps everything but adds no colour tag to plain lines.
TEST_F(EditorEvents, TheViewsKeepWhatTheMacroHolds) {
  Settings& set = TheSettings();
  set.OptA |= optA::kFilterBadWords | optA::kPlaySentSounds | optA::kNoTextStyling;
  set.OptB |= optB::kSmileyPictures;
  TheSession().BadWords = "darn,";
  const std::string tags = "<sound=bell>Hi :) darn <red>you</red>\r\n<b>bold</b> " + std::string(300, 'x');
  Write("Macros.dat", "%START%\r\nmix]" + tags + "\r\n%ENDMACRO%\r\n");
  DATEdWindow& ed = Shown();
  ed.ShowPage(2);
  ClickItem(ed.Macr, "mix");
  ASSERT_EQ(ed.MCN.Text(), "mix");
  EXPECT_EQ(ed.MCC.Text(), "<sound=bell>Hi :) darn you\r\nbold " + std::string(300, 'x'));
  ed.MCC.setSelStart(2);
  EXPECT_EQ(ed.MCC.SelColor(), 0L) << "untagged text is plain black";
  ed.MCC.setSelStart(30);
  EXPECT_EQ(ed.MCC.SelBold(), true) << "the tags are drawn, not stripped";

  auto clickSwitch = [&ed] { QTest::mouseClick(ed.Smrt.Widget(), Qt::LeftButton); };
  for (int i = 0; i < 2; ++i) {
    clickSwitch();
    ASSERT_TRUE(ed.MCCr.Visible());
    EXPECT_EQ(ed.MCCr.Text(), tags + "\r\n") << "switch " << i;
    clickSwitch();
    ASSERT_FALSE(ed.MCCr.Visible());
  }
  QTest::mouseClick(ed.MCM.Widget(), Qt::LeftButton);
  EXPECT_EQ(ed.MacData[0].text, tags + "\r\n");

  // An edit in the formatted view stores the view's tags: one more character, no colour tags.
  Focus(ed.MCC);
  ed.MCC.setSelStart(ed.MCC.TextLength());
  QTest::keyClick(ed.MCC.Widget(), Qt::Key_Q);
  QTest::mouseClick(ed.MCM.Widget(), Qt::LeftButton);
  const std::string edited = "<sound=bell>Hi :) darn <Red>you\r\n<B>bold</B> " + std::string(300, 'x') + "q";
  EXPECT_EQ(ed.MacData[0].text, edited);
  clickSwitch();
  EXPECT_EQ(ed.MCCr.Text(), edited);
  EXPECT_TRUE(Script().Asked().empty());
}

// What the user set in the blender stays set through its question boxes, and OK publishes it.
TEST_F(EditorEvents, TheBlenderKeepsItsChoicesThroughItsBoxes) {
  TheSettings().OptC |= optC::kBlendColors;
  TheSettings().OptC &= ~optC::kBlendAlternate;
  Script().AnswerModal([](Form& form) {
    auto& cb = static_cast<CBWindow&>(form);
    Activate(cb);
    // Alternating takes two colours at least.
    QTest::mouseClick(cb.Ad.Widget(), Qt::LeftButton);
    QTest::mouseClick(cb.Ad.Widget(), Qt::LeftButton);
    QTest::mouseClick(cb.BLOP[1].Widget(), Qt::LeftButton);
    QTest::mouseClick(cb.UFT.Widget(), Qt::LeftButton);
    ASSERT_TRUE(cb.BLOP[1].Value());
    ASSERT_EQ(cb.UFT.Value(), vbUnchecked);
    Script().AnswerMsgBox(vbNo);
    QTest::mouseClick(cb.CClr.Widget(), Qt::LeftButton);  // "Clear": No
    Script().AnswerInput(std::nullopt);
    ChooseFrom(cb.SOp, cb.NwS, Qt::LeftButton);  // "New...", then cancelled
    EXPECT_TRUE(cb.BLOP[1].Value());
    EXPECT_EQ(cb.UFT.Value(), vbUnchecked);
    QTest::mouseClick(cb.Qt.Widget(), Qt::LeftButton);
  });
  CB()->ShowModal(nullptr);
  EXPECT_TRUE(Has(TheSettings().OptC, optC::kBlendAlternate));
  EXPECT_FALSE(Has(TheSettings().OptC, optC::kBlendColors));
}

}  // namespace
}  // namespace quilm::test
