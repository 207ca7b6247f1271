// The emotion and macro editor driven offscreen over files in a fresh folder: loading, the two
// pages' New, Modify, Remove and Save, the refusals that keep a saved file readable, closing with
// and without changes, and the macro page's views, colours and blends.
#include "editor/emotion_macro_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/shared_state.h"
#include "editor/colour_blender.h"
#include "editor/rules/tag_text.h"
#include "tests/editor/editor_folder.h"
#include "tests/editor/press_button.h"
#include "tests/support/activation.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEmotions =
    "my emotions\r\n%START%\r\nwave]waves|waves at %N\r\nNod]nods|nods at %N\r\n";
constexpr const char* kMacros =
    "%START%\r\nhi]<b>Hello\r\nall\r\n%ENDMACRO%\r\nbye]See you\r\n%ENDMACRO%\r\n";

class EditorTest : public EditorFolderTest {
 protected:
  void SetUp() override { UseFolder("editor-files"); }
  static void Pick(ListBox& list, const std::string& name) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == name) list.setListIndex(i);
  }
  DATEdWindow& Open() {
    Write("Emotions.dat", kEmotions);
    Write("Macros.dat", kMacros);
    return *DATEd();
  }
  FakeMainLink main_;
};

TEST_F(EditorTest, EmotionPageEditsAndSaves) {
  DATEdWindow& ed = Open();
  EXPECT_EQ(Items(ed.CEmo), (std::vector<std::string>{"Nod", "wave"})) << "sorted without regard to case";
  EXPECT_EQ(ed.EMO.Caption(), "Custom Emotions: 2");
  EXPECT_TRUE(ed.EMO.Visible());
  EXPECT_FALSE(ed.CEM.Enabled());

  Pick(ed.CEmo, "wave");
  EXPECT_EQ(ed.CES.Text(), "waves");
  EXPECT_TRUE(ed.CEM.Enabled());
  EXPECT_TRUE(ed.CEe.Enabled());
  EXPECT_EQ(ed.EmoMod, 1) << "filling the boxes is no change to save";
  // The name and the text are applied when the user leaves their boxes.
  ASSERT_TRUE(ShowActivated(ed));
  ASSERT_TRUE(FocusOn(ed.CEN));
  ed.CEN.setText("big wave]|");
  ASSERT_TRUE(FocusOn(ed.CES));  // cleaned, then applied
  EXPECT_EQ(ed.CEN.Text(), "big_wave__");
  EXPECT_EQ(ed.CEmo.Text(), "big_wave__");
  EXPECT_EQ(ed.EmoData[0].name, "big_wave__");
  ed.CES.setText("a|b");
  ASSERT_TRUE(FocusOn(ed.CEmo));
  EXPECT_EQ(ed.EmoData[0].self, "a_b");
  EXPECT_EQ(ed.EmoMod, 2);

  // A blank name is refused with a message and changes nothing.
  ed.CEN.setText("   ");
  Script().AnswerMsgBox(vbOK);
  Press(ed, ed.CEM);
  EXPECT_EQ(ed.EmoData[0].name, "big_wave__");

  // New selects what it added, and marks the file changed. The refused name is not dropped
  // without a word: the user lets it go.
  ed.EmoMod = 0;
  Script().AnswerMsgBox(vbYes);
  Press(ed, ed.CEw);
  EXPECT_EQ(Script().Asked().back().prompt,
            "The changes to \"big_wave__\" were not applied.  Drop them and show \"ZZZ_Emotion\"?");
  EXPECT_EQ(ed.CEmo.Text(), "ZZZ_Emotion");
  EXPECT_EQ(ed.CES.Text(), ":is using %S[his/her] new emotion.");
  EXPECT_EQ(ed.EMO.Caption(), "Custom Emotions: 3");
  EXPECT_EQ(ed.EmoMod, 2);

  // Remove takes the selected one; both pages' Modify and Remove go off.
  Pick(ed.CEmo, "Nod");
  Press(ed, ed.CEe);
  EXPECT_EQ(Items(ed.CEmo), (std::vector<std::string>{"big_wave__", "ZZZ_Emotion"}));
  EXPECT_FALSE(ed.CEe.Enabled());
  EXPECT_FALSE(ed.CEM.Enabled());
  EXPECT_EQ(ed.CEN.Text(), "");

  Press(ed, ed.CEV);
  EXPECT_EQ(ed.EmoMod, 0);
  EXPECT_EQ(Read("Emotions.dat"),
            "my emotions\r\n%START%\r\nbig_wave__]a_b|waves at %N\r\nZZZ_Emotion]:is using %S[his/her] new "
            "emotion.|:is using %S[his/her] new emotion on %N.\r\n");
  EXPECT_EQ(main_.calls, (std::vector<std::string>{"command RlE"}));
}

TEST_F(EditorTest, MissingFilesStartValidOnes) {
  Script().AnswerMsgBox(vbOK);
  Script().AnswerMsgBox(vbOK);
  DATEdWindow& ed = *DATEd();
  EXPECT_EQ(Script().Asked()[0].prompt,
            "Custom emotions file (EMOTIONS.DAT) was not found.  You do not have any custom emotions :-(");
  EXPECT_EQ(Script().Asked()[1].prompt,
            "Macros file (MACROS.DAT) was not found.  You do not have any macros :-(");
  Press(ed, ed.CEw);
  Press(ed, ed.CEV);
  Press(ed, ed.MCw);
  Press(ed, ed.MCv);
  EXPECT_EQ(Read("Emotions.dat"),
            "%START%\r\nZZZ_Emotion]:is using %S[his/her] new emotion.|:is using %S[his/her] new emotion on "
            "%N.\r\n");
  EXPECT_EQ(Read("Macros.dat"),
            "%START%\r\nZZZ Macro]is testing a new macro!\r\nGet Quilm now!\r\n%ENDMACRO%\r\n");

  // A file without "%START%" is all header: said so, and a save adds the line before the records.
  Write("Emotions.dat", "just text\r\n");
  Script().AnswerMsgBox(vbOK);
  Press(ed, ed.CER);
  EXPECT_EQ(Script().Asked().back().prompt, "Invalid emotions DATA file or %START% line not detected.");
  EXPECT_EQ(ed.CEmo.ListCount(), 0);
  Press(ed, ed.CEw);
  Press(ed, ed.CEV);
  EXPECT_EQ(Read("Emotions.dat").substr(0, 22), "just text\r\n%START%\r\nZZ");
}

TEST_F(EditorTest, ASaveThatFailsIsShownAndStaysUnsaved) {
  DATEdWindow& ed = Open();
  Press(ed, ed.CEw);
  // A folder in the file's place: the new file cannot take its name.
  fs::remove(dir_ / "Emotions.dat");
  fs::create_directories(dir_ / "Emotions.dat" / "inside");
  Script().AnswerMsgBox(vbYes);  // replace what cannot be read?
  Script().AnswerMsgBox(vbOK);
  Press(ed, ed.CEV);
  EXPECT_EQ(ed.EmoMod, 2);
  EXPECT_TRUE(main_.calls.empty()) << "the main window is told only after a save that worked";
  EXPECT_NE(Script().Asked().back().prompt.find("Emotions.dat was not saved"), std::string::npos);
  // Closing asks; the save fails again, and the window stays so that nothing is lost.
  Script().AnswerMsgBox(vbYes);
  Script().AnswerMsgBox(vbYes);
  Script().AnswerMsgBox(vbOK);
  EXPECT_FALSE(DATEd().Unload());
  fs::remove_all(dir_ / "Emotions.dat");
  Script().AnswerMsgBox(vbYes);
  EXPECT_TRUE(DATEd().Unload());
  EXPECT_NE(Read("Emotions.dat").find("ZZZ_Emotion"), std::string::npos);
}

// What the editor read is what it writes: a macro without a name, which no list shows, and
// every record past those the editor reads.
TEST_F(EditorTest, ASaveWritesBackEveryRecordItRead) {
  std::string emotions = "%START%\r\n", macros = "%START%\r\n]no name\r\n%ENDMACRO%\r\n";
  for (std::size_t i = 1; i < kMaxDataRecords; ++i)
    macros += "m" + std::to_string(i) + "]x\r\n%ENDMACRO%\r\n";
  for (std::size_t i = 0; i < kMaxDataRecords; ++i) emotions += "e" + std::to_string(i) + "]s|a\r\n";
  macros += "past]the limit\r\n%ENDMACRO%\r\n";
  emotions += "past]the|limit\r\n";
  Write("Emotions.dat", emotions);
  Write("Macros.dat", macros);
  DATEdWindow& ed = *DATEd();
  EXPECT_EQ(ed.Macr.ListCount(), static_cast<int>(kMaxDataRecords) - 1) << "the nameless one is not listed";
  Pick(ed.Macr, "m1");
  ed.MCCr.setText("y");
  Press(ed, ed.MCM);
  Press(ed, ed.MCv);
  Pick(ed.CEmo, "e1");
  ed.CES.setText("t");
  Press(ed, ed.CEM);
  Press(ed, ed.CEV);
  // Compared whole, not shown: a difference in files this large is too long to read.
  std::string wantMacros = macros, wantEmotions = emotions;
  wantMacros.replace(wantMacros.find("m1]x"), 4, "m1]y");
  wantEmotions.replace(wantEmotions.find("e1]s"), 4, "e1]t");
  EXPECT_TRUE(Read("Macros.dat") == wantMacros);
  EXPECT_TRUE(Read("Emotions.dat") == wantEmotions);
  EXPECT_NE(Read("Macros.dat").find("]no name\r\n"), std::string::npos);
  EXPECT_NE(Read("Macros.dat").find("past]the limit\r\n"), std::string::npos);
  EXPECT_NE(Read("Emotions.dat").find("past]the|limit\r\n"), std::string::npos);
}

// Two editors on one folder: a save over a file the other one saved since it was read asks first,
// and the answer reloads, overwrites or saves nothing. A file that did not change is saved
// without a question.
TEST_F(EditorTest, TwoEditorsOnOneFolder) {
  const auto editorOnFolder = [this] {
    return FormHolder<DATEdWindow>([this] {
      EditorOptions o = ClientEditorOptions();
      o.folder = [this] { return dir_.string() + "/"; };
      o.saved = nullptr;
      return std::make_unique<DATEdWindow>(std::move(o));
    });
  };
  const std::string question = "Emotions.dat was changed by another program since the editor read it.";
  struct Case {
    int answer;
    bool otherKept, oursWritten;
  };
  const Case cases[] = {{vbYes, true, false}, {vbNo, false, true}, {vbCancel, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Write("Emotions.dat", kEmotions);
    Write("Macros.dat", kMacros);
    FormHolder<DATEdWindow> first = editorOnFolder(), second = editorOnFolder();
    ASSERT_EQ(second->CEmo.ListCount(), 2) << "both read the file first";
    Press(*first, first->CEw);
    Press(*first, first->CEV);
    ASSERT_TRUE(Script().Asked().empty()) << "nobody else saved in between";
    Press(*first, first->CEw);
    Press(*first, first->CEV);
    ASSERT_TRUE(Script().Asked().empty()) << "its own save is what it last saw";
    const std::string firsts = Read("Emotions.dat");

    Pick(second->CEmo, "wave");
    second->CES.setText("waves hard");
    Press(*second, second->CEM);
    Script().AnswerMsgBox(c.answer);
    Press(*second, second->CEV);
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].prompt.substr(0, question.size()), question);
    EXPECT_EQ(Read("Emotions.dat") == firsts, c.otherKept);
    EXPECT_EQ(Read("Emotions.dat").find("waves hard") != std::string::npos, c.oursWritten);
    EXPECT_EQ(second->CEmo.ListCount(), c.answer == vbYes ? 4 : 2) << "a reload shows the other's emotions";
    EXPECT_EQ(second->EmoMod, c.answer == vbCancel ? 2 : 0);
    Script().Reset();
    first->EmoMod = second->EmoMod = 0;
    first.Unload();
    second.Unload();
  }

  // The macros are watched the same way.
  FormHolder<DATEdWindow> first = editorOnFolder(), second = editorOnFolder();
  ASSERT_EQ(second->Macr.ListCount(), 2);
  Press(*first, first->MCw);
  Press(*first, first->MCv);
  Press(*second, second->MCw);
  Script().AnswerMsgBox(vbCancel);
  Press(*second, second->MCv);
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(Script().Asked()[0].prompt.substr(0, 10), "Macros.dat");
  first->MacMod = second->MacMod = 0;
  first.Unload();
  second.Unload();
}

TEST_F(EditorTest, ClosingAsksOnlyAboutAppliedChanges) {
  DATEdWindow& ed = Open();
  Pick(ed.CEmo, "wave");
  Pick(ed.Macr, "hi");
  EXPECT_TRUE(DATEd().Unload()) << "showing entries asks nothing";

  DATEdWindow& again = *DATEd();
  Press(again, again.MCw);
  Press(again, again.CEw);
  Script().AnswerMsgBox(vbNo);   // macros
  Script().AnswerMsgBox(vbYes);  // emotions
  EXPECT_TRUE(DATEd().Unload());
  EXPECT_EQ(Script().Asked()[0].prompt, "1 or more macro(s) were modified.  Save changes?");
  EXPECT_EQ(Script().Asked()[1].prompt, "1 or more emotions(s) were modified.  Save changes?");
  EXPECT_EQ(Read("Macros.dat"), kMacros);
  EXPECT_NE(Read("Emotions.dat").find("ZZZ_Emotion"), std::string::npos);
  EXPECT_EQ(main_.calls, (std::vector<std::string>{"command RlE"}));
}

TEST_F(EditorTest, TheCommandLabelSwitchesPages) {
  DATEdWindow& ed = Open();
  ed.CMD.setCaption("2");
  EXPECT_TRUE(ed.MCRO.Visible());
  EXPECT_FALSE(ed.EMO.Visible());
  EXPECT_EQ(ed.CMD.Caption(), "");
  Press(ed, ed.CECE);
  EXPECT_TRUE(ed.EMO.Visible());
  Press(ed, ed.MCPC);
  EXPECT_TRUE(ed.MCRO.Visible());
}

TEST_F(EditorTest, MacroViewsModifyAndSave) {
  DATEdWindow& ed = Open();
  EXPECT_EQ(Items(ed.Macr), (std::vector<std::string>{"bye", "hi"}));
  Pick(ed.Macr, "hi");
  EXPECT_EQ(ed.MCN.Text(), "hi");
  EXPECT_EQ(ed.MCCr.Text(), "<b>Hello\r\nall\r\n");
  EXPECT_EQ(ed.MCC.Text(), "Hello\r\nall") << "rendered into the formatted view";
  EXPECT_EQ(ed.MacPend, 0);
  EXPECT_TRUE(ed.MCe.Enabled());

  // Unticking "EasyWP" shows the tag text: as it was, since the formatted view was not edited.
  ed.Smrt.setValue(vbUnchecked);
  EXPECT_TRUE(ed.MCCr.Visible());
  EXPECT_EQ(ed.MCCr.Text(), "<b>Hello\r\nall\r\n");

  // An edit in the tag view is applied when the list gets the focus again.
  ASSERT_TRUE(ShowActivated(ed));
  Press(ed, ed.MCPC);
  ASSERT_TRUE(FocusOn(ed.MCCr));
  ed.MCCr.setText("<red>Changed\r\nline two");
  EXPECT_EQ(ed.MacPend, ed.Macr.ListIndex() + 1);
  ASSERT_TRUE(FocusOn(ed.Macr));
  EXPECT_EQ(ed.MacData[0].text, "<red>Changed\r\nline two");
  EXPECT_EQ(ed.MacMod, 2);

  // "StripC" leaves plain text with ":" before the second line; "SpaceT" trims.
  Press(ed, ed.MStrp);
  EXPECT_EQ(ed.MCCr.Text(), "Changed\r\n:line two");
  ed.MCCr.setText("  <b>  a  \r\n\r\n<b>    b");
  Press(ed, ed.MSpcT);
  EXPECT_EQ(ed.MCCr.Text(), "<b>a\r\n<b>  b");

  // A line that would end the record is refused at Modify.
  ed.MCCr.setText("one\r\n%ENDMACRO%\r\ntwo");
  Script().AnswerMsgBox(vbOK);
  Press(ed, ed.MCM);
  EXPECT_EQ(ed.MacData[0].text, "<red>Changed\r\nline two");

  // 491 characters warn on Modify, 490 do not; both are stored.
  ed.MCCr.setText(std::string(490, 'x'));
  Press(ed, ed.MCM);
  ed.MCCr.setText(std::string(491, 'x'));
  Script().AnswerMsgBox(vbOK);
  Press(ed, ed.MCM);
  EXPECT_EQ(Script().Asked().back().prompt, "Warning: Macro may be too large to be displayed in chat!");
  EXPECT_EQ(ed.MacData[0].text.size(), 491u);

  ed.MCCr.setText("<red>Hi\r\nthere");
  Press(ed, ed.MCM);
  Press(ed, ed.MCv);
  EXPECT_EQ(Read("Macros.dat"),
            "%START%\r\nhi]<red>Hi\r\nthere\r\n%ENDMACRO%\r\nbye]See you\r\n%ENDMACRO%\r\n");
  EXPECT_EQ(main_.calls, (std::vector<std::string>{"command RlM"}));

  // Ticking "EasyWP" again renders the tag text, without a time stamp though they are on.
  TheSettings().OptD |= 0x40;
  ed.Smrt.setValue(vbChecked);
  EXPECT_EQ(ed.MCC.Text(), "Hi\r\nthere");
  EXPECT_TRUE(TheSettings().OptD & 0x40);

  // Remove empties the name and the view and takes the row.
  Press(ed, ed.MCe);
  EXPECT_EQ(Items(ed.Macr), (std::vector<std::string>{"bye"}));
  EXPECT_EQ(ed.MCN.Text(), "");
  EXPECT_EQ(ed.MacData.size(), 1u);
}

// Data files that a dotfile manager links in from its own folder stay links when saved: the
// files they end at take the new lists.
TEST_F(EditorTest, LinkedDataFilesStayLinks) {
  const fs::path kept = fs::path(std::getenv("HOME")) / "editor-dotfiles";
  fs::remove_all(kept);
  fs::create_directories(kept);
  std::ofstream(kept / "Emotions.dat", std::ios::binary) << kEmotions;
  std::ofstream(kept / "Macros.dat", std::ios::binary) << kMacros;
  fs::create_symlink(kept / "Emotions.dat", dir_ / "Emotions.dat");
  fs::create_symlink("../editor-dotfiles/Macros.dat", dir_ / "Macros.dat");
  DATEdWindow& ed = *DATEd();
  Press(ed, ed.CEw);
  Press(ed, ed.CEV);
  Pick(ed.Macr, "bye");
  Press(ed, ed.MCe);
  Press(ed, ed.MCv);
  EXPECT_EQ(ed.EmoMod, 0);
  EXPECT_EQ(ed.MacMod, 0);
  for (const char* name : {"Emotions.dat", "Macros.dat"}) {
    EXPECT_TRUE(fs::is_symlink(dir_ / name)) << name;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(kept / name))) << name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(kept), {}), 2) << "nothing left beside the files";
  std::ifstream emotions(kept / "Emotions.dat", std::ios::binary),
      macros(kept / "Macros.dat", std::ios::binary);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(emotions), {}).find("ZZZ_Emotion"), std::string::npos);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(macros), {}),
            "%START%\r\nhi]<b>Hello\r\nall\r\n%ENDMACRO%\r\n");
}

TEST_F(EditorTest, LengthAndLineWarningsWhenTheViewLosesTheFocus) {
  DATEdWindow& ed = Open();
  Pick(ed.Macr, "bye");
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += (i ? "\r\n" : "") + std::string("l");
  ASSERT_TRUE(ShowActivated(ed));
  Press(ed, ed.MCPC);
  ASSERT_TRUE(FocusOn(ed.MCC));
  ed.MCC.setText(ten);
  ASSERT_TRUE(FocusOn(ed.MCN));  // ten lines: nothing said
  ASSERT_TRUE(FocusOn(ed.MCC));
  ed.MCC.setText(ten + "\r\nl");
  Script().AnswerMsgBox(vbOK);
  // Too many lines: the user is told once, and the focus goes where the user sent it.
  ASSERT_TRUE(FocusOn(ed.MCN));
  EXPECT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(Script().Asked().back().prompt,
            "This macro contains too many lines.  You are only allowed to use 10.");
  ASSERT_TRUE(FocusOn(ed.MCC));
  ed.MCC.setText(std::string(513, 'x'));
  Script().AnswerMsgBox(vbOK);
  ASSERT_TRUE(FocusOn(ed.MCN));
  EXPECT_EQ(Script().Asked().back().prompt, "Warning:  Macro may be too large to be displayed completley");
}

TEST_F(EditorTest, ColourBoxPickerAndFormatBar) {
  DATEdWindow& ed = Open();
  ed.Show();
  Click(ed.MCPC);  // the macros page, which holds the colour box
  Pick(ed.Macr, "bye");
  ed.MCC.setSelStart(0);
  ed.MCC.setSelLength(3);
  ed.Clr.setListIndex(4);  // "Red"
  EXPECT_EQ(ed.MCC.SelColor(), 0xC0L);
  ed.Clr.setListIndex(4);  // the same entry again still acts
  EXPECT_EQ(ed.MCC.SelColor(), 0xC0L);

  // Typed text: a colour's name first, otherwise six hex digits, red first.
  const std::pair<const char*, long> typed[] = {{"Orange", 0x0000FF}, {"12AB05", 0x05AB12}};
  for (const auto& [text, colour] : typed) {
    ed.Clr.setText(text);
    bool reachedBox = true;
    PressKeyIn(ed.Clr, Qt::Key_Return, &reachedBox);
    EXPECT_FALSE(reachedBox) << text;
    EXPECT_EQ(ed.MCC.SelColor(), colour) << text;
  }
  ed.Clr.setText("FF80");
  PressKeyIn(ed.Clr, Qt::Key_Return);
  EXPECT_EQ(ed.MCC.SelColor(), 0x05AB12L) << "anything else changes nothing";

  // "OTHER...": the picker; red 255 and "Ok" colour the selection pure red.
  ed.Clr.setListIndex(16);
  EXPECT_TRUE(ed.CLF.Visible());
  EXPECT_FALSE(ed.MCRO.Visible());
  ed.SC[0].setValue(255);
  EXPECT_EQ(ed.CS[0].Text(), "255");
  Click(ed.CxGO);
  EXPECT_EQ(ed.Clr.Text(), "FF0000");
  EXPECT_TRUE(ed.MCRO.Visible());
  EXPECT_EQ(ed.MCC.SelColor(), 0x0000FFL);

  // The format bar shows the selection; a mixed selection shows grey.
  ed.MCC.setSelStart(1);
  ed.MCC.setSelLength(0);
  ed.Bld.setValue(vbChecked);  // bold from here on
  ed.MCC.setSelText("B");
  ed.MCC.setSelStart(0);
  ed.MCC.setSelLength(5);  // "SBee " ends in the view's own colour
  ed.ShowSelState();
  EXPECT_EQ(ed.Bld.Value(), vbGrayed);
  EXPECT_EQ(ed.Clr.Text(), "Black") << "several colours";
  ed.MCC.setSelLength(1);
  ed.ShowSelState();
  EXPECT_EQ(ed.Bld.Value(), vbUnchecked);
  EXPECT_EQ(ed.Clr.Text(), "Orange");
}

TEST_F(EditorTest, BlendColoursTheSelectionFromTheQueue) {
  DATEdWindow& ed = Open();
  Pick(ed.Macr, "bye");
  // "BLEND!" with a queue; `refused`: the limit message follows.
  auto blend = [&ed](std::vector<std::string> items, bool refused = false) {
    Script().AnswerModal([items](Form& form) {
      auto& cb = static_cast<CBWindow&>(form);
      cb.Colors.Clear();
      for (const std::string& item : items) cb.Colors.AddItem(item);
      Click(cb.Qt);
    });
    if (refused) Script().AnswerMsgBox(vbOK);
    ed.Clr.setListIndex(17);
  };
  ASSERT_EQ(ed.MCC.Text(), "See you");
  // An empty queue leaves the selection as it was.
  ed.MCC.setSelStart(0);
  ed.MCC.setSelLength(3);
  blend({});
  EXPECT_EQ(ed.MCC.Text(), "See you");

  ed.MCC.setSelStart(0);
  ed.MCC.setSelLength(3);
  blend({"-255-000-000-", "-000-000-255-"});
  EXPECT_EQ(ed.MCC.Text(), "See you");
  const long colours[] = {0x0000FF, 0x800080, 0xFF0000};  // red, between, blue
  for (int i = 0; i < 3; ++i) {
    ed.MCC.setSelStart(i + 1);
    ed.MCC.setSelLength(0);
    EXPECT_EQ(ed.MCC.SelColor(), colours[i]) << i;
  }
  EXPECT_TRUE(ed.MCC.Visible());

  // Too long for the chat's limit even in one colour a segment: said, and nothing changes.
  ed.MCC.setText(std::string(491, 'y'));
  ed.MCC.setSelStart(0);
  ed.MCC.setSelLength(491);
  blend({"-255-000-000-", "-000-000-255-"}, true);
  EXPECT_EQ(ed.MCC.Text(), std::string(491, 'y'));
  // 490 characters from ten colours: one colour a segment.
  ed.MCC.setText(std::string(490, 'z'));
  ed.MCC.setSelStart(0);
  ed.MCC.setSelLength(490);
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(QueueItem({i * 25, 0, 0}));
  blend(ten);
  EXPECT_EQ(ed.MCC.Text(), std::string(490, 'z'));
  ed.MCC.setSelStart(490);
  EXPECT_EQ(ed.MCC.SelColor(), QueueColor({200, 0, 0}).Value());
}

// The stand-alone editor program's differences come in as options: its limits and captions, no
// one to tell after a save, and its own reduced blender.
TEST_F(EditorTest, TheWindowTakesAnotherProgramsOptions) {
  Write("Emotions.dat", kEmotions);
  Write("Macros.dat", kMacros);
  FormHolder<CBWindow> blender([] { return std::make_unique<CBWindow>(BlenderOptions{true}); });
  FormHolder<DATEdWindow> editor([this, &blender] {
    EditorOptions o = ClientEditorOptions();
    o.limits = {519, 497, 519};
    o.selfLabel = "Singular (Self) emotion content:";
    o.folder = [this] { return dir_.string() + "/"; };
    o.fontName = [] { return std::string("Arial"); };
    o.fontSize = [] { return 11; };
    o.saved = nullptr;
    o.blender = [&blender]() -> CBWindow& { return *blender; };
    return std::make_unique<DATEdWindow>(std::move(o));
  });
  DATEdWindow& ed = *editor;
  EXPECT_EQ(ed.LBL[1].Caption(), "Singular (Self) emotion content:");
  EXPECT_EQ(ed.FtS.Text(), "11");
  EXPECT_EQ(ed.FtN.Caption(), "Arial");
  Pick(ed.Macr, "bye");
  ed.Smrt.setValue(vbUnchecked);
  ed.MCCr.setText(std::string(497, 'x'));
  Press(ed, ed.MCM);  // 497: no warning here
  Press(ed, ed.MCv);
  EXPECT_TRUE(main_.calls.empty());
  EXPECT_FALSE(blender->SavP.Visible());
  EXPECT_FALSE(blender->Mdf.Visible());
  ed.EmoMod = ed.MacMod = 0;
  editor.Unload();
  blender.Unload();
}

}  // namespace
}  // namespace quilm::test
