// The multi-user launcher. It lists the accounts of its own folder and starts the client
// (which must lie beside it) on the one the user picks.
#include <QApplication>

#include "launcher/launcher_window.h"
#include "platform/drawing_thread.h"

int main(int argc, char** argv) {
  if (!quilm::KeepDrawingThread()) quilm::EndForWantOfThreads("Brantle");
  QApplication app(argc, argv);
  quilm::QMMU()->Show();
  const int result = app.exec();
  quilm::UnloadAllForms();
  return result;
}
