// The chat client. The whole command line names the preferences file (a bare name is taken
// from the program folder); the main window's start-up does the rest and opens the log-on
// dialog.
#include <QApplication>

#include "mainwin/quilm.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quilm::Quilm& main = *quilm::MainForm();
  main.EndProgram = [] { QCoreApplication::exit(0); };
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, [] { quilm::MainForm().Unload(); });
  main.Form_Load(quilm::CommandLine());
  const int result = app.exec();
  quilm::UnloadAllForms();
  return result;
}
