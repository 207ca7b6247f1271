// The first event sound's cost in resident memory: the wave player the programs load
// (quilm_wave_player, over the sound server's client library) against the same player over Qt
// Multimedia (quilm_wave_player_qt), each in a process of its own that plays the client's
// start-up sound to its end. Also says which of the network stack's libraries each maps. Run it
// beside a sound server: bench/with-sound-server build/release/bin/sound_bench
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/services/wave_player.h"

namespace {

long ResidentKb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

QByteArray Mapped(const char* library) {
  QFile maps("/proc/self/maps");
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library) ? "yes" : "no";
}

// In the child: loads the module, plays the sound to its end and prints the growth in KB.
int PlayOnce(const QString& module, const QString& wave) {
  QFile file(wave);
  if (!file.open(QIODevice::ReadOnly)) return 2;
  const QByteArray bytes = file.readAll();
  const long before = ResidentKb();
  QLibrary library(QCoreApplication::applicationDirPath() + "/" + module);
  const auto make = reinterpret_cast<quilm::MakeWavePlayerFn>(library.resolve(quilm::kMakeWavePlayer));
  if (!make) return 3;
  std::unique_ptr<quilm::WavePlayer> player(make());
  if (!player->Play(bytes.toStdString())) return 4;
  QElapsedTimer limit;
  limit.start();
  while (!player->IsPlaying() && limit.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  while (player->IsPlaying() && limit.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const long after = ResidentKb();
  std::printf("%ld %s %s %s\n", after - before, Mapped("libQt6Network").constData(),
              Mapped("libQt6Multimedia").constData(), Mapped("libgssapi_krb5").constData());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString wave = app.applicationDirPath() + "/Sounds/Startup.wav";
  if (argc == 3 && std::string(argv[1]) == "--play") return PlayOnce(argv[2], wave);
  if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
    std::fprintf(stderr, "no PULSE_SERVER: run it beside a sound server (bench/with-sound-server)\n");
  const int rounds = 5;
  long total[2] = {0, 0};
  const char* modules[2] = {quilm::kWavePlayerModule, "quilm_wave_player_qt"};
  QByteArray libraries[2];
  for (int round = 0; round < rounds; ++round)
    for (int which = 0; which < 2; ++which) {
      const int m = round % 2 ? 1 - which : which;  // every other round in the opposite order
      QProcess child;
      child.start(app.applicationFilePath(), {"--play", modules[m]});
      if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s did not play the sound (%d): %s\n", modules[m], child.exitCode(),
                     child.readAllStandardError().constData());
        return 1;
      }
      const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
      total[m] += out.value(0).toLong();
      libraries[m] =
          "Qt Network " + out.value(1) + ", Qt Multimedia " + out.value(2) + ", Kerberos " + out.value(3);
    }
  for (int m = 0; m < 2; ++m)
    std::printf("%-22s first sound +%6.2f MB resident (mean of %d); maps %s\n", modules[m],
                total[m] / 1024.0 / rounds, rounds, libraries[m].constData());
  std::printf("ratio %.3f\n", total[1] ? static_cast<double>(total[0]) / total[1] : 0.0);
  return 0;
}
