// The first event sound's cost in memory. The programs' way: the sound device starts the wave
// player program (quilm_wave_player, over the sound server's client library) with the sound on
// its standard input; measured are the growth of the playing process and the player program's
// own resident size. The baseline: the same sound played in the process over Qt Multimedia
// (quilm_wave_player_qt), as the programs once did. Each in a process of its own, in turns,
// playing the client's start-up sound to its end; it also says which of the network stack's
// libraries the playing process maps. Run it beside a sound server:
//   bench/with-sound-server build/release/bin/sound_bench
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/services/sound_device.h"

namespace {

long StatusKb(const QString& status, const char* key) {
  QFile file(status);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith(key))
      return line.mid(static_cast<qsizetype>(std::strlen(key))).trimmed().split(' ').value(0).toLong();
  return 0;
}

QByteArray Mapped(const char* library) {
  QFile maps("/proc/self/maps");
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library) ? "yes" : "no";
}

// With SOUND_BENCH_SMAPS=PREFIX set, the playing process's memory map before and after the sound
// goes to PREFIX.<way>.before and .after (scripts/smaps-diff compares them).
void CopyMap(const char* when) {
  if (!qEnvironmentVariableIsSet("SOUND_BENCH_SMAPS")) return;
  const QString way = QCoreApplication::arguments().value(1).mid(2);
  QFile map("/proc/self/smaps"), copy(qEnvironmentVariable("SOUND_BENCH_SMAPS") + "." + way + "." + when);
  if (map.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly)) copy.write(map.readAll());
}

// In the child: plays the sound one way and prints the growth of this process, the player
// program's largest resident size (0 for the baseline) and what this process maps.
int PlayOnce(bool program, const QString& wave) {
  QFile file(wave);
  if (!file.open(QIODevice::ReadOnly)) return 2;
  const QByteArray bytes = file.readAll();
  CopyMap("before");
  const long before = StatusKb("/proc/self/status", "VmRSS:");
  long playerKb = 0;
  if (program) {
    quilm::SoundDevice& device = quilm::SoundDevice::Instance();
    if (!device.Play(wave.toStdString())) return 3;
    QElapsedTimer limit;
    limit.start();
    while (device.IsPlaying() && limit.elapsed() < 20000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      playerKb = std::max(playerKb, StatusKb(QString("/proc/%1/status").arg(device.PlayerId()), "VmRSS:"));
    }
  } else {
    QLibrary module(QCoreApplication::applicationDirPath() + "/quilm_wave_player_qt");
    using Play = int (*)(const char*, long long);
    const auto play = reinterpret_cast<Play>(module.resolve("QuilmPlayWaveQt"));
    if (!play || play(bytes.constData(), bytes.size()) != 0) return 4;
  }
  const long after = StatusKb("/proc/self/status", "VmRSS:");
  CopyMap("after");
  std::printf("%ld %ld %s %s %s\n", after - before, playerKb, Mapped("libQt6Network").constData(),
              Mapped("libQt6Multimedia").constData(), Mapped("libgssapi_krb5").constData());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString wave = app.applicationDirPath() + "/Sounds/Startup.wav";
  if (argc == 2 && std::string(argv[1]) == "--program") return PlayOnce(true, wave);
  if (argc == 2 && std::string(argv[1]) == "--qt") return PlayOnce(false, wave);
  if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
    std::fprintf(stderr, "no PULSE_SERVER: run it beside a sound server (bench/with-sound-server)\n");
  const int rounds = 5;
  const char* ways[2] = {"--program", "--qt"};
  double grown[2] = {0, 0}, player[2] = {0, 0};
  QByteArray libraries[2];
  for (int round = 0; round < rounds; ++round)
    for (int which = 0; which < 2; ++which) {
      const int w = round % 2 ? 1 - which : which;  // every other round in the opposite order
      QProcess child;
      child.start(app.applicationFilePath(), {ways[w]});
      if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s did not play the sound (%d)\n", ways[w], child.exitCode());
        return 1;
      }
      const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
      grown[w] += out.value(0).toLong() / 1024.0 / rounds;
      player[w] += out.value(1).toLong() / 1024.0 / rounds;
      libraries[w] =
          "Qt Network " + out.value(2) + ", Qt Multimedia " + out.value(3) + ", Kerberos " + out.value(4);
    }
  std::printf("First sound, means of %d rounds:\n", rounds);
  std::printf(
      "  player program: the playing process +%.2f MB resident, the player program %.2f MB; maps %s\n",
      grown[0], player[0], libraries[0].constData());
  std::printf("  Qt Multimedia:  the playing process +%.2f MB resident; maps %s\n", grown[1],
              libraries[1].constData());
  std::printf("  ratio of the playing process's growth %.3f\n", grown[1] > 0 ? grown[0] / grown[1] : 0.0);
  return 0;
}
