// One file for the whole life of a connection (looking up the host, connecting, reading and
// writing, closing, listening and accepting): the steps share the state and the generation
// checks that keep a closed connection from speaking, so they stay together. The control works
// on the system's own non-blocking sockets; the event loop tells it when one is ready.
#include "platform/net/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/connection_probe.h"
#include "platform/net/descriptor.h"
#include "platform/net/linger.h"

namespace quilm {
namespace {

// How long a program's Close keeps sending what is still queued before it gives up.
constexpr int kLingerMs = 30000;
// The most one read takes from the system; a larger flood comes on the next pass.
constexpr std::size_t kReadBytes = 64 * 1024;
// Received bytes the control holds for a reader that takes them in slices before it stops
// reading from the system until the reader has taken some.
constexpr std::size_t kBacklogBytes = 256 * 1024;
// Connections a listener takes from the system in one pass of the event loop; the rest wait
// for the next pass, so that a crowd of them cannot keep the loop to itself.
constexpr int kAcceptsPerPass = 64;
// Connections the system holds for a listener until it takes them.
constexpr int kListenBacklog = 50;

// Connections offered by ConnectionRequest and not yet accepted, by request id. They belong to
// no socket, so a listener may close itself and then accept on the same control.
std::map<long, int>& Pending() {
  static std::map<long, int> pending;
  return pending;
}

long NextRequestId() {
  static long next = 0;
  return ++next;
}

bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

struct Address {
  sockaddr_storage bytes{};
  socklen_t length = 0;

  int Family() const { return bytes.ss_family; }
  const sockaddr* Raw() const { return reinterpret_cast<const sockaddr*>(&bytes); }
};

Address FromAddrinfo(const addrinfo& info, int port) {
  Address address;
  std::memcpy(&address.bytes, info.ai_addr, std::min<std::size_t>(info.ai_addrlen, sizeof address.bytes));
  address.length = info.ai_addrlen;
  if (address.Family() == AF_INET)
    reinterpret_cast<sockaddr_in*>(&address.bytes)->sin_port = htons(static_cast<uint16_t>(port));
  else if (address.Family() == AF_INET6)
    reinterpret_cast<sockaddr_in6*>(&address.bytes)->sin6_port = htons(static_cast<uint16_t>(port));
  return address;
}

// The addresses of `host` for TCP, in the order the system prefers them; `numericOnly` takes
// only a written-out address and never asks the network. 0 or the lookup's error.
int Resolve(const std::string& host, int port, bool numericOnly, std::vector<Address>& out) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  if (numericOnly) hints.ai_flags = AI_NUMERICHOST;
  addrinfo* found = nullptr;
  const int error = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (error != 0) return error;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) && a->ai_addr)
      out.push_back(FromAddrinfo(*a, port));
  }
  ::freeaddrinfo(found);
  return out.empty() ? EAI_NONAME : 0;
}

// The wildcard address or a written-out one, of `family` (AF_UNSPEC: the written one's own).
bool LocalAddress(const std::string& ip, int family, int port, Address& out) {
  if (ip.empty()) {
    addrinfo any{};
    sockaddr_storage bytes{};
    bytes.ss_family = static_cast<sa_family_t>(family);
    any.ai_addr = reinterpret_cast<sockaddr*>(&bytes);
    any.ai_addrlen = family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    out = FromAddrinfo(any, port);
    return true;
  }
  std::vector<Address> found;
  if (Resolve(ip, port, true, found) != 0) return false;
  for (const Address& a : found) {
    if (family == AF_UNSPEC || a.Family() == family) {
      out = a;
      return true;
    }
  }
  return false;
}

// An address as the windows show it: dotted for IPv4 (also when carried in IPv6), else the
// short IPv6 form with its scope.
std::string AddressText(const sockaddr_storage& bytes) {
  char text[INET6_ADDRSTRLEN + IF_NAMESIZE + 2] = {};
  if (bytes.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(bytes);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    return text;
  }
  if (bytes.ss_family != AF_INET6) return {};
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(bytes);
  if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
    ::inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
    return text;
  }
  ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
  std::string result = text;
  if (v6.sin6_scope_id != 0) {
    char name[IF_NAMESIZE] = {};
    result += '%';
    result += ::if_indextoname(v6.sin6_scope_id, name) ? std::string(name) : std::to_string(v6.sin6_scope_id);
  }
  return result;
}

int PortOf(const sockaddr_storage& bytes) {
  if (bytes.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(bytes).sin_port);
  if (bytes.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(bytes).sin6_port);
  return 0;
}

// Lookups held for a test; see HoldNameLookupsForTesting.
struct LookupGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  unsigned long started = 0;   // tickets handed out, in the order of the lookups
  unsigned long released = 0;  // tickets below this go on while held
  std::atomic<int> onTheirWay{0};
};

LookupGate& Gate() {
  static auto* gate = new LookupGate;  // lookup threads may still wait on it at exit
  return *gate;
}

}  // namespace

void HoldNameLookupsForTesting(bool hold) {
  LookupGate& gate = Gate();
  {
    std::lock_guard<std::mutex> lock(gate.mutex);
    gate.held = hold;
    gate.released = gate.started;
  }
  gate.changed.notify_all();
}

void ReleaseNameLookupForTesting() {
  LookupGate& gate = Gate();
  {
    std::lock_guard<std::mutex> lock(gate.mutex);
    ++gate.released;
  }
  gate.changed.notify_all();
}

int NameLookupsOnTheirWayForTesting() {
  return Gate().onTheirWay.load();
}

// A lookup runs on a thread of its own, so that a slow name server never stops the window.
// The thread and the control share this; the thread tells the event loop through `wake` that
// the answer is there. A control that closed meanwhile has dropped its share and its watch on
// `wake`, so the answer goes nowhere and the last one out closes the descriptor.
struct TcpSocket::Lookup {
  std::mutex mutex;
  int wake = -1;
  bool done = false;
  int error = 0;
  std::vector<Address> addresses;

  ~Lookup() {
    if (wake >= 0) ::close(wake);
  }
};

// The addresses a connection attempt still has to try, and why the last one failed.
struct TcpSocket::Route {
  std::vector<Address> addresses;
  std::size_t next = 0;
  int lastError = ECONNREFUSED;
};

TcpSocket::TcpSocket() : alive_(std::make_shared<bool>(true)), context_(new QObject) {}

TcpSocket::~TcpSocket() {
  *alive_ = false;
  DropConnection();
  DropListener();
  // Events already queued for this socket may still be delivered to the context; they find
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
  ifaddrs* all = nullptr;
  std::string found = "127.0.0.1";
  if (::getifaddrs(&all) != 0) return found;
  for (const ifaddrs* a = all; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP)) continue;
    sockaddr_storage bytes{};
    std::memcpy(&bytes, a->ifa_addr, sizeof(sockaddr_in));
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(bytes);
    if ((ntohl(v4.sin_addr.s_addr) >> 24) == 127) continue;
    found = AddressText(bytes);
    break;
  }
  ::freeifaddrs(all);
  return found;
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
  state_ = sckConnecting;

  const unsigned generation = generation_;
  if (remotePort_ < 1 || remotePort_ > 65535 || localPort_ < 0 || localPort_ > 65535) {
    Post([this, generation] {
      if (generation == generation_)
        FinishConnection(Ending::kError, kSockAddressNotAvailable, SocketErrorText(kSockAddressNotAvailable));
    });
    return true;
  }
  if (connectTimeoutMs_ > 0) {
    auto alive = alive_;
    QTimer::singleShot(connectTimeoutMs_, context_, [this, alive, generation] {
      if (*alive) HandleConnectTimeout(generation);
    });
  }
  // A written-out address needs no lookup.
  route_ = std::make_unique<Route>();
  if (Resolve(remoteHost_, remotePort_, true, route_->addresses) == 0) {
    ConnectNext();
  } else {
    route_.reset();
    state_ = sckResolvingHost;
    StartLookup();
  }
  return true;
}

void TcpSocket::StartLookup() {
  auto lookup = std::make_shared<Lookup>();
  lookup->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (lookup->wake < 0) return FailLater(errno);
  const unsigned generation = generation_;
  auto alive = alive_;
  lookupNote_ = new QSocketNotifier(lookup->wake, QSocketNotifier::Read, context_);
  QObject::connect(lookupNote_, &QSocketNotifier::activated, context_, [this, alive, generation, lookup] {
    if (*alive) LookupDone(generation, *lookup);
  });
  unsigned long ticket;
  {
    std::lock_guard<std::mutex> lock(Gate().mutex);
    ticket = Gate().started++;
    ++Gate().onTheirWay;
  }
  try {
    std::thread([lookup, host = remoteHost_, port = remotePort_, ticket] {
      LookupGate& gate = Gate();
      {
        std::unique_lock<std::mutex> lock(gate.mutex);
        gate.changed.wait(lock, [&] { return !gate.held || ticket < gate.released; });
      }
      std::vector<Address> addresses;
      const int error = Resolve(host, port, false, addresses);
      std::lock_guard<std::mutex> lock(lookup->mutex);
      lookup->addresses = std::move(addresses);
      lookup->error = error;
      lookup->done = true;
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(lookup->wake, &one, sizeof one);
      --gate.onTheirWay;
    }).detach();
  } catch (const std::system_error&) {
    --Gate().onTheirWay;
    FailLater(EAGAIN);
  }
}

void TcpSocket::LookupDone(unsigned generation, Lookup& lookup) {
  if (generation != generation_ || state_ != sckResolvingHost) return;
  std::vector<Address> addresses;
  int error = 0;
  {
    std::lock_guard<std::mutex> lock(lookup.mutex);
    if (!lookup.done) return;
    addresses = std::move(lookup.addresses);
    error = lookup.error;
  }
  lookupNote_->setEnabled(false);
  DisposeOf(lookupNote_);  // its activation runs now
  lookupNote_ = nullptr;
  // Whatever the system's reason, a failed lookup is reported as a host not found.
  if (error != 0)
    return FinishConnection(Ending::kError, kSockHostNotFound, SocketErrorText(kSockHostNotFound));
  route_ = std::make_unique<Route>();
  route_->addresses = std::move(addresses);
  state_ = sckConnecting;
  ConnectNext();
}

void TcpSocket::ConnectNext() {
  Route& route = *route_;
  while (route.next < route.addresses.size()) {
    const Address& to = route.addresses[route.next++];
    const int fd = ::socket(to.Family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      route.lastError = errno;
      continue;
    }
    if (localPort_ != 0 || !bindIP_.empty()) {
      Address local;
      const int reuse = 1;
      ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
      if (!LocalAddress(bindIP_, to.Family(), localPort_, local)) {
        route.lastError = EADDRNOTAVAIL;
        ::close(fd);
        continue;
      }
      if (::bind(fd, local.Raw(), local.length) != 0) {
        route.lastError = errno;
        ::close(fd);
        continue;
      }
    }
    int result = ::connect(fd, to.Raw(), to.length);
    // Interrupted, the attempt goes on by itself as one in progress.
    if (result != 0 && errno == EINTR) errno = EINPROGRESS;
    if (result == 0 || errno == EINPROGRESS) {
      fd_ = fd;
      WatchDescriptor();
      // Connected or failed, the descriptor turns writable; the event loop tells which.
      writeNote_->setEnabled(true);
      return;
    }
    route.lastError = errno;
    ::close(fd);
  }
  // Every address failed: the last one's reason is the one reported, from the event loop.
  const int number = ConnectErrorNumber(route.lastError);
  const unsigned generation = generation_;
  Post([this, generation, number] {
    if (generation == generation_) FinishConnection(Ending::kError, number, SocketErrorText(number));
  });
}

void TcpSocket::ConnectReady(unsigned generation) {
  if (generation != generation_ || fd_ < 0 || state_ != sckConnecting) return;
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  if (error == 0) {
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) error = ECONNREFUSED;
  }
  if (error == 0) return HandleConnected(generation);
  // This address failed; the next one of the host may take the connection.
  ReleaseDescriptor(false);
  if (route_) {
    route_->lastError = error;
    ConnectNext();
  }
}

void TcpSocket::WatchDescriptor() {
  auto alive = alive_;
  const unsigned generation = generation_;
  readNote_ = new QSocketNotifier(fd_, QSocketNotifier::Read, context_);
  readNote_->setEnabled(false);
  QObject::connect(readNote_, &QSocketNotifier::activated, context_, [this, alive, generation] {
    if (*alive) ReadReady(generation);
  });
  writeNote_ = new QSocketNotifier(fd_, QSocketNotifier::Write, context_);
  writeNote_->setEnabled(false);
  QObject::connect(writeNote_, &QSocketNotifier::activated, context_, [this, alive, generation] {
    if (*alive) WriteReady(generation);
  });
}

bool TcpSocket::Listen() {
  if (state_ != sckClosed) return false;
  ++generation_;
  if (localPort_ < 0 || localPort_ > 65535) return false;
  // Every address means both families where the system has IPv6, as one socket.
  std::vector<int> families;
  if (bindIP_.empty()) {
    families = {AF_INET6, AF_INET};
  } else {
    families = {AF_UNSPEC};
  }
  int fd = -1;
  for (int family : families) {
    Address local;
    if (family == AF_UNSPEC) {
      if (!LocalAddress(bindIP_, AF_UNSPEC, localPort_, local)) return false;
    } else {
      LocalAddress("", family, localPort_, local);
    }
    fd = ::socket(local.Family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    const int on = 1;
    const int off = 0;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    if (::bind(fd, local.Raw(), local.length) == 0 && ::listen(fd, kListenBacklog) == 0) break;
    const int error = errno;
    ::close(fd);
    fd = -1;
    if (error == EADDRINUSE || error == EACCES) return false;  // the other family fares no better
  }
  if (fd < 0) return false;
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  localPort_ = PortOf(bound);
  listenFd_ = fd;
  state_ = sckListening;
  auto alive = alive_;
  const unsigned generation = generation_;
  listenNote_ = new QSocketNotifier(fd, QSocketNotifier::Read, context_);
  QObject::connect(listenNote_, &QSocketNotifier::activated, context_, [this, alive, generation] {
    if (*alive) HandleNewConnection(generation);
  });
  return true;
}

bool TcpSocket::Accept(long requestId) {
  if (state_ != sckClosed) return false;
  auto found = Pending().find(requestId);
  if (found == Pending().end()) return false;
  const int fd = found->second;
  Pending().erase(found);
  Adopt(fd);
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
  if (state_ != sckConnected || fd_ < 0) return false;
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

// MSG_NOSIGNAL: a peer that has gone makes the send fail, never raises SIGPIPE.
std::size_t TcpSocket::Flush(int& error) {
  std::size_t sent = 0;
  if (!outbox_.empty()) {
    const int failed = SendNow(fd_, std::string_view(outbox_.front(), outbox_.size()), sent);
    outbox_.drop(sent);
    if (failed != 0) error = failed;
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
  if (state_ != sckConnected || fd_ < 0) return false;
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
  inbox_.take(out, maxLen < 0 ? inbox_.size() : static_cast<size_t>(maxLen));
  if (!out.empty()) ++taken_;
  if (readPaused_ && inbox_.size() < kBacklogBytes) ResumeReading();
}

void TcpSocket::ResumeReading() {
  readPaused_ = false;
  if (readNote_) readNote_->setEnabled(true);
}

void TcpSocket::PeekData(std::string& out, long maxLen) {
  inbox_.peek(out, maxLen < 0 ? inbox_.size() : static_cast<size_t>(maxLen));
}

// Nothing is ever raised inside a call to the control: what happens inside one is raised from
// the event loop, unless this socket is gone by then.
void TcpSocket::Post(std::function<void()> fn) {
  auto alive = alive_;
  QMetaObject::invokeMethod(
      context_,
      [alive, fn = std::move(fn)] {
        if (*alive) fn();
      },
      Qt::QueuedConnection);
}

// Both ends of the connection as the system has them (for a connection it made, the peer's
// port is the one asked for).
void TcpSocket::ReadEnds() {
  sockaddr_storage local{}, peer{};
  socklen_t localLength = sizeof local, peerLength = sizeof peer;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &localLength);
  ::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &peerLength);
  localPort_ = PortOf(local);
  localIP_ = AddressText(local);
  remoteHostIP_ = AddressText(peer);
  remotePort_ = PortOf(peer);
}

void TcpSocket::Adopt(int fd) {
  ++generation_;
  fd_ = fd;
  state_ = sckConnected;
  ReadEnds();
  // The peer may have sent bytes, or even closed, while the request waited: the system holds
  // them, and the read notifier finds them on the next pass.
  WatchDescriptor();
  readNote_->setEnabled(true);
}

void TcpSocket::ReleaseReadRoom() {
  std::string().swap(readBuffer_);
  inbox_.release();
}

void TcpSocket::ReadReady(unsigned generation) {
  if (generation != generation_ || fd_ < 0 || state_ != sckConnected) return;
  if (readerTakes_ && inbox_.size() >= kBacklogBytes) {
    // The reader is busy with what it has; the rest waits in the system until it takes some.
    readPaused_ = true;
    readNote_->setEnabled(false);
    return;
  }
  if (readBuffer_.size() != kReadBytes) readBuffer_.assign(kReadBytes, '\0');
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
  if (generation != generation_ || fd_ < 0) return;
  if (state_ == sckConnecting) return ConnectReady(generation);
  if (state_ != sckConnected || failing_) return;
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
    if (generation != generation_) return;
    if (state_ == sckConnected) return EndOnFailure(error);
    const int number = ConnectErrorNumber(error);
    FinishConnection(Ending::kError, number, SocketErrorText(number));
  });
}

void TcpSocket::ReleaseDescriptor(bool sendRest) {
  if (fd_ < 0) return;
  ReleaseNotifiers({&readNote_, &writeNote_});
  readPaused_ = false;
  readerTakes_ = false;
  const bool rest = sendRest && !outbox_.empty() && !failing_;
  SendRestAndClose(fd_, rest ? std::string(outbox_.front(), outbox_.size()) : std::string(), kLingerMs);
  fd_ = -1;
  outbox_.clear();
  failing_ = false;
}

void TcpSocket::DropConnection() {
  // A lookup still on its way is forgotten: its answer finds nobody listening.
  if (lookupNote_) {
    lookupNote_->setEnabled(false);
    DisposeOf(lookupNote_);
    lookupNote_ = nullptr;
  }
  route_.reset();
  // What the program sent before closing still goes out; the descriptor closes after.
  ReleaseDescriptor(state_ == sckConnected);
  failing_ = false;
}

void TcpSocket::DropListener() {
  if (listenFd_ < 0) return;
  listenNote_->setEnabled(false);
  DisposeOf(listenNote_);  // it may be the one whose activation runs now
  listenNote_ = nullptr;
  ::close(listenFd_);
  listenFd_ = -1;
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
  state_ = ending == Ending::kClose ? sckClosing : sckError;
  ending_ = ending;
  endNumber_ = number;
  endDescription_ = description;
  unsent_ = 0;
  // Nothing more is read from the connection or sent to it, and no lookup goes on.
  DropConnection();
  Deliver();
}

void TcpSocket::HandleConnected(unsigned generation) {
  if (generation != generation_ || fd_ < 0 || state_ != sckConnecting) return;
  route_.reset();
  state_ = sckConnected;
  ReadEnds();
  writeNote_->setEnabled(false);
  readNote_->setEnabled(true);
  if (auto handler = onConnect) handler();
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
  // A handler may close this listener, or destroy the control.
  const auto listening = [this, alive, generation] {
    return *alive && generation == generation_ && listenFd_ >= 0;
  };
  AcceptWaiting(
      listenFd_, listenNote_, kAcceptsPerPass,
      [this](int fd) {
        const long requestId = NextRequestId();
        Pending()[requestId] = fd;
        if (auto handler = onConnectionRequest) handler(requestId);
        auto left = Pending().find(requestId);
        if (left != Pending().end()) {
          ::close(left->second);
          Pending().erase(left);
        }
      },
      listening);
}

void TcpSocket::HandleConnectTimeout(unsigned generation) {
  if (generation != generation_) return;
  if (state_ != sckResolvingHost && state_ != sckHostResolved && state_ != sckConnecting) return;
  FinishConnection(Ending::kError, kSockTimedOut, SocketErrorText(kSockTimedOut));
}

}  // namespace quilm
