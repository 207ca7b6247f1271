// The chat client. The whole command line names the preferences file (a bare name is taken
// from the program folder); the main window's start-up does the rest and opens the log-on
// dialog.
#include <QApplication>
#include <cstdlib>

#include "mainwin/quilm.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quilm::Quilm& main = *quilm::MainForm();
  // The start-up benchmark measures the time to the main window shown, then ends the program.
  if (qEnvironmentVariableIsSet("QUILM_EXIT_WHEN_SHOWN")) {
    main.onShownAtStart = [] {
      QCoreApplication::processEvents();
      std::_Exit(0);
    };
  }
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, [] { quilm::MainForm().Unload(); });
  main.Form_Load(quilm::CommandLine());
  const int result = app.exec();
  quilm::UnloadAllForms();
  return result;
}
