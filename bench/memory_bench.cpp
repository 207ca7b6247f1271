// Resident memory of the client after log-on, against the goal of at most 40 MB, with the bare
// Qt Widgets program's resident size once its window is drawn for scale. The client goes the
// program's own way: the settings folder holds an account (ID, protected password and cookie),
// the start-up opens the log-on dialog, "Log On..." is pressed as a user would, and the room is
// entered. The loopback chat service runs in a process of its own (this program started with
// --serve), so that its memory does not count. Platform as QT_QPA_PLATFORM says (offscreen when
// unset). It also prints what the allocator keeps of the memory freed by then.
#include <malloc.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/account_prefs.h"
#include "bench/own_home.h"
#include "bench/whole_process.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "loopback/service.h"
#include "mainwin/quilm.h"
#include "platform/services/voice_chat.h"
#include "platform/web_browser.h"
#include "platform/work_ahead.h"
#include "web/logon_dialog.h"

namespace {

constexpr double kGoalMB = 40;

// A line of /proc/<pid>/status or smaps_rollup, in kB (0 when absent).
double KbOf(const QByteArray& text, const char* key) {
  for (const QByteArray& line : text.split('\n')) {
    if (!line.startsWith(key)) continue;
    return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').value(0).toDouble();
  }
  return 0;
}

QByteArray ReadAll(const char* path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The largest holders of resident memory, from /proc/self/smaps: each file's mappings added up,
// and the anonymous ones (heap and the rest) as one.
void PrintLargestHolders(int count) {
  std::map<QByteArray, double> kb;
  QByteArray current;
  for (const QByteArray& line : ReadAll("/proc/self/smaps").split('\n')) {
    if (line.isEmpty()) continue;
    if (!line.contains(':') || line.indexOf(' ') < line.indexOf(':')) {
      const QList<QByteArray> fields = line.simplified().split(' ');
      current =
          fields.size() >= 6 ? fields[5].mid(fields[5].lastIndexOf('/') + 1) : QByteArray("[anonymous]");
      continue;
    }
    if (line.startsWith("Rss:")) kb[current] += KbOf(line, "Rss:");
  }
  std::vector<std::pair<double, QByteArray>> sorted;
  for (const auto& [name, size] : kb) sorted.emplace_back(size, name);
  std::sort(sorted.rbegin(), sorted.rend());
  std::printf("  largest:");
  for (int i = 0; i < count && i < static_cast<int>(sorted.size()); ++i)
    std::printf("%s %s %.1f MB", i ? "," : "", sorted[i].second.constData(), sorted[i].first / 1024);
  std::printf("\n");
}

// What the allocator holds in the program's heap and in its threads' arenas: in use, and freed
// but kept (mallinfo2 adds every arena up; malloc_info gives each arena's total apart).
void PrintAllocator() {
  const struct mallinfo2 m = mallinfo2();
  std::printf("  allocator: %.0f kB in use, %.0f kB freed but kept (%.0f kB of it at the top of the heap)",
              static_cast<double>(m.uordblks) / 1024, static_cast<double>(m.fordblks) / 1024,
              static_cast<double>(m.keepcost) / 1024);
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  if (!out) return;
  malloc_info(0, out);
  std::fclose(out);
  const QByteArray xml(text, static_cast<qsizetype>(size));
  std::free(text);
  // Each arena is a <heap nr="N"> holding its <system type="current" size="..."/>.
  int arenas = 0;
  double threadsKb = 0;
  for (qsizetype at = xml.indexOf("<heap nr="); at >= 0; at = xml.indexOf("<heap nr=", at + 1)) {
    const qsizetype system = xml.indexOf("<system type=\"current\" size=\"", at);
    if (system < 0) break;
    const qsizetype from = system + qstrlen("<system type=\"current\" size=\"");
    const double kb = xml.mid(from, xml.indexOf('"', from) - from).toDouble() / 1024;
    if (arenas++ > 0) threadsKb += kb;
  }
  std::printf("; %d arenas, the threads' %.0f kB\n", arenas, threadsKb);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--serve") return quilm::bench::ServeDemo(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  quilm::bench::UseHomeOfItsOwn(home.path(), {"settings"});

  // As the program starts.
  quilm::StartWorkAhead();
  quilm::PrepareWebBrowsers();
  QApplication app(argc, argv);
  quilm::StartHeldBackWork();
  const QString dir = QCoreApplication::applicationDirPath();

  QProcess server;
  const std::optional<quilm::bench::ServedDemo> served = quilm::bench::StartServedDemo(server);
  if (!served) return 1;

  QProcess bare;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QUILM_EXIT_WHEN_TYPABLE", "1");
  env.insert("QUILM_PRINT_RESIDENT", "1");
  bare.setProcessEnvironment(env);
  bare.start(dir + "/bare_window", {});
  if (!bare.waitForFinished(30000)) {
    std::fprintf(stderr, "the bare Qt program did not end\n");
    return 1;
  }
  const double bareKb = KbOf(bare.readAllStandardOutput(), "VmRSS:");

  const std::string prefs = (home.path() + "/settings/Quilm.QMD").toStdString();
  if (const std::string error =
          quilm::bench::WriteAccountPrefs(prefs, served->cookie, served->chatPort, "Lobby");
      !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  quilm::ResetVoiceChat(quilm::VoiceChat::Kind::Unavailable);
  quilm::BeginStartup();
  quilm::Quilm& main = *quilm::MainForm();
  // The user presses "Log On..." once the dialog is up.
  QTimer user;
  user.setInterval(5);
  QObject::connect(&user, &QTimer::timeout, [&] {
    quilm::LogonWindow* logon = quilm::Logon().IfLoaded();
    if (logon && logon->Visible() && logon->GO.Enabled()) {
      user.stop();
      logon->GO.Click();
    }
  });
  user.start();
  main.Form_Load(prefs);
  QElapsedTimer clock;
  clock.start();
  while (quilm::InStr(main.TXT.Text(), "Welcome to Lobby!") == 0) {
    if (clock.elapsed() > 30000) {
      std::fprintf(stderr, "the client did not enter the room\n");
      return 1;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }
  // What the log-on started (the version check, the room's lists) settles for a second.
  clock.restart();
  while (clock.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

  const QByteArray status = ReadAll("/proc/self/status");
  const QByteArray rollup = ReadAll("/proc/self/smaps_rollup");
  const double rss = KbOf(status, "VmRSS:") / 1024;
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  std::printf("Memory after log-on (%s): quilm %.1f MB resident: ratio %.2f to %.0f MB (goal <= 1.0)\n",
              platform.constData(), rss, rss / kGoalMB, kGoalMB);
  std::printf("  of it: anonymous %.1f MB, files %.1f MB, shared memory %.1f MB\n",
              KbOf(status, "RssAnon:") / 1024, KbOf(status, "RssFile:") / 1024,
              KbOf(status, "RssShmem:") / 1024);
  std::printf("  proportional share (Pss) %.1f MB; bare Qt program with its window drawn: %.1f MB resident\n",
              KbOf(rollup, "Pss:") / 1024, bareKb / 1024);
  PrintLargestHolders(12);
  PrintAllocator();
  // Ends here, as the service's process does when its input closes: the client's shut-down
  // (saving the preferences, the closing splash) is not what is measured.
  std::fflush(stdout);
  std::_Exit(0);
}
