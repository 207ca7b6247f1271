// The webcam plug-in. Started beside a running client, it links to it (or lets the user pick
// one of several), follows its room's users with cams, and opens their cams; closing its main
// window ends it.
#include <QApplication>

#include "webcam/plugin_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The main window's close runs its shutdown, which ends the program.
  app.setQuitOnLastWindowClosed(false);
  quilm::Main()->Show();
  const int result = app.exec();
  quilm::UnloadAllForms();
  return result;
}
