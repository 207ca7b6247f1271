// Closing the main window runs the shut-down and ends the program.
#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "editor/emotion_macro_editor.h"
#include "mainwin/full_screen_window.h"
#include "tests/mainwin/session_fixture.h"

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

}  // namespace
}  // namespace quilm::test
