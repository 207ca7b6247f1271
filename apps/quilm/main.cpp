// The chat client: the main window, then the log-on dialog.
#include <QApplication>

#include "core/shared_state.h"
#include "mainwin/quilm.h"
#include "markup/styles.h"
#include "platform/system.h"
#include "web/logon.h"
#include "web/update.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quilm::TheSession().AppDir = quilm::AppPath();
  quilm::IntColors();
  quilm::Quilm& main = *quilm::MainForm();
  main.Show();
  // The start-up benchmark measures the time to the first window shown, then ends the program.
  if (qEnvironmentVariableIsSet("QUILM_EXIT_WHEN_SHOWN")) {
    QCoreApplication::processEvents();
    quilm::UnloadAllForms();
    return 0;
  }
  // The version check runs silently while the user logs on; it speaks only of a newer version,
  // and only when "Check for updates on startup" is on.
  quilm::StartSilentVersionCheck();
  // A first start has no account yet: the log-on dialog opens the account window by itself.
  quilm::Logon()->CMD.setCaption("?");
  quilm::Logon()->Show(quilm::vbModal, &main);
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, [] { quilm::MainForm().Unload(); });
  const int result = app.exec();
  quilm::UnloadAllForms();
  return result;
}
