// Signals to events through a self-pipe: the handler only writes a byte, which is all a signal
// handler may safely do; the event loop reads it and runs the ending.
#include "platform/end_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "platform/form.h"
#include "platform/prompts.h"

namespace quilm {
namespace {

int g_readEnd = -1;
int g_writeEnd = -1;

struct Ending {
  std::function<void()> close;
  bool asked = false;     // a signal came before the main loop ran
  bool mainLoop = false;  // the main loop runs
  bool closing = false;   // a close is waiting for the open questions, or runs
  QSocketNotifier* notifier = nullptr;
};

Ending& TheEnding() {
  static Ending ending;
  return ending;
}

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up; the byte is not needed then.
  [[maybe_unused]] const ssize_t n = ::write(g_writeEnd, &byte, 1);
  errno = saved;
}

void SignalArrived() {
  char bytes[64];
  while (::read(g_readEnd, bytes, sizeof bytes) > 0) {
  }
  Ending& ending = TheEnding();
  if (ending.mainLoop) {
    // Run inside an open question, the close would ask its own over it and act before that one
    // is answered: it runs once the user is done with it, as a close box clicked meanwhile does.
    // Signals that come until it is over are this close's: one close, one set of questions.
    if (ending.closing) return;
    ending.closing = true;
    AfterQuestions([] {
      Ending& now = TheEnding();
      if (now.close) now.close();
      now.closing = false;
    });
    return;
  }
  ending.asked = true;
  // The modal windows and boxes that run now end; the start-up opens no new one (EndAsked) and
  // never gets to the main loop. Other event loops (a call to another program) end as they
  // would: the program's close may need what they bring.
  EndModalLoops();
}

// Run by the application object as it is made (or at once, when it exists already).
void WatchThePipe() {
  Ending& ending = TheEnding();
  if (ending.notifier || g_readEnd < 0) return;
  ending.notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read);
  QObject::connect(ending.notifier, &QSocketNotifier::activated, ending.notifier, &SignalArrived);
}

}  // namespace

void EndOnSignals(std::function<void()> close) {
  TheEnding().close = std::move(close);
  if (g_writeEnd >= 0) return;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return;
  g_readEnd = fds[0];
  g_writeEnd = fds[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
  qAddPreRoutine(WatchThePipe);
}

bool EndAsked() {
  return TheEnding().asked;
}

int RunMainLoop() {
  Ending& ending = TheEnding();
  if (ending.asked) {
    if (ending.close) ending.close();
    return 0;
  }
  ending.mainLoop = true;
  const int result = QCoreApplication::exec();
  ending.mainLoop = false;
  return result;
}

}  // namespace quilm
