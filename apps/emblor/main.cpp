// The stand-alone emotion and macro editor. It takes no command line: it opens the editor over
// "Emotions.dat" and "Macros.dat" in its own program folder and ends when the editor closes.
#include <QApplication>

#include "editorapp/emblor.h"
#include "platform/drawing_thread.h"
#include "platform/end_signals.h"

int main(int argc, char** argv) {
  if (!quilm::KeepDrawingThread()) quilm::EndForWantOfThreads("Emblor");
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  quilm::emblor::OpenAsProgram(quilm::emblor::DATEd());
  const int result = quilm::RunMainLoop();
  quilm::UnloadAllForms();
  return result;
}
