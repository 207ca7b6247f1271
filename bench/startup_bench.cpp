// Start-up of the client (the benchmarks' build of it, quilm_bench_client) against a bare Qt
// Widgets program that shows a window, on the platform QT_QPA_PLATFORM names (offscreen when
// unset; run it again under Xvfb with QT_QPA_PLATFORM=xcb). Each program is timed as a whole
// process, from its start to its end, and ends at once (no clean-up) when its window to type
// into is exposed and drawn: the bare program's one window; the client's account window on a
// first start (an empty settings folder) and its log-on dialog on a later one (a settings
// folder with an account). A fourth program starts in the client's order with nothing of the
// client's work between (bench/startup_floor.cpp): the least this order allows here. Goal: both
// client starts at most 1.15 times that least program. The runs take turns, so a busy moment of
// the machine falls on all of them alike. Each round's client start is divided by the same
// round's least program, and the goal is judged on the median of those ratios; the medians of
// each program's times are printed beside it.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/account_prefs.h"
#include "bench/own_home.h"

namespace {

struct Subject {
  const char* name;
  QString program;
  QStringList arguments;
  std::vector<double> times;
};

// One start to its end, in milliseconds; negative when the program did not end cleanly.
double RunOnce(const Subject& subject, const QString& folder) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QUILM_EXIT_WHEN_TYPABLE", "1");
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(folder);
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer t;
  t.start();
  p.start(subject.program, subject.arguments);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::fprintf(stderr, "%s did not end cleanly\n", subject.name);
    return -1;
  }
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The value below which the given share of the times lie: 0.5 the median, 0.25 the lower
// quartile.
double Quantile(std::vector<double> times, double share) {
  std::sort(times.begin(), times.end());
  return times[static_cast<size_t>(share * static_cast<double>(times.size()))];
}

// The median of each round's time of `s` divided by the same round's time of `base`.
double MedianOfRatios(const Subject& s, const Subject& base) {
  std::vector<double> ratios;
  for (size_t i = 0; i < s.times.size(); ++i) ratios.push_back(s.times[i] / base.times[i]);
  return Quantile(ratios, 0.5);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  quilm::bench::UseHomeOfItsOwn(home.path(), {"first", "later"});
  QCoreApplication app(argc, argv);
  const QString dir = QCoreApplication::applicationDirPath();
  // Without its data files the client stops at start-up with a message box for each.
  for (const char* name : {"Emotions.dat", "Macros.dat"}) {
    if (!QFileInfo::exists(dir + "/" + name)) {
      std::fprintf(stderr, "%s is not in %s: build the quilm_bench_client target first\n", name,
                   qPrintable(dir));
      return 1;
    }
  }
  const QString laterPrefs = home.path() + "/later/Quilm.QMD";
  if (const std::string error =
          quilm::bench::WriteAccountPrefs(laterPrefs.toStdString(), "Y=v=1&n=demo", 8002, "Quilm Newbies");
      !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Subject bare{"bare Qt program", dir + "/bare_window", {}, {}};
  Subject first{"quilm, first start", dir + "/quilm_bench_client", {home.path() + "/first/Quilm.QMD"}, {}};
  Subject later{"quilm, later start", dir + "/quilm_bench_client", {laterPrefs}, {}};
  Subject least{"the client's order at its least", dir + "/startup_floor", {}, {}};
  // Enough runs that the medians hold still: the same build's ratio moved by a tenth between
  // runs of 11 on this machine.
  constexpr int kRuns = 21;
  for (int i = 0; i < kRuns; ++i) {
    // Every other round runs in the opposite order, so no program always follows the same one.
    std::vector<Subject*> order = {&bare, &first, &later, &least};
    if (i % 2 != 0) std::reverse(order.begin(), order.end());
    for (Subject* s : order) {
      const double ms = RunOnce(*s, dir);
      if (ms < 0) return 1;
      s->times.push_back(ms);
    }
    // A first start stays a first start: nothing it may have written is kept.
    for (const QString& name : QDir(home.path() + "/first").entryList(QDir::Files | QDir::Hidden))
      QFile::remove(home.path() + "/first/" + name);
  }
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  std::printf("P4 start-up to the first window to type into (%s, medians of %d): bare Qt program %.1f ms\n",
              platform.constData(), kRuns, Quantile(bare.times, 0.5));
  // Where the processors do not all run at one speed (on a virtual machine whose processors are
  // the two halves of shared cores, which the system is not told, a processor whose other half is
  // busy runs slower), a start lands on a fast or a slow one: each program's times
  // gather around two values a fifth or more apart, and a median falls on either, so a ratio of
  // two medians can compare a fast cluster with a slow one. The lower quartiles, nearly always
  // among the fast starts, compare like with like; the ratios within each round do so too, as
  // both runs of a round mostly land alike, and a mismatched round errs either way.
  for (const double share : {0.5, 0.25}) {
    const double b = Quantile(bare.times, share);
    const double f = Quantile(least.times, share);
    if (share != 0.5) std::printf("  lower quartiles: bare Qt program %.1f ms\n", b);
    std::printf(
        "  %s (splash, main window, modal dialog; nothing else): %.1f ms: %.2f times the bare program\n",
        least.name, f, f / b);
    for (const Subject* s : {&first, &later}) {
      const double t = Quantile(s->times, share);
      std::printf("  %s (%s): %.1f ms: %.2f times the bare program, %.2f times the least\n", s->name,
                  s == &first ? "the account window" : "the log-on dialog", t, t / b, t / f);
    }
  }
  std::printf(
      "  median of the rounds' ratios to the least (goal <= 1.15): first start %.2f, later start %.2f\n",
      MedianOfRatios(first, least), MedianOfRatios(later, least));
  return 0;
}
