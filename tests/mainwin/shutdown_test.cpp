// Closing the main window runs the shut-down and ends the program.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/emotion_macro_editor.h"
#include "mainwin/full_screen_window.h"
#include "tests/mainwin/session_fixture.h"
#include "tests/support/keys.h"

namespace quilm::test {
namespace {

TEST_F(SessionTest, ClosingTheMainWindowEndsTheProgram) {
  const ConnectionId id = LogIn();
  ASSERT_NE(id, 0);
  q_->EndProgram = [] { quilm::EndProgram(); };  // the program's own ending, for its own loop below
  q_->Show();
  QWidget* window = q_->Widget();
  // The window's close box, as the user clicks it; the program's event loop runs until the
  // shut-down ends it (a shut-down that did not would leave this call waiting).
  QTimer::singleShot(0, window, [window] { window->close(); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(links_.empty());
  EXPECT_EQ(links_.empty() ? "" : links_.back(), "!X!");
  EXPECT_TRUE(PumpUntil([&] { return !service_->IsOpen(id); }));
  EXPECT_EQ(TheSession().ReconnLeft, 0);
}

TEST_F(SessionTest, TheShutDownClosesTheFullScreenView) {
  q_->EndProgram = nullptr;
  q_->Show();
  Choose(q_->FSV);
  ASSERT_TRUE(QMFull().Loaded());
  q_->Unload();
  EXPECT_FALSE(QMFull().Loaded());
}

// The editor refuses to close when the save the user asked for failed: the client goes on
// running, connected, with the editor and its edits, until the user closes again.
TEST_F(SessionTest, AFailedEditorSaveKeepsTheProgramRunning) {
  const ConnectionId id = LogIn();
  ASSERT_NE(id, 0);
  bool ended = false;
  q_->EndProgram = [&ended] { ended = true; };
  q_->Show();
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(std::getenv("HOME")) / "shutdown-editor";
  fs::remove_all(dir);
  fs::create_directories(dir);
  TheSession().AppDir = dir.string() + "/";
  for (const char* name : {"Emotions.dat", "Macros.dat"}) std::ofstream(dir / name) << "%START%\r\n";
  DATEdWindow& ed = *DATEd();
  ed.Show();
  Click(ed.MCPC);  // the macro page
  Click(ed.MCw);   // a new macro: a change to save
  // A folder of the file's name takes its place: the save cannot write it.
  fs::remove(dir / "Macros.dat");
  fs::create_directories(dir / "Macros.dat");
  Script().AnswerMsgBox(vbYes);  // save the macros?
  Script().AnswerMsgBox(vbOK);   // not saved
  q_->Widget()->close();
  EXPECT_FALSE(ended);
  EXPECT_FALSE(q_->Unloaded());
  EXPECT_TRUE(q_->Widget()->isVisible());
  EXPECT_TRUE(DATEd().Loaded());
  EXPECT_TRUE(service_->IsOpen(id));
  fs::remove_all(dir / "Macros.dat");
  ed.MacMod = 0;
  q_->Unload();
  EXPECT_TRUE(ended);
}

// The main window's close box with a new macro in the client's editor, the question about it
// closed with Escape in the desktop's own box: the client goes on running, the editor keeps the
// macro, and the file keeps what it held.
TEST_F(SessionTest, EscapeInTheEditorsQuestionKeepsTheProgramRunning) {
  bool ended = false;
  q_->EndProgram = [&ended] { ended = true; };
  q_->Show();
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(std::getenv("HOME")) / "shutdown-escape";
  fs::remove_all(dir);
  fs::create_directories(dir);
  TheSession().AppDir = dir.string() + "/";
  for (const char* name : {"Emotions.dat", "Macros.dat"}) std::ofstream(dir / name) << "%START%\r\n";
  DATEdWindow& ed = *DATEd();
  ed.Show();
  Click(ed.MCPC);  // the macro page
  Click(ed.MCw);   // a new macro
  ASSERT_EQ(ed.Macr.ListCount(), 1);
  bool pressed = false;
  QTimer::singleShot(0, [&pressed] {
    QMessageBox* box = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeWindow())); }));
    pressed = PressKey(Qt::Key_Escape);
  });
  SetPrompts(nullptr);
  q_->Widget()->close();
  SetPrompts(&Script());
  EXPECT_TRUE(pressed);
  EXPECT_FALSE(ended);
  EXPECT_FALSE(q_->Unloaded());
  ASSERT_TRUE(DATEd().Loaded());
  EXPECT_EQ(ed.Macr.ListCount(), 1);
  EXPECT_EQ(ed.MacMod, 2);
  std::ifstream in(dir / "Macros.dat", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "%START%\r\n");
  ed.MacMod = 0;
  q_->Unload();
  EXPECT_TRUE(ended);
}

// An account file the user made read-only is replaced at close only when he says so, and stays
// read-only; kept, it is left as it was.
TEST_F(SessionTest, AReadOnlyAccountFileIsReplacedAtCloseOnlyWhenTheUserSaysSo) {
  namespace fs = std::filesystem;
  const fs::path file = fs::path(std::getenv("HOME")) / "readonly-account" / "alice.dat";
  fs::remove_all(file.parent_path());
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "kept";
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(file, readOnly);
  TheSession().PrefsPath = file.string();
  q_->Show();
  Script().AnswerMsgBox(vbYes);  // replace it all the same?
  q_->Widget()->close();
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(Script().Asked()[0].prompt, "\"" + file.string() + "\" is read-only.  Replace it all the same?");
  EXPECT_GT(fs::file_size(file), 4u);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read)
      << "the owner's alone, and no more than it was";
}

}  // namespace
}  // namespace quilm::test
