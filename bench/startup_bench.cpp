// Start-up of the quilm program against a bare Qt Widgets program that shows a window, each
// started several times in the same run on the platform QT_QPA_PLATFORM names (offscreen when
// unset; run it again under Xvfb with QT_QPA_PLATFORM=xcb). Two times of the client: to its
// first window drawn (the splash; goal: at most 1.5 times the bare program) and to its main
// window drawn (for information). The runs take turns, so a busy moment of the machine falls
// on all three alike; the medians are compared.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Subject {
  QString program;
  const char* exitWhen;  // the client's switch that ends it at the window measured; none: bare
  std::vector<double> times;
};

// One start to its end, in milliseconds; negative when the program did not end cleanly.
double RunOnce(const Subject& subject, const QString& folder) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (subject.exitWhen) env.insert(subject.exitWhen, "1");
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(folder);
  QElapsedTimer t;
  t.start();
  p.start(subject.program, {});
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::fprintf(stderr, "%s did not end cleanly\n", qPrintable(subject.program));
    return -1;
  }
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  const QString dir = QCoreApplication::applicationDirPath();
  // Without its data files the client stops at start-up with a message box for each.
  for (const char* name : {"Emotions.dat", "Macros.dat"}) {
    if (!QFileInfo::exists(dir + "/" + name)) {
      std::fprintf(stderr, "%s is not in %s: build the quilm target first\n", name, qPrintable(dir));
      return 1;
    }
  }
  Subject bare{dir + "/bare_window", nullptr, {}};
  Subject splash{dir + "/quilm", "QUILM_EXIT_AT_FIRST_WINDOW", {}};
  Subject shown{dir + "/quilm", "QUILM_EXIT_WHEN_SHOWN", {}};
  constexpr int kRuns = 9;
  for (int i = 0; i < kRuns; ++i) {
    for (Subject* s : {&bare, &splash, &shown}) {
      const double ms = RunOnce(*s, dir);
      if (ms < 0) return 1;
      s->times.push_back(ms);
    }
  }
  const double b = Median(bare.times), first = Median(splash.times), main = Median(shown.times);
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  std::printf("P4 start-up (%s, medians of %d): bare Qt program %.1f ms\n", platform.constData(), kRuns, b);
  std::printf("  to the first window (the splash): quilm %.1f ms: ratio %.2f (goal <= 1.5)\n", first,
              first / b);
  std::printf("  to the main window (for information): quilm %.1f ms: ratio %.2f\n", main, main / b);
  return 0;
}
