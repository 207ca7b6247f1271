// The baseline of the start-up and memory benchmarks: a bare Qt Widgets program that shows one
// window. With QUILM_EXIT_WHEN_TYPABLE set it ends at once when the window is drawn, as the
// client does at its first window to type into; with QUILM_PRINT_RESIDENT also set it first
// prints its resident size in kB.
#include <QApplication>
#include <QFile>
#include <QWidget>
#include <cstdio>

#include "platform/exit_when_exposed.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsSet("QUILM_EXIT_WHEN_TYPABLE")) {
    const bool print = qEnvironmentVariableIsSet("QUILM_PRINT_RESIDENT");
    quilm::InstallExitWhenExposed([](QWindow&) { return true; },
                                  [print] {
                                    if (!print) return;
                                    QFile status("/proc/self/status");
                                    if (!status.open(QIODevice::ReadOnly)) return;
                                    for (const QByteArray& line : status.readAll().split('\n'))
                                      if (line.startsWith("VmRSS:")) std::printf("%s\n", line.constData());
                                    std::fflush(stdout);
                                  });
  }
  QWidget window;
  window.resize(640, 480);
  window.show();
  return app.exec();
}
