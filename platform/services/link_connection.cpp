// The inter-program link's connections: one socket to another program, carrying requests,
// replies and notices, with a send that waits for its reply while it serves this program's own.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>

#include "platform/net/descriptor.h"
#include "platform/net/linger.h"
#include "platform/services/link_hub.h"

namespace quilm::link {

bool PeerIsSameUser(long long descriptor) {
  if (descriptor < 0) return false;
  struct ucred cred {};
  socklen_t len = sizeof(cred);
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return len == sizeof(cred) && cred.uid == ::geteuid();
}

std::optional<sockaddr_un> LocalAddress(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof(address.sun_path)) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::copy(path.begin(), path.end(), address.sun_path);
  return address;
}

// Connects `fd` to the socket at `address`, going on after a signal; the system's error, or 0.
int ConnectLocal(int fd, const sockaddr_un& address) {
  int result;
  do {
    result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

namespace {

// The most one pass of the event loop reads from one connection; the rest comes on the next.
constexpr int kReadsPerPass = 16;
constexpr std::size_t kReadBytes = 64 * 1024;
// How long bytes still queued at a close may take to go out.
constexpr int kLingerMs = 5000;
// How long connecting to another program may wait for it to take the connection.
constexpr int kConnectMs = 1000;

int callsAtLimit = 0;

}  // namespace

int CallsAtLimit() {
  return callsAtLimit;
}

Connection::Connection(int fd) : fd_(fd) {}

Connection::~Connection() {
  Release(false);
}

std::shared_ptr<Connection> Connection::Adopt(int fd) {
  std::shared_ptr<Connection> conn(new Connection(fd));
  conn->Wire();
  return conn;
}

std::shared_ptr<Connection> Connection::ConnectTo(int pid) {
  const std::string folder = Hub::Get().Folder();
  if (folder.empty() || pid <= 0) return nullptr;
  const std::string path = folder + "/" + std::to_string(pid) + ".sock";
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return nullptr;
  const std::optional<sockaddr_un> address = LocalAddress(path);
  if (!address) return nullptr;
  // Blocking for the connect only, bounded: a program whose queue of connections is full gets
  // a moment to take ours.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  const timeval limit{kConnectMs / 1000, (kConnectMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  const int result = ConnectLocal(fd, *address);
  const timeval none{0, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
  if (result != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0 || !PeerIsSameUser(fd)) {
    ::close(fd);
    return nullptr;
  }
  return Adopt(fd);
}

void Connection::Wire() {
  std::weak_ptr<Connection> weak = shared_from_this();
  readNote_ = new QSocketNotifier(fd_, QSocketNotifier::Read);
  QObject::connect(readNote_, &QSocketNotifier::activated, readNote_, [weak] {
    if (auto self = weak.lock()) self->ReadAvailable();
  });
  writeNote_ = new QSocketNotifier(fd_, QSocketNotifier::Write);
  writeNote_->setEnabled(false);
  QObject::connect(writeNote_, &QSocketNotifier::activated, writeNote_, [weak] {
    if (auto self = weak.lock()) self->Flush();
  });
}

void Connection::Release(bool sendRest) {
  if (fd_ < 0) return;
  ReleaseNotifiers({&readNote_, &writeNote_});
  if (sendRest && !outbox_.empty() && !QCoreApplication::closingDown())
    SendRestAndClose(fd_, std::move(outbox_), kLingerMs);
  else
    ::close(fd_);
  fd_ = -1;
  outbox_.clear();
}

void Connection::Defer(std::function<void(Connection&)> work) {
  std::weak_ptr<Connection> weak = shared_from_this();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [weak, work = std::move(work)] {
        if (auto self = weak.lock()) work(*self);
      },
      Qt::QueuedConnection);
}

void Connection::Write(const std::string& bytes) {
  if (closed_ || fd_ < 0) return;
  const bool idle = outbox_.empty();
  outbox_ += bytes;
  if (idle) Flush();
}

// MSG_NOSIGNAL: writing to a program that has gone fails, never raises SIGPIPE.
void Connection::Flush() {
  if (fd_ < 0) return;
  std::size_t sent = 0;
  const int error = SendNow(fd_, outbox_, sent);
  outbox_.erase(0, sent);
  if (error != 0) {
    outbox_.clear();
    Ended();
    return;
  }
  writeNote_->setEnabled(!outbox_.empty());
}

void Connection::ReadAvailable() {
  if (closed_ || fd_ < 0) return;
  char buffer[kReadBytes];
  bool ended = false;
  for (int pass = 0; pass < kReadsPerPass; ++pass) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      reader_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
      if (static_cast<size_t>(n) < sizeof buffer) break;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
      break;
    }
  }
  while (auto frame = reader_.Next()) {
    if (frame->valid && frame->kind == Kind::kReply) {
      auto it = replies_.find(frame->id);
      if (it == replies_.end()) continue;  // its sender gave up waiting
      it->second = std::move(*frame);
      if (auto w = waiters_.find(frame->id); w != waiters_.end()) w->second->quit();
      continue;
    }
    const bool notice = frame->valid && frame->kind == Kind::kNotice;
    Defer([f = std::move(*frame), notice](Connection& self) {
      if (self.closed_) return;
      auto handler = notice ? self.onNotice : self.onRequest;
      if (handler) handler(f);
    });
  }
  // Bytes that cannot be framed end the conversation: nothing after them can be trusted.
  if (reader_.Broken()) {
    Close();
  } else if (ended) {
    // Everything the other program sent before it went has been taken above.
    Ended();
  }
}

std::optional<Frame> Connection::Call(Op op, std::vector<std::string> fields, int timeoutMs) {
  if (closed_) return std::nullopt;
  auto keep = shared_from_this();
  const std::uint32_t id = nextId_++;
  Frame request;
  request.kind = Kind::kRequest;
  request.id = id;
  request.op = op;
  request.fields = std::move(fields);
  replies_[id] = std::nullopt;
  Write(Encode(request));

  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(std::max(timeoutMs, 0));
  waiters_[id] = &loop;
  // Like a window message sent to another program: the user's input waits, the link does not.
  if (!closed_ && !replies_[id]) loop.exec(QEventLoop::ExcludeUserInputEvents);
  waiters_.erase(id);
  auto taken = replies_.extract(id);
  if (!closed_ && !taken.mapped()) ++callsAtLimit;
  return std::move(taken.mapped());
}

void Connection::Reply(const Frame& request, std::vector<std::string> fields) {
  if (closed_) return;
  Frame reply;
  reply.kind = Kind::kReply;
  reply.id = request.id;
  reply.op = request.op;
  reply.fields = std::move(fields);
  Write(Encode(reply));
}

void Connection::Notice(Op op, std::vector<std::string> fields) {
  if (closed_) return;
  Frame notice;
  notice.kind = Kind::kNotice;
  notice.op = op;
  notice.fields = std::move(fields);
  Write(Encode(notice));
}

void Connection::Close() {
  // What was written before the close still goes out.
  Release(!closed_);
  Ended();
}

void Connection::Ended() {
  closed_ = true;
  Release(false);
  for (auto& [id, loop] : waiters_) loop->quit();
  if (endQueued_) return;
  endQueued_ = true;
  Defer([](Connection& self) {
    auto keep = self.shared_from_this();
    auto closed = std::move(self.onClosed);
    self.onClosed = nullptr;
    self.onRequest = nullptr;
    self.onNotice = nullptr;
    if (closed) closed();
    Hub::Get().Forget(keep);
  });
}

}  // namespace quilm::link
