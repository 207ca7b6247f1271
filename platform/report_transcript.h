#pragma once
// For the benchmarks that run a whole program with a transcript under X: a timer ticks every
// kReportTickMs and, when the transcript's last line has changed since the tick before, writes
// "<longest wait of the timer since the last report, ms>\t<the line>" to the standard output (a
// stall of the event loop shows as a long wait). Half a second after a line holding `end` is
// shown, "transcript\t<count>" follows with that many lines, the whole transcript, so that the
// order of what it kept can be checked once the cost has been sampled. Reading the last line
// costs that line's length, the same in every program that reports.
// Header only: the bare view program includes it and links nothing of ours.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace quilm {

inline constexpr int kReportTickMs = 10;

inline void ReportTranscript(QTextEdit* view, const QByteArray& end) {
  struct State {
    QElapsedTimer clock;
    qint64 previous = 0;
    qint64 longest = 0;
    QString last;
  };
  auto state = std::make_shared<State>();
  state->clock.start();
  auto* timer = new QTimer(view);
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(kReportTickMs);
  const QString endText = QString::fromLatin1(end);
  QObject::connect(timer, &QTimer::timeout, view, [view, endText, state] {
    const qint64 now = state->clock.elapsed();
    state->longest = std::max(state->longest, now - state->previous);
    state->previous = now;
    QTextBlock block = view->document()->lastBlock();
    while (block.isValid() && block.text().trimmed().isEmpty()) block = block.previous();
    const QString line = block.isValid() ? block.text() : QString();
    if (line == state->last) return;
    state->last = line;
    std::printf("%lld\t%s\n", static_cast<long long>(state->longest), line.toUtf8().constData());
    std::fflush(stdout);
    state->longest = 0;
    if (endText.isEmpty() || !line.contains(endText)) return;
    QTimer::singleShot(500, view, [view] {
      const QTextDocument& doc = *view->document();
      std::printf("transcript\t%d\n", doc.blockCount());
      for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        std::printf("%s\n", b.text().toUtf8().constData());
      std::fflush(stdout);
    });
  });
  timer->start();
}

}  // namespace quilm
