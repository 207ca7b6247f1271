// The baseline of the whole-process flood benchmark: a bare Qt Widgets program that shows one
// text view and appends to it, as plain text, every line it reads from a TCP connection to
// 127.0.0.1 (the port is its first argument), a read of the chat client's size at a time with a
// pass of the event loop after each, as the client reads its chat connection. It reports the
// view's last line as the client does (platform/report_transcript.h, with the second argument as
// the end marker).
#include <QApplication>
#include <QTcpSocket>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

#include "platform/report_transcript.h"

namespace {

constexpr qint64 kReadSlice = 8192;  // the client's read of its chat connection

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PORT END-MARKER\n", argv[0]);
    return 2;
  }
  QTextEdit view;
  view.setReadOnly(true);
  view.resize(640, 400);
  view.show();
  quilm::ReportTranscript(&view, QByteArray(argv[2]));

  QTcpSocket socket;
  QByteArray pending;
  bool queued = false;
  std::function<void()> readSlice = [&] {
    queued = false;
    pending.append(socket.read(kReadSlice));
    const qsizetype cut = pending.lastIndexOf('\n');
    if (cut >= 0) {
      for (const QByteArray& line : pending.left(cut).split('\n')) view.append(QString::fromUtf8(line));
      pending.remove(0, cut + 1);
    }
    // The rest on the next pass of the event loop, so that the view is drawn in between.
    if (socket.bytesAvailable() > 0 && !queued) {
      queued = true;
      QTimer::singleShot(0, &socket, readSlice);
    }
  };
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
    if (!queued) readSlice();
  });
  QObject::connect(&socket, &QTcpSocket::disconnected, &app, &QCoreApplication::quit);
  socket.connectToHost("127.0.0.1", static_cast<quint16>(QByteArray(argv[1]).toUInt()));
  return app.exec();
}
