// One file for the whole life of a connection (connecting through Qt, then reading and writing
// its descriptor directly, closing, listening and accepting): the steps share the state and the
// generation checks that keep a closed connection from speaking, so they stay together.
#include "platform/net/tcp_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>

#include "platform/net/connection_probe.h"
#include "platform/net/linger.h"
#include "platform/qt_text.h"

namespace quilm {
namespace {

// How long a program's Close keeps sending what is still queued before it gives up.
constexpr int kLingerMs = 30000;
// The most one read takes from the system; a larger flood comes on the next pass.
constexpr std::size_t kReadBytes = 64 * 1024;
// Received bytes the control holds for a reader that takes them in slices before it stops
// reading from the system until the reader has taken some.
constexpr std::size_t kBacklogBytes = 256 * 1024;

// Connections offered by ConnectionRequest and not yet accepted, by request id. They belong to
// no socket, so a listener may close itself and then accept on the same control.
struct PendingConnection {
  QTcpSocket* socket = nullptr;
  std::unique_ptr<ConnectionProbe> probe;
};

std::map<long, PendingConnection>& Pending() {
  static std::map<long, PendingConnection> pending;
  return pending;
}

long NextRequestId() {
  static long next = 0;
  return ++next;
}

void DisposeOf(QObject* object) {
  if (QCoreApplication::instance()) {
    object->deleteLater();
  } else {
    delete object;
  }
}

void Refuse(QTcpSocket* socket) {
  socket->abort();
  DisposeOf(socket);
}

std::string AddressText(const QHostAddress& address) {
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);  // also unwraps ::ffff:a.b.c.d
  if (isV4) return FromQString(QHostAddress(v4).toString());
  return FromQString(address.toString());
}

QHostAddress BindAddress(const std::string& ip) {
  if (ip.empty()) return QHostAddress(QHostAddress::Any);
  return QHostAddress(ToQString(ip));
}

int ErrorNumber(QAbstractSocket::SocketError error, const QString& text) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
      return kSockConnectionRefused;
    case QAbstractSocket::HostNotFoundError:
      return kSockHostNotFound;
    case QAbstractSocket::SocketAccessError:
      return kSockPermissionDenied;
    case QAbstractSocket::SocketResourceError:
      return kSockNoBufferSpace;
    case QAbstractSocket::SocketTimeoutError:
      return kSockTimedOut;
    case QAbstractSocket::DatagramTooLargeError:
      return kSockMessageTooLong;
    case QAbstractSocket::AddressInUseError:
      return kSockAddressInUse;
    case QAbstractSocket::SocketAddressNotAvailableError:
      return kSockAddressNotAvailable;
    case QAbstractSocket::UnsupportedSocketOperationError:
      return kSockNotSupported;
    case QAbstractSocket::UnfinishedSocketOperationError:
      return kSockInProgress;
    case QAbstractSocket::TemporaryError:
      return kSockWouldBlock;
    case QAbstractSocket::OperationError:
      return kSockInvalidOperation;
    case QAbstractSocket::RemoteHostClosedError:
      return kSockConnectionReset;
    case QAbstractSocket::NetworkError: {
      // Qt folds several system errors into this one; its text tells them apart.
      const QString lower = text.toLower();
      if (lower.contains("timed out")) return kSockTimedOut;
      if (lower.contains("host unreachable") || lower.contains("no route")) return kSockHostUnreachable;
      if (lower.contains("network unreachable")) return kSockNetworkUnreachable;
      if (lower.contains("reset")) return kSockConnectionReset;
      return kSockConnectionAborted;
    }
    default:
      return kSockConnectionAborted;
  }
}

bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

TcpSocket::TcpSocket() : alive_(std::make_shared<bool>(true)), context_(new QObject) {}

TcpSocket::~TcpSocket() {
  *alive_ = false;
  DropConnection();
  DropListener();
  // Signals already queued for this socket may still be delivered to the context; they find
  // alive_ false and do nothing. The context itself goes once they are through.
  DisposeOf(context_);
}

void TcpSocket::DeleteLater() {
  struct Reaper : QObject {
    TcpSocket* victim = nullptr;
    ~Reaper() override { delete victim; }
  };
  auto* reaper = new Reaper;
  reaper->victim = this;
  DisposeOf(reaper);
}

std::string TcpSocket::LocalIP() const {
  if ((state_ == sckConnected || state_ == sckClosing) && !localIP_.empty()) return localIP_;
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
      return AddressText(address);
    }
  }
  return "127.0.0.1";
}

void TcpSocket::Bind(int localPort, const std::string& localIP) {
  localPort_ = localPort;
  bindIP_ = localIP;
}

bool TcpSocket::Connect(const std::string& host, int port) {
  if (state_ != sckClosed) return false;
  if (!host.empty()) remoteHost_ = host;
  if (port != 0) remotePort_ = port;
  ++generation_;
  conn_ = new QTcpSocket;
  conn_->setProxy(QNetworkProxy::NoProxy);
  Wire(conn_);
  state_ = sckConnecting;

  const unsigned generation = generation_;
  auto failLater = [this, generation](int number) {
    Post([this, generation, number] {
      if (generation == generation_) FinishConnection(Ending::kError, number, SocketErrorText(number));
    });
  };
  if (remotePort_ < 1 || remotePort_ > 65535 || localPort_ < 0 || localPort_ > 65535) {
    failLater(kSockAddressNotAvailable);
    return true;
  }
  if ((localPort_ != 0 || !bindIP_.empty()) &&
      !conn_->bind(BindAddress(bindIP_), static_cast<quint16>(localPort_))) {
    failLater(ErrorNumber(conn_->error(), conn_->errorString()));
    return true;
  }
  conn_->connectToHost(ToQString(remoteHost_), static_cast<quint16>(remotePort_));
  if (conn_->state() == QAbstractSocket::HostLookupState) state_ = sckResolvingHost;
  if (connectTimeoutMs_ > 0) {
    auto alive = alive_;
    QTimer::singleShot(connectTimeoutMs_, context_, [this, alive, generation] {
      if (*alive) HandleConnectTimeout(generation);
    });
  }
  return true;
}

bool TcpSocket::Listen() {
  if (state_ != sckClosed) return false;
  ++generation_;
  server_ = new QTcpServer;
  server_->setProxy(QNetworkProxy::NoProxy);
  if (localPort_ < 0 || localPort_ > 65535 ||
      !server_->listen(BindAddress(bindIP_), static_cast<quint16>(localPort_))) {
    delete server_;  // nothing was wired to it yet
    server_ = nullptr;
    return false;
  }
  localPort_ = server_->serverPort();
  state_ = sckListening;
  auto alive = alive_;
  const unsigned generation = generation_;
  QObject::connect(
      server_, &QTcpServer::newConnection, context_,
      [this, alive, generation] {
        if (*alive) HandleNewConnection(generation);
      },
      Qt::QueuedConnection);
  return true;
}

bool TcpSocket::Accept(long requestId) {
  if (state_ != sckClosed) return false;
  auto found = Pending().find(requestId);
  if (found == Pending().end()) return false;
  QTcpSocket* conn = found->second.socket;
  std::unique_ptr<ConnectionProbe> probe = std::move(found->second.probe);
  Pending().erase(found);
  Adopt(conn, std::move(probe));
  return true;
}

void TcpSocket::Close() {
  ++generation_;
  DropConnection();
  DropListener();
  inbox_.clear();
  unoffered_ = false;
  ending_ = Ending::kNone;
  unsent_ = 0;
  sentUnreported_ = 0;
  state_ = sckClosed;
}

bool TcpSocket::SendData(const std::string& bytes) {
  if (state_ != sckConnected) return false;
  if (fd_ < 0) {
    // A connection Qt kept (it ended before it could be taken over): Qt reports the rest.
    if (!conn_ || (!bytes.empty() && conn_->write(bytes.data(), static_cast<qint64>(bytes.size())) < 0))
      return false;
    unsent_ += static_cast<long long>(bytes.size());
    return true;
  }
  if (bytes.empty() || failing_) return true;  // a failing connection loses the bytes, as a closed one
  unsent_ += static_cast<long long>(bytes.size());
  // With nothing queued ahead of them, the bytes go to the system at once; what it does not
  // take now waits for room on the event loop.
  const bool idle = outbox_.empty();
  outbox_.append(bytes.data(), bytes.size());
  if (!idle) return true;
  int error = 0;
  const std::size_t sent = Flush(error);
  if (error != 0) {
    FailLater(error);
  } else if (!outbox_.empty()) {
    writeNote_->setEnabled(true);
  }
  if (sent > 0) Sent(static_cast<long long>(sent), false);
  return true;
}

std::size_t TcpSocket::Flush(int& error) {
  std::size_t sent = 0;
  while (!outbox_.empty()) {
    const ssize_t n = ::send(fd_, outbox_.front(), outbox_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      outbox_.drop(static_cast<std::size_t>(n));
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0 && !WouldBlock(errno)) error = errno;
      break;
    }
  }
  return sent;
}

void TcpSocket::Sent(long long written, bool now) {
  if (!onSendProgress && !onSendComplete) {
    unsent_ = std::max(0LL, unsent_ - written);  // no one listens: nothing to report
    return;
  }
  if (now) return HandleBytesWritten(generation_, written);
  sentUnreported_ += written;
  if (sentReportPending_) return;
  sentReportPending_ = true;
  // Close drops what was not reported, so what is left then belongs to the connection of now.
  Post([this] {
    sentReportPending_ = false;
    const long long reported = sentUnreported_;
    sentUnreported_ = 0;
    if (reported > 0) HandleBytesWritten(generation_, reported);
  });
}

bool TcpSocket::WaitSent(int ms) {
  if (state_ != sckConnected) return false;
  if (fd_ < 0) {
    if (!conn_) return false;
    if (conn_->bytesToWrite() > 0) conn_->waitForBytesWritten(ms);
    return conn_ && conn_->bytesToWrite() == 0;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!outbox_.empty() && !failing_) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd wait{fd_, POLLOUT, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    int error = 0;
    const std::size_t sent = Flush(error);
    if (sent > 0) Sent(static_cast<long long>(sent), false);
    if (error != 0) FailLater(error);
  }
  if (outbox_.empty()) writeNote_->setEnabled(false);
  return outbox_.empty();
}

void TcpSocket::GetData(std::string& out, long maxLen) {
  TakeArrivedBytes();
  inbox_.take(out, maxLen < 0 ? inbox_.size() : static_cast<size_t>(maxLen));
  if (!out.empty()) ++taken_;
  if (readPaused_ && inbox_.size() < kBacklogBytes) ResumeReading();
}

void TcpSocket::ResumeReading() {
  readPaused_ = false;
  if (readNote_) readNote_->setEnabled(true);
}

void TcpSocket::PeekData(std::string& out, long maxLen) {
  TakeArrivedBytes();
  inbox_.peek(out, maxLen < 0 ? inbox_.size() : static_cast<size_t>(maxLen));
}

void TcpSocket::Post(std::function<void()> fn) {
  auto alive = alive_;
  QMetaObject::invokeMethod(
      context_,
      [alive, fn = std::move(fn)] {
        if (*alive) fn();
      },
      Qt::QueuedConnection);
}

// Every signal reaches us queued, so no event is ever raised inside a call to the control, and
// each carries the generation of its connection so that a closed one cannot speak any more.
void TcpSocket::Wire(QTcpSocket* conn) {
  auto alive = alive_;
  const unsigned generation = generation_;
  QObject::connect(
      conn, &QTcpSocket::connected, context_,
      [this, alive, generation] {
        if (*alive) HandleConnected(generation);
      },
      Qt::QueuedConnection);
  QObject::connect(
      conn, &QTcpSocket::readyRead, context_,
      [this, alive, generation] {
        if (!*alive || generation != generation_) return;
        TakeArrivedBytes();
        Deliver();
      },
      Qt::QueuedConnection);
  QObject::connect(
      conn, &QTcpSocket::bytesWritten, context_,
      [this, alive, generation](qint64 written) {
        if (*alive) HandleBytesWritten(generation, written);
      },
      Qt::QueuedConnection);
  QObject::connect(
      conn, &QTcpSocket::errorOccurred, context_,
      [this, alive, generation](QAbstractSocket::SocketError error) {
        if (*alive) HandleError(generation, static_cast<int>(error));
      },
      Qt::QueuedConnection);
  QObject::connect(
      conn, &QTcpSocket::disconnected, context_,
      [this, alive, generation] {
        if (*alive) HandleDisconnected(generation);
      },
      Qt::QueuedConnection);
  QObject::connect(
      conn, &QTcpSocket::stateChanged, context_,
      [this, alive, generation](QAbstractSocket::SocketState state) {
        if (!*alive || generation != generation_) return;
        if (state == QAbstractSocket::ConnectingState && state_ == sckResolvingHost) state_ = sckConnecting;
      },
      Qt::QueuedConnection);
}

void TcpSocket::Adopt(QTcpSocket* conn, std::unique_ptr<ConnectionProbe> probe) {
  ++generation_;
  conn_ = conn;
  probe_ = std::move(probe);
  state_ = sckConnected;
  localPort_ = conn_->localPort();
  localIP_ = AddressText(conn_->localAddress());
  remoteHostIP_ = AddressText(conn_->peerAddress());
  remotePort_ = conn_->peerPort();
  if (TakeOver()) {
    probe_.reset();  // its duplicate would hold the connection open
  } else {
    Wire(conn_);
  }
  // The peer may have sent bytes, or even closed, while the request waited; nothing was
  // listening to the connection then.
  const unsigned generation = generation_;
  Post([this, generation] {
    if (generation != generation_ || state_ != sckConnected) return;
    TakeArrivedBytes();
    if (conn_ && conn_->state() == QAbstractSocket::UnconnectedState) {
      const bool reset = probe_ && probe_->WasReset();
      FinishConnection(reset ? Ending::kError : Ending::kClose, reset ? kSockConnectionReset : 0,
                       reset ? SocketErrorText(kSockConnectionReset) : "");
      return;
    }
    Deliver();
  });
}

// Once connected, the control reads and writes the connection's descriptor itself. A Qt socket
// asks the system how much is waiting before every read, copies the bytes through a buffer of
// its own and switches its write notifier on and off for every message; for a lock-step
// exchange of small messages that costs more than the messages. False when Qt has already let
// go of the connection; Qt then reports its end.
bool TcpSocket::TakeOver() {
  QTcpSocket* conn = conn_;
  const qintptr descriptor = conn->socketDescriptor();
  if (descriptor < 0 || conn->state() != QAbstractSocket::ConnectedState) return false;
  const int fd = ::fcntl(static_cast<int>(descriptor), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return false;
  // Bytes Qt read before the connection was taken over come first.
  TakeArrivedBytes();
  conn_ = nullptr;
  QObject::disconnect(conn, nullptr, context_, nullptr);
  conn->abort();  // closes Qt's descriptor only: the connection lives on in ours
  DisposeOf(conn);
  fd_ = fd;
  if (readBuffer_.size() != kReadBytes) readBuffer_.assign(kReadBytes, '\0');
  auto alive = alive_;
  const unsigned generation = generation_;
  readNote_ = new QSocketNotifier(fd_, QSocketNotifier::Read, context_);
  QObject::connect(readNote_, &QSocketNotifier::activated, context_, [this, alive, generation] {
    if (*alive) ReadReady(generation);
  });
  writeNote_ = new QSocketNotifier(fd_, QSocketNotifier::Write, context_);
  writeNote_->setEnabled(false);
  QObject::connect(writeNote_, &QSocketNotifier::activated, context_, [this, alive, generation] {
    if (*alive) WriteReady(generation);
  });
  return true;
}

void TcpSocket::ReadReady(unsigned generation) {
  if (generation != generation_ || fd_ < 0 || state_ != sckConnected) return;
  if (readerTakes_ && inbox_.size() >= kBacklogBytes) {
    // The reader is busy with what it has; the rest waits in the system until it takes some.
    readPaused_ = true;
    readNote_->setEnabled(false);
    return;
  }
  ssize_t n;
  do {
    n = ::recv(fd_, readBuffer_.data(), readBuffer_.size(), MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    inbox_.append(readBuffer_.data(), static_cast<std::size_t>(n));
    unoffered_ = true;
    Deliver();
  } else if (n == 0) {
    FinishConnection(Ending::kClose, 0, "");
  } else if (!WouldBlock(errno)) {
    EndOnFailure(errno);
  }
}

void TcpSocket::WriteReady(unsigned generation) {
  if (generation != generation_ || fd_ < 0 || state_ != sckConnected || failing_) return;
  int error = 0;
  const std::size_t sent = Flush(error);
  if (error != 0) return EndOnFailure(error);
  if (outbox_.empty()) writeNote_->setEnabled(false);
  if (sent > 0) Sent(static_cast<long long>(sent), true);
}

void TcpSocket::EndOnFailure(int error) {
  if (error == EPIPE) {
    // The peer is gone: a reset is an error, a close in order is not.
    if (ConnectionProbe(fd_).WasReset())
      error = ECONNRESET;
    else
      return FinishConnection(Ending::kClose, 0, "");
  }
  const int number = SystemErrorNumber(error);
  FinishConnection(Ending::kError, number, SocketErrorText(number));
}

// A failure met inside a call to the control is raised from the event loop.
void TcpSocket::FailLater(int error) {
  if (failing_) return;
  failing_ = true;
  if (writeNote_) writeNote_->setEnabled(false);
  const unsigned generation = generation_;
  Post([this, generation, error] {
    if (generation == generation_) EndOnFailure(error);
  });
}

void TcpSocket::ReleaseDescriptor(bool sendRest) {
  if (fd_ < 0) return;
  for (QSocketNotifier** note : {&readNote_, &writeNote_}) {
    (*note)->setEnabled(false);
    DisposeOf(*note);  // it may be the one whose activation runs now
    *note = nullptr;
  }
  readPaused_ = false;
  readerTakes_ = false;
  const bool rest = sendRest && !outbox_.empty() && !failing_;
  SendRestAndClose(fd_, rest ? std::string(outbox_.front(), outbox_.size()) : std::string(), kLingerMs);
  fd_ = -1;
  outbox_.clear();
  failing_ = false;
}

void TcpSocket::DropConnection() {
  // What the program sent before closing still goes out; the descriptor closes after.
  ReleaseDescriptor(state_ == sckConnected);
  if (conn_) {
    QTcpSocket* old = conn_;
    conn_ = nullptr;
    QObject::disconnect(old, nullptr, context_, nullptr);
    if (old->state() == QAbstractSocket::ConnectedState && old->bytesToWrite() > 0) {
      // What the program sent before closing still goes out; the socket ends by itself.
      if (QCoreApplication::instance()) old->setParent(QCoreApplication::instance());
      QObject::connect(old, &QAbstractSocket::disconnected, old, &QObject::deleteLater);
      QObject::connect(old, &QAbstractSocket::errorOccurred, old, &QObject::deleteLater);
      QTimer::singleShot(kLingerMs, old, [old] {
        old->abort();
        old->deleteLater();
      });
      old->disconnectFromHost();
    } else {
      old->abort();
      DisposeOf(old);
    }
  }
  probe_.reset();  // after Qt let go of its descriptor, so the connection really ends here
}

void TcpSocket::DropListener() {
  if (!server_) return;
  QObject::disconnect(server_, nullptr, context_, nullptr);
  server_->close();
  DisposeOf(server_);
  server_ = nullptr;
}

void TcpSocket::TakeArrivedBytes() {
  if (!conn_ || conn_->bytesAvailable() <= 0) return;
  const QByteArray bytes = conn_->readAll();
  if (bytes.isEmpty()) return;
  inbox_.append(bytes.constData(), static_cast<size_t>(bytes.size()));
  unoffered_ = true;
}

void TcpSocket::Deliver() {
  if (inDataArrival_) return;     // the running handler's caller offers what came meanwhile
  if (nextSlicePending_) return;  // the next pass offers what came meanwhile, and any ending
  auto alive = alive_;
  while (unoffered_ && !inbox_.empty() && onDataArrival) {
    unoffered_ = false;
    const unsigned long takenBefore = taken_;
    auto handler = onDataArrival;  // the handler may replace itself
    inDataArrival_ = true;
    handler(static_cast<long>(inbox_.size()));
    if (!*alive) return;
    inDataArrival_ = false;
    readerTakes_ = taken_ != takenBefore;
    // A reader that holds its bytes back (and takes them at a later arrival) has arrivals
    // coming as before.
    if (!readerTakes_ && readPaused_) ResumeReading();
    // A partial read leaves the rest to be offered like a fresh arrival, on the next pass of the
    // event loop: a reader that takes its bytes in slices lets everything else run in between.
    // A close or an error waits behind the rest.
    if (taken_ != takenBefore && !inbox_.empty()) {
      unoffered_ = true;
      // One slice a pass: arrivals meanwhile wait for this pass too, or every queued arrival
      // would take a slice of its own and keep the loop from its timers for many slices.
      nextSlicePending_ = true;
      Post([this] {
        nextSlicePending_ = false;
        Deliver();
      });
      return;
    }
  }
  if (ending_ == Ending::kNone) return;
  const Ending ending = ending_;
  ending_ = Ending::kNone;
  if (ending == Ending::kClose) {
    if (auto handler = onClose) handler();
  } else {
    if (auto handler = onError) handler(endNumber_, endDescription_);
  }
}

void TcpSocket::FinishConnection(Ending ending, int number, const std::string& description) {
  if (state_ == sckClosed || state_ == sckClosing || state_ == sckError || state_ == sckListening) return;
  TakeArrivedBytes();
  state_ = ending == Ending::kClose ? sckClosing : sckError;
  ending_ = ending;
  endNumber_ = number;
  endDescription_ = description;
  unsent_ = 0;
  probe_.reset();
  // Nothing more is read from the connection or sent to it.
  ReleaseDescriptor(false);
  Deliver();
}

void TcpSocket::HandleConnected(unsigned generation) {
  if (generation != generation_ || !conn_) return;
  if (state_ != sckResolvingHost && state_ != sckHostResolved && state_ != sckConnecting) return;
  state_ = sckConnected;
  localPort_ = conn_->localPort();
  localIP_ = AddressText(conn_->localAddress());
  remoteHostIP_ = AddressText(conn_->peerAddress());
  if (!TakeOver()) probe_ = std::make_unique<ConnectionProbe>(conn_->socketDescriptor());
  auto alive = alive_;
  if (auto handler = onConnect) handler();
  // Bytes that came with the connection follow its Connect.
  if (*alive && generation == generation_ && state_ == sckConnected && unoffered_) Deliver();
}

void TcpSocket::HandleError(unsigned generation, int qtError) {
  if (generation != generation_ || !conn_) return;
  const auto error = static_cast<QAbstractSocket::SocketError>(qtError);
  if (error == QAbstractSocket::RemoteHostClosedError && !(probe_ && probe_->WasReset())) {
    FinishConnection(Ending::kClose, 0, "");
    return;
  }
  const int number = ErrorNumber(error, conn_->errorString());
  FinishConnection(Ending::kError, number, SocketErrorText(number));
}

void TcpSocket::HandleDisconnected(unsigned generation) {
  if (generation != generation_ || state_ != sckConnected) return;
  const bool reset = probe_ && probe_->WasReset();
  FinishConnection(reset ? Ending::kError : Ending::kClose, reset ? kSockConnectionReset : 0,
                   reset ? SocketErrorText(kSockConnectionReset) : "");
}

void TcpSocket::HandleBytesWritten(unsigned generation, long long written) {
  if (generation != generation_ || state_ != sckConnected) return;
  unsent_ = std::max(0LL, unsent_ - written);
  auto alive = alive_;
  if (auto handler = onSendProgress) {
    handler(static_cast<long>(written), static_cast<long>(unsent_));
    if (!*alive || generation != generation_) return;
  }
  if (unsent_ == 0) {
    if (auto handler = onSendComplete) handler();
  }
}

void TcpSocket::HandleNewConnection(unsigned generation) {
  auto alive = alive_;
  while (*alive && generation == generation_ && server_ && server_->hasPendingConnections()) {
    QTcpSocket* conn = server_->nextPendingConnection();
    if (!conn) break;
    conn->setParent(nullptr);  // it must outlive the listener, which may close to accept it
    const long requestId = NextRequestId();
    Pending()[requestId] =
        PendingConnection{conn, std::make_unique<ConnectionProbe>(conn->socketDescriptor())};
    if (auto handler = onConnectionRequest) handler(requestId);
    auto left = Pending().find(requestId);
    if (left != Pending().end()) {
      Refuse(left->second.socket);
      Pending().erase(left);
    }
  }
}

void TcpSocket::HandleConnectTimeout(unsigned generation) {
  if (generation != generation_) return;
  if (state_ != sckResolvingHost && state_ != sckHostResolved && state_ != sckConnecting) return;
  DropConnection();
  FinishConnection(Ending::kError, kSockTimedOut, SocketErrorText(kSockTimedOut));
}

}  // namespace quilm
