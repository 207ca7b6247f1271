// Start-up to the first window shown: the quilm program against a bare Qt Widgets program that
// shows a window, each started several times in the same run on the platform QT_QPA_PLATFORM
// names (offscreen when unset; run it again under Xvfb with QT_QPA_PLATFORM=xcb). Prints the
// ratio of the medians (goal: at most 1.5).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double MedianMs(const QString& program, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The client ends once its main window is shown instead of waiting for the user.
    env.insert("QUILM_EXIT_WHEN_SHOWN", "1");
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
      std::fprintf(stderr, "%s did not end cleanly\n", qPrintable(program));
      return -1;
    }
    times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  const QString dir = QCoreApplication::applicationDirPath();
  const double bare = MedianMs(dir + "/bare_window", 9);
  const double quilm = MedianMs(dir + "/quilm", 9);
  if (bare <= 0 || quilm <= 0) return 1;
  std::printf(
      "P4 start-up to the first window (%s): bare Qt program %.1f ms, quilm %.1f ms: ratio %.2f (goal <= "
      "1.5)\n",
      qgetenv("QT_QPA_PLATFORM").constData(), bare, quilm, quilm / bare);
  return 0;
}
