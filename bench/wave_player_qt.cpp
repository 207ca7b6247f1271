// The wave player over Qt Multimedia, as the programs once had it in a module of their own:
// sound_bench's baseline, built with the benchmarks only. Plays a wave to its end in the
// calling process.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

// 0 when the sound played to its end.
extern "C" Q_DECL_EXPORT int QuilmPlayWaveQt(const char* bytes, long long size) {
  if (QMediaDevices::audioOutputs().isEmpty()) return 2;
  // This toolkit's player reads a wave from a file, not from memory.
  QTemporaryFile file;
  if (!file.open() || file.write(bytes, size) != size) return 1;
  file.flush();
  QAudioOutput output;
  QMediaPlayer player;
  player.setAudioOutput(&output);
  player.setSource(QUrl::fromLocalFile(file.fileName()));
  QEventLoop loop;
  QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) loop.quit();
  });
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  player.play();
  loop.exec();
  return player.mediaStatus() == QMediaPlayer::EndOfMedia ? 0 : 1;
}
