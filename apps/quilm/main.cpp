// The chat client. The whole command line names the preferences file (a bare name is taken
// from the program folder); the main window's start-up does the rest and opens the log-on
// dialog.
#include <QApplication>
#include <cstdlib>

#include "mainwin/quilm.h"
#include "platform/caret_rest.h"
#include "platform/services/voice_chat.h"
#include "platform/system.h"
#include "platform/web_browser.h"

namespace {

// The start-up benchmark ends the program once a window is drawn instead of waiting for the
// user: QUILM_EXIT_AT_FIRST_WINDOW at the splash, QUILM_EXIT_WHEN_SHOWN at the main window.
[[noreturn]] void ExitOnceDrawn() {
  QCoreApplication::processEvents();
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  // The browse-together window's engine, loaded later, needs this set first.
  quilm::PrepareWebBrowsers();
  QApplication app(argc, argv);
  quilm::RestCaretsWhenIdle();
  // The service's voice control is not installed here: voice rooms say so and hide the panel.
  quilm::ResetVoiceChat(quilm::VoiceChat::Kind::Unavailable);
  // The splash first: the user sees it while the main window's controls are built.
  quilm::BeginStartup();
  if (qEnvironmentVariableIsSet("QUILM_EXIT_AT_FIRST_WINDOW")) ExitOnceDrawn();
  quilm::Quilm& main = *quilm::MainForm();
  if (qEnvironmentVariableIsSet("QUILM_EXIT_WHEN_SHOWN")) main.onShownAtStart = [] { ExitOnceDrawn(); };
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, [] { quilm::MainForm().Unload(); });
  main.Form_Load(quilm::CommandLine());
  const int result = app.exec();
  quilm::UnloadAllForms();
  return result;
}
