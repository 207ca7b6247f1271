// The webcam plug-in. Started beside a running client, it links to it (or lets the user pick
// one of several), follows its room's users with cams, and opens their cams; closing its main
// window ends it.
#include <QApplication>

#include "platform/drawing_thread.h"
#include "platform/end_signals.h"
#include "platform/system.h"
#include "webcam/plugin_window.h"

int main(int argc, char** argv) {
  // Ended by the desktop (log-out, a closed terminal): as if the user closed the main window,
  // which tells the client and takes the plug-in off the link.
  quilm::EndOnSignals([] {
    if (quilm::MainWindow* window = quilm::Main().IfLoaded())
      window->Unload(quilm::vbFormControlMenu);
    else
      quilm::EndProgram();
  });
  if (!quilm::KeepDrawingThread()) quilm::EndForWantOfThreads("Camrill");
  QApplication app(argc, argv);
  // The main window's close runs its shutdown, which ends the program.
  app.setQuitOnLastWindowClosed(false);
  quilm::Main()->Show();
  const int result = quilm::RunMainLoop();
  quilm::UnloadAllForms();
  return result;
}
