// The chat client. The whole command line names the preferences file (a bare name is taken
// from the program folder); the main window's start-up does the rest and opens the log-on
// dialog.
#include <QApplication>

#include "mainwin/quilm.h"
#include "platform/caret_rest.h"
#include "platform/drawing_thread.h"
#include "platform/end_signals.h"
#include "platform/services/data_protection.h"
#include "platform/services/voice_chat.h"
#include "platform/system.h"
#include "platform/web_browser.h"
#include "platform/work_ahead.h"

// The benchmarks' client (quilm_bench_client, built with QUILM_BENCH) is this program with hooks
// the benchmarks drive it by; the client itself has none of them.
#ifdef QUILM_BENCH_HOOKS
#include <QTextEdit>
#include <QWidget>

#include "platform/exit_when_exposed.h"
#include "platform/report_transcript.h"

namespace {

// The first window a user can type into: a modal one (the account window on a first start,
// the log-on dialog later) that holds an enabled box to type in.
bool IsTypableDialog(QWindow& window) {
  if (window.modality() == Qt::NonModal) return false;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() != &window) continue;
    for (QWidget* child : top->findChildren<QWidget*>())
      if (child->testAttribute(Qt::WA_InputMethodEnabled) && child->isEnabled() && child->isVisible())
        return true;
  }
  return false;
}

}  // namespace
#endif

int main(int argc, char** argv) {
  // Ended by the desktop (log-out, a closed terminal): as if the user closed the main window.
  // From the first moment on, since other programs can find the client as soon as it starts; a
  // start that is ended goes on to its end without waiting for the user, and then closes.
  quilm::EndOnSignals([] {
    if (quilm::MainForm().Loaded())
      quilm::MainForm().Unload();
    else
      quilm::EndProgram();
  });
  // Before the first other thread, and before anything of the toolkit's that may wait for one.
  if (!quilm::KeepDrawingThread()) quilm::EndForWantOfThreads("Quilm");
  // Work needed a little later goes ahead while the application object connects to the display:
  // the font configuration, then the crypto library a later start opens its stored secrets with.
  quilm::StartWorkAhead(quilm::LoadCryptoAhead);
  // The browse-together window's engine, loaded later, needs this set first.
  quilm::PrepareWebBrowsers();
  QApplication app(argc, argv);
  quilm::StartHeldBackWork();
  quilm::RestCaretsWhenIdle();
#ifdef QUILM_BENCH_HOOKS
  // The start-up benchmark ends the program once the first window to type into is drawn,
  // instead of waiting for the user.
  if (qEnvironmentVariableIsSet("QUILM_EXIT_WHEN_TYPABLE")) quilm::InstallExitWhenExposed(IsTypableDialog);
#endif
  // The service's voice control is not installed here: voice rooms say so and hide the panel.
  quilm::ResetVoiceChat(quilm::VoiceChat::Kind::Unavailable);
  // The splash first: the user sees it while the main window's controls are built.
  quilm::BeginStartup();
  quilm::Quilm& main = *quilm::MainForm();
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, [] { quilm::MainForm().Unload(); });
#ifdef QUILM_BENCH_HOOKS
  // The whole-process flood benchmark reads the transcript's last line as it changes.
  if (qEnvironmentVariableIsSet("QUILM_REPORT_TRANSCRIPT"))
    quilm::ReportTranscript(qobject_cast<QTextEdit*>(main.TXT.Widget()), qgetenv("QUILM_REPORT_TRANSCRIPT"));
#endif
  main.Form_Load(quilm::CommandLine());
  const int result = quilm::RunMainLoop();
  quilm::UnloadAllForms();
  return result;
}
