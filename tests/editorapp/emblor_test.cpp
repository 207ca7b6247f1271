// The stand-alone editor driven offscreen over files in a fresh program folder: it opens with its
// own captions, font and limits, edits and saves both files wherever the working folder is, reads
// them back, and writes files the client's reader takes; its formatted view draws through its own
// preview, and "BLEND!" colours through the reduced blender. Ended by the desktop, it asks about
// changes not saved as its Close does.
#include "editorapp/emblor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/rules/data_files.h"
#include "editorapp/rules/preview_runs.h"
#include "platform/end_signals.h"
#include "platform/richtext/rich_text_box.h"
#include "tests/editor/press_button.h"
#include "tests/support/activation.h"
#include "tests/support/keys.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEmotions = "%START%\r\nwave]waves|waves at %N\r\n";
constexpr const char* kMacros = "%START%\r\nhi]<b>Hi <#FF8000>there\r\n<red>x\r\n%ENDMACRO%\r\n";

class EmblorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(std::getenv("HOME")) / "emblor-folder";
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "elsewhere");
    Write("Emotions.dat", kEmotions);
    Write("Macros.dat", kMacros);
    cwd_ = fs::current_path();
    // The files are the program folder's, whatever folder the program was started in.
    fs::current_path(dir_ / "elsewhere");
  }
  void TearDown() override {
    fs::current_path(cwd_);
    if (DATEdWindow* ed = editor_.IfLoaded()) ed->EmoMod = ed->MacMod = 0;
    editor_.Unload();
    emblor::CB().Unload();
  }
  void Write(const char* name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const char* name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Pick(ListBox& list, const std::string& name) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == name) list.setListIndex(i);
  }
  // wave's text typed over as "waves hello" and applied with the page's button, the focus moved
  // into and out of the box as the user moves it.
  static void ApplyWavesHello(DATEdWindow& ed) {
    Pick(ed.CEmo, "wave");
    ASSERT_TRUE(ShowActivated(ed));
    ASSERT_TRUE(FocusOn(ed.CES));
    ed.CES.setText("waves hello");
    ASSERT_TRUE(FocusOn(ed.CEmo));
    Press(ed, ed.CEw);
  }
  // The colour and boldness of the character at `at` (0-based) of the formatted view.
  static std::pair<long, bool> At(RichTextBox& box, long at) {
    box.setSelStart(at);
    box.setSelLength(1);
    return {box.SelColor().value_or(-1), box.SelBold().value_or(false)};
  }

  fs::path dir_, cwd_;
  FormHolder<DATEdWindow> editor_{[this] { return emblor::MakeEditor(dir_.string()); }};
};

TEST_F(EmblorTest, OpensEditsSavesAndReopens) {
  DATEdWindow& ed = *editor_;
  EXPECT_EQ(ed.Caption(), "Quilm DAT editor");
  EXPECT_EQ(emblor::Gbl().AppDir, dir_.string() + "/");
  EXPECT_EQ(emblor::Gbl().ColorTags.size(), 16u);
  EXPECT_EQ(ed.LBL[1].Caption(), "Singular (Self) emotion content:");
  EXPECT_EQ(ed.LBL[2].Caption(), "Plural (At user) emotion content:");
  EXPECT_EQ(ed.LBL[3].Caption().rfind("Format for sex-relyant words is  %S[word_to_use_if_male/", 0), 0u);
  EXPECT_EQ(ed.MCCr.FontName(), "Arial");
  EXPECT_EQ(ed.MCCr.FontSize(), 11);
  EXPECT_EQ(ed.FtN.Caption(), "Arial");
  EXPECT_EQ(ed.FtS.Text(), "11");
  EXPECT_TRUE(ed.EMO.Visible());

  ASSERT_NO_FATAL_FAILURE(ApplyWavesHello(ed));
  Press(ed, ed.CEV);
  EXPECT_EQ(ed.EmoMod, 0);

  Press(ed, ed.MCPC);
  Pick(ed.Macr, "hi");
  ed.Smrt.setValue(vbUnchecked);
  ed.MCCr.setText("<i>Bye\r\nnow");
  Press(ed, ed.MCM);
  Press(ed, ed.MCw);
  Press(ed, ed.MCv);
  EXPECT_EQ(ed.MacMod, 0);
  EXPECT_TRUE(editor_.Unload()) << "everything saved: nothing to ask";

  // What was written here is what the client's reader takes.
  const EmotionFile emotions = ReadEmotions(Read("Emotions.dat"));
  ASSERT_EQ(emotions.entries.size(), 2u);
  EXPECT_EQ(emotions.entries[0], (EmoEntry{"wave", "waves hello", "waves at %N"}));
  EXPECT_EQ(emotions.entries[1].name, "ZZZ_Emotion");
  const MacroFile macros = ReadMacros(Read("Macros.dat"));
  ASSERT_EQ(macros.entries.size(), 2u);
  EXPECT_EQ(macros.entries[0].name, "hi");
  EXPECT_EQ(MacroTextOf(macros.entries[0]), "<i>Bye\r\nnow\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "Emotions.dat"));

  // Reopened, it shows what it saved.
  DATEdWindow& again = *editor_;
  Pick(again.CEmo, "wave");
  EXPECT_EQ(again.CES.Text(), "waves hello");
  Pick(again.Macr, "hi");
  EXPECT_EQ(again.MCC.Text(), "Bye\r\nnow");
  EXPECT_EQ(At(again.MCC, 0).first, 0xC000C0L) << "every line starts pink";
}

TEST_F(EmblorTest, EndedByTheDesktopItAsksAboutAppliedChangesAsItsCloseDoes) {
  // The program's own window and ending, with a real signal raised in this program while it
  // runs its main loop.
  struct Case {
    int signal;
    int answer;
    const char* saved;
  };
  for (const Case c : {Case{SIGTERM, vbYes, "waves hello"}, Case{SIGHUP, vbNo, "waves"}}) {
    SCOPED_TRACE(c.signal);
    Write("Emotions.dat", kEmotions);
    emblor::OpenAsProgram(editor_);
    DATEdWindow& ed = *editor_;
    ASSERT_NO_FATAL_FAILURE(ApplyWavesHello(ed));
    ASSERT_EQ(ed.EmoMod, 2) << "applied, not saved";
    Script().Reset();
    Script().AnswerMsgBox(c.answer);
    ::raise(c.signal);
    EXPECT_EQ(RunMainLoop(), 0);
    EXPECT_EQ(editor_.IfLoaded(), nullptr) << "the editor closed, which ended the program";
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].prompt, "1 or more emotions(s) were modified.  Save changes?");
    EXPECT_EQ(ReadEmotions(Read("Emotions.dat")).entries.at(0).self, c.saved);
  }
  EndOnSignals({});
}

// The desktop's own box for the close's question, closed by the user with Escape or its close
// button: the editor stays open with its new macro, and the file keeps what it held.
TEST_F(EmblorTest, AClosedSaveQuestionKeepsTheEditorAndItsEdits) {
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "the box's close button");
    emblor::OpenAsProgram(editor_);
    DATEdWindow& ed = *editor_;
    ASSERT_TRUE(ShowActivated(ed));
    Press(ed, ed.MCw);  // a new macro
    ASSERT_EQ(ed.MacMod, 2);
    const int macros = ed.Macr.ListCount();
    bool closed = false;
    QTimer::singleShot(0, [&] {
      QMessageBox* box = nullptr;
      ASSERT_TRUE(PumpUntil([&] {
        box = qobject_cast<QMessageBox*>(QApplication::activeWindow());
        return box != nullptr;
      }));
      EXPECT_EQ(box->text().toStdString(), "1 or more macro(s) were modified.  Save changes?");
      if (escape)
        ASSERT_TRUE(PressKey(Qt::Key_Escape));
      else
        box->close();
      closed = true;
    });
    SetPrompts(nullptr);
    ed.Widget()->close();  // the editor's close box
    SetPrompts(&Script());
    EXPECT_TRUE(closed);
    ASSERT_NE(editor_.IfLoaded(), nullptr) << "the editor closed";
    EXPECT_TRUE(ed.Visible());
    EXPECT_EQ(ed.MacMod, 2);
    EXPECT_EQ(ed.Macr.ListCount(), macros);
    EXPECT_EQ(Read("Macros.dat"), kMacros);
    // Closed for the test, not as the program ends.
    ed.onUnload = nullptr;
    ed.MacMod = 0;
    editor_.Unload();
  }
}

// The desktop ends the program while a Save asks whether to replace a file another program
// changed: the editor closes once that question is answered, asking its own question once, after.
TEST_F(EmblorTest, EndedWhileASaveAsksItClosesOnceTheQuestionIsAnswered) {
  emblor::OpenAsProgram(editor_);
  DATEdWindow& ed = *editor_;
  ASSERT_NO_FATAL_FAILURE(ApplyWavesHello(ed));
  const std::string theirs = "%START%\r\nbow]bows|bows to %N\r\n";
  Write("Emotions.dat", theirs);
  Script().Reset();
  Script().AnswerMsgBox(vbCancel, [&] {  // save nothing now
    ::raise(SIGTERM);
    ASSERT_TRUE(PumpRoundTrip());
    EXPECT_EQ(Script().Asked().size(), 1u) << "a question asked inside the open one";
    EXPECT_NE(editor_.IfLoaded(), nullptr);
  });
  Script().AnswerMsgBox(vbNo);  // save changes? no
  QTimer::singleShot(0, [&] { Press(ed, ed.CEV); });
  EXPECT_EQ(RunMainLoop(), 0);
  EXPECT_EQ(editor_.IfLoaded(), nullptr) << "the editor closed, which ended the program";
  ASSERT_EQ(Script().Asked().size(), 2u);
  EXPECT_NE(Script().Asked()[0].prompt.find("was changed by another program"), std::string::npos);
  EXPECT_EQ(Script().Asked()[1].prompt, "1 or more emotions(s) were modified.  Save changes?");
  EXPECT_EQ(Read("Emotions.dat"), theirs);
  EndOnSignals({});
}

// A file the user made read-only is replaced by a Save only when he says so, and stays
// read-only.
TEST_F(EmblorTest, AReadOnlyFileIsSavedOnlyWhenTheUserSaysSo) {
  DATEdWindow& ed = *editor_;
  ASSERT_NO_FATAL_FAILURE(ApplyWavesHello(ed));
  fs::permissions(dir_ / "Emotions.dat",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string asked =
      "\"" + (dir_ / "Emotions.dat").string() + "\" is read-only.  Replace it all the same?";
  for (const int answer : {vbNo, vbYes}) {
    SCOPED_TRACE(answer);
    Script().Reset();
    Script().AnswerMsgBox(answer);
    if (answer == vbNo) Script().AnswerMsgBox(vbOK);  // not saved
    Press(ed, ed.CEV);
    ASSERT_FALSE(Script().Asked().empty());
    EXPECT_EQ(Script().Asked()[0].prompt, asked);
    EXPECT_EQ(Script().Asked()[0].style & vbDefaultButton2, vbDefaultButton2) << "No is the default";
    if (answer == vbYes)
      EXPECT_EQ(ReadEmotions(Read("Emotions.dat")).entries.at(0).self, "waves hello");
    else
      EXPECT_EQ(Read("Emotions.dat"), kEmotions);
    EXPECT_EQ(ed.EmoMod, answer == vbYes ? 0 : 2);
    EXPECT_EQ(fs::status(dir_ / "Emotions.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
}

TEST_F(EmblorTest, TheFormattedViewDrawsThroughItsOwnPreview) {
  DATEdWindow& ed = *editor_;
  Pick(ed.Macr, "hi");
  ASSERT_EQ(ed.MCC.Text(), "Hi there\r\nx");
  EXPECT_EQ(At(ed.MCC, 0), std::make_pair(0xC000C0L, true));
  EXPECT_EQ(At(ed.MCC, 3), std::make_pair(0x0080FFL, true)) << "the hex tag's colour, read red first";
  EXPECT_EQ(At(ed.MCC, 10), std::make_pair(0x0000C0L, false)) << "a new line starts plain";
  ed.MCC.setSelStart(0);
  EXPECT_EQ(ed.MCC.SelFontName(), "Arial");
  EXPECT_EQ(ed.MCC.SelFontSize(), 11);

  // "StripC" converts without the leading byte 00: the second line gets its ":".
  ed.Smrt.setValue(vbUnchecked);
  ed.MCCr.setText("<b>a\r\n<#FF0000>b</#FF0000>");
  Press(ed, ed.MStrp);
  EXPECT_EQ(ed.MCCr.Text(), "a\r\n:b");
}

TEST_F(EmblorTest, ItsOwnLimits) {
  DATEdWindow& ed = *editor_;
  Pick(ed.Macr, "hi");
  ASSERT_TRUE(ShowActivated(ed));
  Press(ed, ed.MCPC);
  ASSERT_TRUE(FocusOn(ed.MCC));
  ed.MCC.setText(std::string(519, 'x'));
  ASSERT_TRUE(FocusOn(ed.MCN));  // 519: nothing said
  ASSERT_TRUE(FocusOn(ed.MCC));
  ed.MCC.setText(std::string(520, 'x'));
  Script().AnswerMsgBox(vbOK);
  ASSERT_TRUE(FocusOn(ed.MCN));
  EXPECT_EQ(Script().Asked().back().prompt, "Warning:  Macro may be too large to be displayed completley");

  ed.Smrt.setValue(vbUnchecked);
  ed.MCCr.setText(std::string(497, 'x'));
  Press(ed, ed.MCM);  // 497: nothing said
  ed.MCCr.setText(std::string(498, 'x'));
  Script().AnswerMsgBox(vbOK);
  Press(ed, ed.MCM);
  EXPECT_EQ(Script().Asked().back().prompt, "Warning: Macro may be too large to be displayed in chat!");
  EXPECT_EQ(Script().Asked().size(), 2u);
}

TEST_F(EmblorTest, AnOverlongLineIsShownCutAndSaidSo) {
  // A line three times the limit: the formatted view shows its start at once, says so, and the
  // macro is saved whole when it was not modified.
  const std::string line = std::string(3 * emblor::kMaxPreviewLine, 'a');
  Write("Macros.dat", "%START%\r\nlong]" + line + "\r\nend\r\n%ENDMACRO%\r\n");
  DATEdWindow& ed = *editor_;
  Script().AnswerMsgBox(vbOK);
  Pick(ed.Macr, "long");
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_NE(Script().Asked()[0].prompt.find("longer than 32767 characters"), std::string::npos);
  EXPECT_EQ(ed.MCC.Text(), std::string(emblor::kMaxPreviewLine, 'a') + "\r\nend");

  ed.MacMod = 2;
  Press(ed, ed.MCv);
  const MacroFile saved = ReadMacros(Read("Macros.dat"));
  ASSERT_EQ(saved.entries.size(), 1u);
  EXPECT_EQ(saved.entries[0].lines, (std::vector<std::string>{line, "end"}));
}

TEST_F(EmblorTest, ALineJoinedByATagIsShownCutAndSaidSo) {
  // Two lines under the limit, but a tag begun on the first and closed on the second swallows
  // the line break between them: the view shows one line, cut at the limit, and says so.
  const std::string a(20000, 'a'), b(20000, 'b');
  Write("Macros.dat", "%START%\r\njoined]" + a + "<#\r\n>" + b + "\r\nend\r\n%ENDMACRO%\r\n");
  DATEdWindow& ed = *editor_;
  Script().AnswerMsgBox(vbOK);
  Pick(ed.Macr, "joined");
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_NE(Script().Asked()[0].prompt.find("longer than 32767 characters"), std::string::npos);
  EXPECT_EQ(ed.MCC.Text(), a + b.substr(0, emblor::kMaxPreviewLine - a.size()) + "\r\nend");
}

TEST_F(EmblorTest, BlendGoesThroughTheReducedBlender) {
  DATEdWindow& ed = *editor_;
  Pick(ed.Macr, "hi");
  auto blend = [&ed](std::vector<std::string> items) {
    Script().AnswerModal([items](Form& form) {
      auto& cb = static_cast<CBWindow&>(form);
      EXPECT_TRUE(cb.Reduced());
      EXPECT_EQ(cb.Caption(), "Text color blender.");
      for (const std::string& item : items) cb.Colors.AddItem(item);
      Click(cb.Qt);
    });
    ed.Clr.setListIndex(17);
  };
  // It starts with no colours: the selection stays as it was.
  ed.MCC.setSelStart(0);
  ed.MCC.setSelLength(2);
  blend({});
  EXPECT_EQ(ed.MCC.Text(), "Hi there\r\nx");
  EXPECT_EQ(At(ed.MCC, 0), std::make_pair(0xC000C0L, true));

  ed.MCC.setSelStart(0);
  ed.MCC.setSelLength(2);
  blend({"-000-000-255-"});
  EXPECT_EQ(ed.MCC.Text(), "Hi there\r\nx");
  EXPECT_EQ(At(ed.MCC, 1).first, 0xFF0000L);
}

// What the user types is kept here as in the client's editor: an edit past this program's limit
// goes into its macro when another name is clicked, also when the editor is active again only
// after the warnings; a character the file cannot hold is named before it becomes "?".
TEST_F(EmblorTest, WhatIsTypedIsKept) {
  Write("Macros.dat",
        "%START%\r\nbig]" + std::string(515, 'x') + "\r\n%ENDMACRO%\r\nbye]See you\r\n%ENDMACRO%\r\n");
  DATEdWindow& ed = *editor_;
  ASSERT_TRUE(ShowActivated(ed));
  Click(ed.MCPC);
  ClickItem(ed.Macr, 0);
  Click(ed.MCC);
  ed.MCC.setSelStart(ed.MCC.TextLength());
  QTest::keyClicks(ed.MCC.Widget(), "abcde");  // 520
  Script().ShowRealBoxes(true);
  Script().ActivateBackLater(true);
  Script().AnswerMsgBox(vbOK);  // applied: past the chat's 497
  Script().AnswerMsgBox(vbOK);  // left: past the view's 519
  ClickItem(ed.Macr, 1);
  ASSERT_TRUE(PumpUntil([&] { return Script().Pending() == 0; }));
  EXPECT_EQ(Script().Asked()[0].prompt, "Warning: Macro may be too large to be displayed in chat!");
  EXPECT_EQ(Script().Asked()[1].prompt,
            "\"big\": Warning:  Macro may be too large to be displayed completley");
  EXPECT_EQ(ed.MCN.Text(), "bye");
  EXPECT_NE(ed.MacData[0].text.find("xabcde"), std::string::npos);
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == ed.Widget(); }));
  Script().ShowRealBoxes(false);

  Click(ed.MCN);
  ed.MCN.setSelStart(3);
  QTest::sendKeyEvent(QTest::Click, ed.MCN.Widget(), Qt::Key_unknown, QChar(0x263A), Qt::NoModifier);
  Script().AnswerMsgBox(vbOK);
  Click(ed.MCM);
  EXPECT_EQ(
      Script().Asked().back().prompt,
      "The character U+263A is not in the 8-bit code page that Macros.dat is written in, and cannot be kept: "
      "it is stored as \"?\".");
  EXPECT_EQ(ed.MCN.Text(), "bye?");
  EXPECT_EQ(ed.Macr.List(1), "bye?");
  Click(ed.MCv);
  const MacroFile saved = ReadMacros(Read("Macros.dat"));
  ASSERT_EQ(saved.entries.size(), 2u);
  EXPECT_EQ(saved.entries[1].name, "bye?");
  EXPECT_NE(saved.entries[0].lines[0].find("xabcde"), std::string::npos);
}

// A macro the user types into and applies is written back with the tags it had: the text the
// preview draws pink because no code colours it gets no colour tag, on any line.
TEST_F(EmblorTest, AModifiedMacroGetsNoColourTagItDidNotHave) {
  Write("Macros.dat", "%START%\r\nbrb]Be right back.\r\n<b>soon\r\n%ENDMACRO%\r\n");
  DATEdWindow& ed = *editor_;
  ASSERT_TRUE(ShowActivated(ed));
  Click(ed.MCPC);
  ClickItem(ed.Macr, 0);
  ASSERT_EQ(ed.MCC.Text(), "Be right back.\r\nsoon");
  Click(ed.MCC);
  QTest::keyClick(ed.MCC.Widget(), Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(ed.MCC.Widget(), Qt::Key_End);
  QTest::keyClicks(ed.MCC.Widget(), " x");
  Click(ed.MCM);
  Click(ed.MCv);
  const MacroFile saved = ReadMacros(Read("Macros.dat"));
  ASSERT_EQ(saved.entries.size(), 1u);
  EXPECT_EQ(saved.entries[0].lines, (std::vector<std::string>{"Be right back. x", "<B>soon"}));
}

TEST(EmblorRender, InsertsTheRunsAtTheEndOfTheTarget) {
  RichTextBox scratch, target;
  target.setText("X");
  std::string nothing(1, '\0');
  emblor::Render(nothing, scratch, target);
  EXPECT_EQ(nothing, "");
  EXPECT_EQ(target.Text(), "X") << "an empty text touches neither box";

  std::string text = "\x1b[1ma\x1b[x1m\x1b[4mb\r\nc";
  emblor::Render(text, scratch, target);
  EXPECT_EQ(target.Text(), "Xab\r\nc");
  EXPECT_EQ(target.SelStart(), target.TextLength() - 1);
  const std::pair<long, std::optional<bool>> want[] = {{1, true}, {2, false}, {5, false}};
  for (const auto& [at, bold] : want) {
    target.setSelStart(at);
    target.setSelLength(1);
    EXPECT_EQ(target.SelBold(), bold) << at;
    EXPECT_EQ(target.SelColor(), 0xC000C0L) << at;
  }
  target.setSelStart(2);
  target.setSelLength(1);
  EXPECT_EQ(target.SelUnderline(), true);
}

}  // namespace
}  // namespace quilm::test
