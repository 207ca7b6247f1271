#include "platform/drawing_thread.h"

#include <QString>
#include <QThreadPool>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace quilm {

namespace {

// The toolkit says that it could not make a thread only in its log, in the thread that asked.
constexpr char kRefused[] = "QThread::start: Thread creation error";

std::atomic<bool> refused{false};
QtMessageHandler before = nullptr;

void WatchForRefusal(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String(kRefused))) {
    refused = true;
    return;
  }
  before(type, context, text);
}

}  // namespace

bool KeepDrawingThread() {
  QThreadPool* const pool = QThreadPool::globalInstance();
  // One thread does the parts of a fill in turn (one a core would idle with a stack and an
  // allocator arena each), and it never ends for want of work: the system may refuse the next.
  pool->setMaxThreadCount(1);
  pool->setExpiryTimeout(-1);
  before = qInstallMessageHandler(WatchForRefusal);
  pool->start([] {});
  qInstallMessageHandler(before);
  return !refused;
}

void EndForWantOfThreads(const char* program) {
  std::fprintf(stderr,
               "%s cannot start: the system refuses it a thread (the limit of processes for your user "
               "is reached). Close some programs, then start %s again.\n",
               program, program);
  std::fflush(stderr);
  // The pool keeps its work for the thread that never started: ending the usual way would wait
  // for it.
  std::_Exit(EXIT_FAILURE);
}

}  // namespace quilm
