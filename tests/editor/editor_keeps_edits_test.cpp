// What the user types or applies in the editor is kept, through the toolkit's real events: real
// boxes that come and go, the activation handed back late as a window manager hands it, a click
// whose release arrives while a box is open. An edit is applied before another macro is shown,
// before a save and before closing; a reload asks before it drops one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/shared_state.h"
#include "editor/colour_blender.h"
#include "editor/emotion_macro_editor.h"
#include "tests/editor/editor_folder.h"
#include "tests/support/activation.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

const std::string kBig(505, 'x');  // 7 characters under the formatted view's 512

class EditorKeepsEdits : public EditorFolderTest {
 protected:
  void SetUp() override {
    UseFolder("editor-keeps");
    Write("Emotions.dat", "%START%\r\nwave]waves|waves at %N\r\nwink]winks|winks at %N\r\n");
    Write("Macros.dat", "%START%\r\nbig]" + kBig + "\r\n%ENDMACRO%\r\nbye]See you\r\n%ENDMACRO%\r\n");
    Script().ShowRealBoxes(true);
  }
  void TearDown() override {
    Script().ShowRealBoxes(false);
    CloseEditor();
    PumpPosted();
  }
  // The editor shown and active on its macro page.
  DATEdWindow& Macros() {
    DATEdWindow& ed = *DATEd();
    EXPECT_TRUE(ShowActivated(ed));
    Click(ed.MCPC);
    return ed;
  }
  static int Item(ListBox& list, const std::string& name) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == name) return i;
    return -1;
  }
  static void ClickName(ListBox& list, const std::string& name) { ClickItem(list, Item(list, name)); }
  // Types at the end of the formatted view, as the user does after a click into it.
  static void TypeAtEnd(DATEdWindow& ed, const std::string& keys) {
    Click(ed.MCC);
    ed.MCC.setSelStart(ed.MCC.TextLength());
    QTest::keyClicks(ed.MCC.Widget(), keys.c_str());
  }
  static void ElevenLines(DATEdWindow& ed) {
    Click(ed.MCC);
    ed.MCC.setSelStart(ed.MCC.TextLength());
    for (int i = 0; i < 10; ++i) {
      QTest::keyClick(ed.MCC.Widget(), Qt::Key_Return);
      QTest::keyClick(ed.MCC.Widget(), Qt::Key_A);
    }
  }
  // The names the list shows and the names of the rows, in list order.
  static std::pair<std::vector<std::string>, std::vector<std::string>> ListAndRows(const DATEdWindow& ed) {
    std::vector<std::string> items, rows;
    for (int i = 0; i < ed.Macr.ListCount(); ++i) {
      items.push_back(ed.Macr.List(i));
      rows.push_back(ed.MacData[static_cast<std::size_t>(ed.Macr.ItemData(i))].name);
    }
    return {items, rows};
  }

  FakeMainLink main_;
};

// The user pushes a macro past the view's limit or past ten lines and clicks another name: the
// warnings show, the other macro is shown, and the edit went into the macro it was made in. The
// editor is active again only some time after a box's OK, as a window manager makes it, so that
// the list's own focus comes too late to apply anything: the click applies it.
TEST_F(EditorKeepsEdits, AnEditPastTheLimitsGoesIntoItsMacroWhenAnotherNameIsClicked) {
  struct Case {
    const char* what;
    std::string from, to;
    std::function<void(DATEdWindow&)> edit;
    std::string kept;
    std::size_t boxes;  // the chat's limit warns as well when the edit is applied
  };
  const Case cases[] = {
      {"past 512", "big", "bye", [](DATEdWindow& ed) { TypeAtEnd(ed, "abcdefghij"); }, "xabcdefghij", 2},
      {"eleven lines", "bye", "big", ElevenLines, "\r\na\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DATEdWindow& ed = Macros();
    ClickName(ed.Macr, c.from);
    ASSERT_EQ(ed.MCN.Text(), c.from);
    const std::size_t row = static_cast<std::size_t>(ed.MacRow);
    c.edit(ed);
    Script().ActivateBackLater(true);
    for (std::size_t i = 0; i < c.boxes; ++i) Script().AnswerMsgBox(vbOK);
    ClickName(ed.Macr, c.to);
    ASSERT_TRUE(PumpUntil([&] { return Script().Pending() == 0; }));
    EXPECT_EQ(Script().Asked().size(), c.boxes);
    EXPECT_EQ(ed.MCN.Text(), c.to);
    EXPECT_NE(ed.MacData[row].text.find(c.kept), std::string::npos);
    EXPECT_EQ(ed.MacMod, 2);
    // What Save writes is what was typed, once the editor is active again.
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == ed.Widget(); }));
    Click(ed.MCv);
    EXPECT_NE(Read("Macros.dat").find(c.kept), std::string::npos);
    EXPECT_TRUE(DATEd().Unload()) << "saved: nothing to ask";
    Write("Macros.dat", "%START%\r\nbig]" + kBig + "\r\n%ENDMACRO%\r\nbye]See you\r\n%ENDMACRO%\r\n");
    Script().Reset();
    Script().ShowRealBoxes(true);
  }
}

// A click on Modify right after the view was left with too many lines: the warning waits until
// the click is over, so that the release reaches the button and the first press applies.
TEST_F(EditorKeepsEdits, ModifyTakesItsFirstPressAfterTheLinesWarning) {
  DATEdWindow& ed = Macros();
  ClickName(ed.Macr, "bye");
  ElevenLines(ed);
  // The user lets go of the button at once: inside a box, when one opens during the press.
  bool released = false;
  const auto release = [&] {
    if (!std::exchange(released, true)) ReleaseAt(ed.MCM, 400, 195);
  };
  Script().AnswerMsgBox(vbOK, release);
  PressAt(ed.MCM, 400, 195);
  release();
  ASSERT_TRUE(PumpUntil([&] { return Script().Pending() == 0; }));
  EXPECT_EQ(Script().Asked()[0].prompt,
            "This macro contains too many lines.  You are only allowed to use 10.");
  EXPECT_EQ(ed.MacData[1].text.substr(0, 7), "See you");
  EXPECT_NE(ed.MacData[1].text.find("\r\na"), std::string::npos) << "applied by the first press";
  EXPECT_EQ(ed.MacMod, 2);
}

// "BLEND!" changes the view; Save right after it writes the blend, and closing right after it
// asks about it.
TEST_F(EditorKeepsEdits, ABlendIsSavedAndAskedAbout) {
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "Save" : "closing");
    DATEdWindow& ed = Macros();
    ClickName(ed.Macr, "bye");
    ed.MCC.setSelStart(0);
    ed.MCC.setSelLength(3);
    Script().AnswerModal([](Form& form) {
      auto& cb = static_cast<CBWindow&>(form);
      cb.Colors.Clear();
      cb.Colors.AddItem("-255-000-000-");
      cb.Colors.AddItem("-000-000-255-");
      Click(cb.Qt);
    });
    ed.Clr.setListIndex(17);
    ASSERT_NE(ed.MCC.SelColor(), 0L);
    if (save) {
      Click(ed.MCv);
    } else {
      Script().AnswerMsgBox(vbYes);  // save the macros?
      EXPECT_TRUE(DATEd().Unload());
      EXPECT_EQ(Script().Asked().back().prompt, "1 or more macro(s) were modified.  Save changes?");
    }
    const std::string saved = Read("Macros.dat");
    EXPECT_NE(saved.find("bye]<"), std::string::npos) << saved;
    if (save) {
      EXPECT_TRUE(DATEd().Unload()) << "saved: nothing to ask";
    }
    Write("Macros.dat", "%START%\r\nbig]" + kBig + "\r\n%ENDMACRO%\r\nbye]See you\r\n%ENDMACRO%\r\n");
  }
}

// The blender closed by its close box is Cancel: nothing is blended.
TEST_F(EditorKeepsEdits, ABlenderClosedByItsCloseBoxBlendsNothing) {
  DATEdWindow& ed = Macros();
  ClickName(ed.Macr, "bye");
  ed.MCC.setSelStart(0);
  ed.MCC.setSelLength(3);
  Script().AnswerModal([](Form& form) {
    auto& cb = static_cast<CBWindow&>(form);
    cb.Colors.AddItem("-255-000-000-");
    cb.Colors.AddItem("-000-000-255-");
    cb.Widget()->close();
  });
  ed.Clr.setListIndex(17);
  EXPECT_EQ(ed.MCC.Text(), "See you");
  EXPECT_EQ(ed.MCC.SelColor(), 0L);
  EXPECT_EQ(ed.MacPend, 0) << "no edit";
  EXPECT_EQ(CB()->Colors.ListCount(), 0);
}

// A new name typed without Modify goes with the macro's other edits: the list item and the row
// change together, and every item shows the name of the row it stands for.
TEST_F(EditorKeepsEdits, ARenameKeepsTheListAndTheRowsInStep) {
  DATEdWindow& ed = Macros();
  ClickName(ed.Macr, "big");
  Click(ed.MCN);
  ed.MCN.setText("zed");
  Script().AnswerMsgBox(vbOK);  // the long macro, applied: the chat's limit
  ClickName(ed.Macr, "bye");
  EXPECT_EQ(ListAndRows(ed).first, ListAndRows(ed).second);
  EXPECT_EQ(Item(ed.Macr, "zed"), 0) << "renamed in its place";
  EXPECT_EQ(ed.MCN.Text(), "bye");
  EXPECT_EQ(ed.MCCr.Text(), "See you\r\n");
  // Modify on the macro shown changes that one, the one the user sees.
  ed.MCN.setText("later");
  Click(ed.MCM);
  EXPECT_EQ(ListAndRows(ed).first, (std::vector<std::string>{"zed", "later"}));
  EXPECT_EQ(ListAndRows(ed).first, ListAndRows(ed).second);
  ClickName(ed.Macr, "zed");
  EXPECT_EQ(ed.MCCr.Text(), kBig + "\r\n");
  Click(ed.MCv);
  EXPECT_EQ(Read("Macros.dat"),
            "%START%\r\nzed]" + kBig + "\r\n%ENDMACRO%\r\nlater]See you\r\n%ENDMACRO%\r\n");
}

// Reload asks before it drops changes; afterwards the boxes and buttons match the list.
TEST_F(EditorKeepsEdits, ReloadAsksBeforeItDropsChanges) {
  DATEdWindow& ed = Macros();
  ClickName(ed.Macr, "bye");
  Click(ed.MCN);
  ed.MCN.setText("ciao");
  Click(ed.MCM);
  ASSERT_EQ(ed.MacMod, 2);
  Script().AnswerMsgBox(vbNo);
  Click(ed.MCR);
  EXPECT_EQ(Script().Asked().back().prompt,
            "Reloading drops the changes to the macros that are not saved.  Reload anyway?");
  EXPECT_EQ(ed.Macr.List(1), "ciao") << "kept";
  Script().AnswerMsgBox(vbYes);
  Click(ed.MCR);
  EXPECT_EQ(ed.Macr.List(1), "bye");
  EXPECT_EQ(ed.MCN.Text(), "");
  EXPECT_EQ(ed.MCC.Text(), "");
  EXPECT_FALSE(ed.MCM.Enabled());
  EXPECT_FALSE(ed.MCe.Enabled());
  EXPECT_TRUE(ed.MCN.Locked()) << "nothing shown: nothing to type into";
  EXPECT_TRUE(DATEd().Unload()) << "nothing left to ask about";

  // An edit typed and not applied counts as well; a file unchanged on disk asks nothing.
  DATEdWindow& again = Macros();
  Click(again.MCR);
  EXPECT_EQ(Script().Asked().size(), 2u);
  ClickName(again.Macr, "bye");
  TypeAtEnd(again, "!");
  Script().AnswerMsgBox(vbNo);
  Click(again.MCR);
  EXPECT_EQ(again.MCC.Text(), "See you!");
}

// The emotion page: a New taken back by Remove is no change to ask about, and the boxes keep
// what the user typed when another name is clicked.
TEST_F(EditorKeepsEdits, TheEmotionPageAsksOnlyAboutRealChanges) {
  DATEdWindow& ed = *DATEd();
  ASSERT_TRUE(ShowActivated(ed));
  Click(ed.CEw);
  Click(ed.CEe);
  EXPECT_TRUE(DATEd().Unload()) << "New and Remove changed nothing";

  DATEdWindow& again = *DATEd();
  ASSERT_TRUE(ShowActivated(again));
  ClickName(again.CEmo, "wink");
  Click(again.CES);
  again.CES.setText("winks twice");
  Script().AnswerMsgBox(vbNo);
  Click(again.CER);  // the box is left for Reload, which asks first
  EXPECT_EQ(Script().Asked().back().prompt,
            "Reloading drops the changes to the emotions that are not saved.  Reload anyway?");
  EXPECT_EQ(again.CES.Text(), "winks twice");
  ASSERT_TRUE(PumpUntil([&] { return again.EmoData[1].self == "winks twice"; })) << "applied after the click";
}

}  // namespace
}  // namespace quilm::test
