// The stand-alone emotion and macro editor. It takes no command line: it opens the editor over
// "Emotions.dat" and "Macros.dat" in its own program folder and ends when the editor closes.
#include <QApplication>

#include "editorapp/emblor.h"
#include "platform/end_signals.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  // Ended by the desktop (log-out, a closed terminal): as if the user closed the editor, which
  // asks about changes not saved yet.
  quilm::EndOnSignals([] {
    if (quilm::DATEdWindow* editor = quilm::emblor::DATEd().IfLoaded())
      editor->Unload(quilm::vbFormControlMenu);
    else
      quilm::EndProgram();
  });
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  quilm::DATEdWindow& editor = *quilm::emblor::DATEd();
  // Closing asks about unsaved changes first; only an editor that agreed to close ends the
  // program, the blender with it.
  editor.onUnload = [](int&) { quilm::EndProgram(); };
  editor.Show();
  const int result = quilm::RunMainLoop();
  quilm::UnloadAllForms();
  return result;
}
