/*
 * Runs the chat and event-room TCP sides of the loopback service on Qt's event loop. It accepts
 * connections, reads framed packets into Handle, and queues output that a per-connection pump
 * writes out according to the delays and split points a script sets. Connections live in a map
 * keyed by rising ID. A closed connection keeps its record with a null socket, so scripts can
 * still read what it sent, but only a bounded number of closed records are kept. Drop nulls the
 * socket before anything else, and socket close and error signals are queued to a later event-loop
 * pass. Start comes before use; Stop tears everything down and also runs from the destructor.
 */
#include "loopback/service.h"
#include "loopback/service_parts.h"

#include <sys/socket.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <deque>

#include "core/strings.h"
#include "loopback/packets.h"
#include "loopback/web.h"

namespace quilm::loopback {

using namespace service_parts;

// roomPages_ is built from options_.clubHost, which is already moved in because options_ is
// declared before roomPages_. A room directory file that is missing or unreadable is skipped
// without a log line.
LoopbackService::LoopbackService(ServiceOptions options)
    : options_(std::move(options)), roomPages_(options_.clubHost), context_(std::make_unique<QObject>()) {
  const QString file = options_.roomDirectoryFile.empty()
                           ? QCoreApplication::applicationDirPath() + "/room_catalogue.txt"
                           : QString::fromStdString(options_.roomDirectoryFile);
  QFile data(file);
  if (data.open(QIODevice::ReadOnly)) {
    const QByteArray text = data.readAll();
    roomPages_.Load(ParseRoomDirectory(std::string_view(text.constData(), static_cast<size_t>(text.size()))),
                    directory_);
  }
}

// One byte more than a key is read, so a file that is too long arrives longer than a key instead
// of being cut to size. If the directory accepts the key, nothing else happens.
void LoopbackService::UseCookieKeyFile(const QString& path) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray key = file.read(Directory::kCookieKeyBytes + 1);
    if (directory_.SetCookieKey(std::string_view(key.constData(), static_cast<size_t>(key.size())))) return;
    Log("the cookie secret in " + path.toStdString() + " is damaged: a new one replaces it");
    file.close();
  }
  // A new secret, written through a temporary file that only the owner can read.
  const std::string key = Directory::NewCookieKey();
  directory_.SetCookieKey(key);
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile writes to a temporary file and commit replaces the target. If that fails, the new
  // key still applies for this run.
  QSaveFile out(path);
  if (out.open(QIODevice::WriteOnly)) {
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key.data(), static_cast<qint64>(key.size()));
    if (out.commit()) return;
  }
  Log("cannot keep the cookie secret in " + path.toStdString() + ": cookies end with this run");
}

LoopbackService::~LoopbackService() {
  Stop();
}

bool LoopbackService::Start(std::string* error) {
  // Stop first, so a second Start releases the old servers and connections before listening again.
  Stop();
  if (!options_.cookieKeyFile.empty()) UseCookieKeyFile(QString::fromStdString(options_.cookieKeyFile));
  chatServer_ = std::make_unique<QTcpServer>();
  eventServer_ = std::make_unique<QTcpServer>();
  webServer_ = std::make_unique<QTcpServer>();
  const struct {
    QTcpServer* server;
    uint16_t port;
    const char* name;
  } ports[] = {{chatServer_.get(), options_.chatPort, "chat"},
               {eventServer_.get(), options_.eventPort, "event"},
               {webServer_.get(), options_.webPort, "web"}};
  for (const auto& p : ports) {
    if (!p.server->listen(QHostAddress::LocalHost, p.port)) {
      const std::string why = std::string("cannot listen on the ") + p.name + " port " +
                              std::to_string(p.port) + ": " + p.server->errorString().toStdString();
      Log(why);
      if (error) *error = why;
      Stop();
      return false;
    }
  }
  // Profiles are loaded only after all three ports are held.
  LoadProfiles();
  QObject::connect(chatServer_.get(), &QTcpServer::newConnection, [this] { OnChatConnection(); });
  QObject::connect(eventServer_.get(), &QTcpServer::newConnection, [this] { OnEventConnection(); });
  QObject::connect(webServer_.get(), &QTcpServer::newConnection, [this] { OnWebConnection(); });
  // The actual ports are logged, so a port option of 0 shows the port that was chosen.
  Log("listening on 127.0.0.1: chat " + std::to_string(ChatPort()) + ", event " +
      std::to_string(EventPort()) + ", web " + std::to_string(WebPort()));
  return true;
}

// Signals are disconnected before abort, so the abort never reaches Drop. Clearing the map also
// discards the closed records and their received packets.
void LoopbackService::Stop() {
  for (auto& [id, c] : connections_) {
    if (c->socket) {
      c->socket->disconnect();
      c->socket->abort();
    }
  }
  connections_.clear();
  for (auto& [socket, w] : webClients_) {
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
  }
  webClients_.clear();
  held_.clear();
  // Only a chat server that was listening logs "stopped", so a Stop before any Start, or a
  // repeated Stop, stays silent.
  if (chatServer_ && chatServer_->isListening()) Log("stopped");
  chatServer_.reset();
  eventServer_.reset();
  webServer_.reset();
}

// These are 0 before Start and after Stop.
uint16_t LoopbackService::ChatPort() const {
  return chatServer_ ? chatServer_->serverPort() : 0;
}
uint16_t LoopbackService::EventPort() const {
  return eventServer_ ? eventServer_->serverPort() : 0;
}
uint16_t LoopbackService::WebPort() const {
  return webServer_ ? webServer_->serverPort() : 0;
}

std::string LoopbackService::IssueCookie(std::string_view id) {
  const Account* account = directory_.FindAccount(id);
  return account ? directory_.IssueCookie(*account, RandomToken(), RandomToken()) : std::string();
}

void LoopbackService::Log(const std::string& line) const {
  if (log_) log_(line);
}

// A closed connection is still found, with a null socket; an unknown ID gives nullptr.
LoopbackService::Connection* LoopbackService::Find(ConnectionId id) const {
  const auto it = connections_.find(id);
  return it == connections_.end() ? nullptr : it->second.get();
}

// For example, "chat #3 (bob)" for a chat connection logged in as bob, or "event #4" before a
// log-in.
std::string LoopbackService::Label(const Connection& c) const {
  std::string label = (c.event ? "event #" : "chat #") + std::to_string(c.id);
  if (!c.chatId.empty()) label += " (" + c.chatId + ")";
  return label;
}

// --- Connections -------------------------------------------------------------------------

void LoopbackService::OnChatConnection() {
  while (QTcpSocket* s = chatServer_->nextPendingConnection()) Accept(s, false);
}

// The loop takes every pending connection, not just one per signal.
void LoopbackService::OnEventConnection() {
  while (QTcpSocket* s = eventServer_->nextPendingConnection()) Accept(s, true);
}

// setParent(nullptr) detaches the socket from the server's object tree, so resetting the server
// does not delete it. The timer lambdas capture the ID rather than the record and look it up when
// they fire.
void LoopbackService::Accept(QTcpSocket* socket, bool event) {
  socket->setParent(nullptr);
  auto c = std::make_unique<Connection>();
  const ConnectionId id = nextId_++;
  c->id = id;
  c->event = event;
  c->socket = socket;
  c->incompleteTimer = std::make_unique<QTimer>();
  c->incompleteTimer->setSingleShot(true);
  QObject::connect(c->incompleteTimer.get(), &QTimer::timeout, [this, id] { OnIncompleteTimeout(id); });
  c->pumpTimer = std::make_unique<QTimer>();
  c->pumpTimer->setSingleShot(true);
  QObject::connect(c->pumpTimer.get(), &QTimer::timeout, [this, id] { Pump(id); });
  c->firstRead = std::make_unique<QTimer>();
  c->firstRead->setSingleShot(true);
  QObject::connect(c->firstRead.get(), &QTimer::timeout, [this, id] { OnReadable(id); });
  Log(Label(*c) + " connected from " + Peer(*socket));
  connections_[id] = std::move(c);

  // Keep the records of a bounded number of closed connections.
  size_t closed = 0;
  // Walking from the newest record, the first closed record beyond kClosedKept is erased. At most
  // one record is removed per accepted connection. std::next(it).base() is the forward iterator of
  // the same element.
  for (auto it = connections_.rbegin(); it != connections_.rend(); ++it) {
    if (!it->second->socket && ++closed > kClosedKept) {
      connections_.erase(std::next(it).base());
      break;
    }
  }

  QObject::connect(socket, &QTcpSocket::readyRead, [this, id] { OnReadable(id); });
  // A close or an error can be signalled from inside a write to this socket, while a send loop
  // walks some connection's output and the room's members. Dropping then would free what that
  // loop still holds and tell the room from inside the loop: the drop runs on its own pass of
  // the event loop instead (queued on the service's own object, so it never outlives it).
  QObject::connect(
      socket, &QTcpSocket::disconnected, context_.get(), [this, id] { Drop(id, "closed by the client"); },
      Qt::QueuedConnection);
  // A remote close is ignored here because the disconnected signal handles it. The c->socket ==
  // socket check makes a queued error for an already dropped socket do nothing, and the socket is
  // not touched after deleteLater.
  QObject::connect(
      socket, &QTcpSocket::errorOccurred, context_.get(),
      [this, id, socket](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError) return;
        const Connection* c = Find(id);
        if (c && c->socket == socket) Drop(id, "socket error: " + socket->errorString().toStdString());
      },
      Qt::QueuedConnection);
  // The hook may close the connection, which is why the record is looked up again below.
  if (onConnected) onConnected(id);
  // Bytes that came with the connection are read on the next pass of the event loop, after
  // the test had its chance to set up the script.
  Connection* added = Find(id);
  // A zero-length single-shot timer fires on the next event-loop pass.
  if (added && added->socket) added->firstRead->start(0);
}

// Running Drop again on the same ID does nothing, since the socket is already null. For an event
// connection, the unfinished count also includes hello bytes not yet parsed.
void LoopbackService::Drop(ConnectionId id, const std::string& why) {
  Connection* c = Find(id);
  if (!c || !c->socket) return;
  QTcpSocket* socket = c->socket;
  c->socket = nullptr;  // from here on nothing more is written or read
  const size_t pending = c->event ? c->helloBuffer.size() + c->reader.Pending() : c->reader.Pending();
  std::string line = Label(*c) + " closed: " + why;
  if (pending) line += " (" + std::to_string(pending) + " bytes of an unfinished packet dropped)";
  Log(line);
  c->incompleteTimer->stop();
  c->pumpTimer->stop();
  c->out.clear();
  socket->disconnect();
  socket->abort();
  socket->deleteLater();
  // A connection that is closing already left its room and told its buddies in CloseAfterOutput,
  // so they are not told twice.
  if (!c->chatId.empty() && !c->closing) {
    LeaveRoom(*c);
    TellBuddies(*c, false);
  }
}

void LoopbackService::CloseAfterOutput(Connection& c, const std::string& why) {
  // With nothing queued and no split gap waiting, the connection drops at once. Otherwise Pump
  // drops it after its last chunk, and OnReadable ignores input meanwhile.
  if (c.out.empty() && !c.gapPending) return Drop(c.id, why);
  // Gone from its room and from every search at once; the socket stays only to deliver.
  if (!c.chatId.empty()) {
    LeaveRoom(c);
    TellBuddies(c, false);
  }
  c.closing = true;
  c.closeWhy = why;
}

bool LoopbackService::CloseConnection(ConnectionId id) {
  if (!IsOpen(id)) return false;
  Drop(id, "closed by the script");
  return true;
}

void LoopbackService::OnIncompleteTimeout(ConnectionId id) {
  Drop(id, "a packet stayed unfinished for " + std::to_string(options_.incompleteTimeoutMs) + " ms");
}

// Data is read before the closing check, so input to a closing connection is drained and
// discarded.
void LoopbackService::OnReadable(ConnectionId id) {
  Connection* c = Find(id);
  if (!c || !c->socket) return;
  const QByteArray data = c->socket->readAll();
  if (c->closing) return;
  // The first-read timer can fire with no data; nothing happens then.
  if (data.isEmpty() && c->reader.Pending() == 0 && c->helloBuffer.empty()) return;
  std::string_view bytes(data.constData(), static_cast<size_t>(data.size()));
  // An event connection collects bytes until ParseEventHello returns an ID. `used` is the length
  // of the hello, and the bytes after it go to the packet reader.
  if (c->event && c->eventId.empty()) {
    c->helloBuffer.append(bytes);
    size_t used = 0;
    bool needMore = false;
    const auto eventId = ParseEventHello(c->helloBuffer, used, needMore);
    if (!eventId) {
      if (needMore) {
        c->incompleteTimer->start(options_.incompleteTimeoutMs);
      } else {
        Drop(id, "bad input: not an event-room hello");
      }
      return;
    }
    c->eventId = *eventId;
    Log(Label(*c) + " <- hello for event " + Printable(c->eventId));
    // These bytes are already in helloBuffer and are fed from there.
    bytes = {};
    c->reader.Feed(std::string_view(c->helloBuffer).substr(used));
    c->helloBuffer.clear();
  }
  c->reader.Feed(bytes);
  Packet p;
  for (;;) {
    // Handle may drop or close the connection, so the record is looked up again before each
    // packet.
    c = Find(id);
    if (!c || !c->socket || c->closing) return;  // a handler closed it
    const PacketReader::Result r = c->reader.Next(p);
    if (r == PacketReader::Result::kError) {
      Drop(id, "bad input: " + c->reader.Error());
      return;
    }
    if (r == PacketReader::Result::kNeedMore) break;
    // Only the first kPacketsRecorded packets are kept, but every packet is still handled.
    if (c->received.size() < kPacketsRecorded) c->received.push_back(p);
    Handle(*c, p);
  }
  // The timer restarts on every read that leaves a packet unfinished, so the timeout counts from
  // the latest arrival.
  if (c->reader.Pending()) {
    c->incompleteTimer->start(options_.incompleteTimeoutMs);
  } else {
    c->incompleteTimer->stop();
  }
}

// --- Output ------------------------------------------------------------------------------

void LoopbackService::Send(Connection& c, std::string bytes, bool isPacket) {
  // Empty bytes and closed connections are ignored.
  if (!c.socket || bytes.empty()) return;
  if (isPacket && bytes.size() >= kHeaderSize) {
    // Byte 11 is the service and bytes 12 and 13 form the status in big-endian order, so 0x00 0x01
    // gives 1. A zero status is not logged.
    const unsigned status = static_cast<uint8_t>(bytes[12]) * 256u + static_cast<uint8_t>(bytes[13]);
    Log(Label(c) + " -> 0x" + Hex2(static_cast<uint8_t>(bytes[11])) +
        (status ? " status " + Hex4(status) : "") + ": " +
        Printable(std::string_view(bytes).substr(kHeaderSize)));
  } else {
    Log(Label(c) + " -> " + std::to_string(bytes.size()) + " bytes injected");
  }
  // `queued` counts every byte ever queued; SplitWrites places its offsets from this count.
  c.queued += bytes.size();
  c.out.push_back({std::move(bytes), Clock().elapsed() + c.delayMs});
  // Writing starts at once only when no delay timer or split gap is pending, which keeps the
  // chunks in order.
  if (!c.pumpTimer->isActive() && !c.gapPending) Pump(c.id);
}

void LoopbackService::Pump(ConnectionId id) {
  Connection* c = Find(id);
  if (!c || !c->socket) return;
  // Entering Pump ends any split gap, since Pump is either the gap timer firing or a fresh send
  // with no gap pending.
  c->gapPending = false;
  while (!c->out.empty()) {
    Connection::Chunk& front = c->out.front();
    const qint64 now = Clock().elapsed();
    if (front.notBefore > now) {
      c->pumpTimer->start(static_cast<int>(front.notBefore - now));
      return;
    }
    while (!c->splits.empty() && c->splits.front() <= c->written) c->splits.erase(c->splits.begin());
    size_t take = front.bytes.size();
    bool cut = false;
    // For example, with 100 bytes written, a split at 105 and a 20-byte chunk, 5 bytes go now, 15
    // stay in front, and the gap timer resumes later.
    if (!c->splits.empty() && c->splits.front() < c->written + take) {
      take = static_cast<size_t>(c->splits.front() - c->written);
      cut = true;
    }
    c->socket->write(front.bytes.data(), static_cast<qint64>(take));
    c->socket->flush();
    // The write may have ended the connection; its output is gone with it.
    c = Find(id);
    if (!c || !c->socket) return;
    c->written += take;
    if (take == front.bytes.size()) {
      c->out.pop_front();
    } else {
      front.bytes.erase(0, take);
    }
    if (cut) {
      c->gapPending = true;
      c->pumpTimer->start(options_.splitGapMs);
      return;
    }
  }
  // A connection closing after its output drops once its queue is empty.
  if (c->closing) Drop(id, c->closeWhy);
}

bool LoopbackService::Inject(ConnectionId id, std::string_view bytes) {
  Connection* c = Find(id);
  if (!c || !c->socket) return false;
  // Bytes count as one whole packet only when they start with "YCHT" and their length is exactly
  // the header size plus the length in bytes 14 and 15. Anything else is logged as raw bytes.
  const bool isPacket =
      bytes.size() >= kHeaderSize && bytes.substr(0, 4) == "YCHT" &&
      bytes.size() == kHeaderSize + static_cast<uint8_t>(bytes[14]) * 256u + static_cast<uint8_t>(bytes[15]);
  Send(*c, std::string(bytes), isPacket);
  return true;
}

// Offsets count from the bytes queued so far, not from the bytes written. For example, with 40
// queued, {3, 10} gives split points at 43 and 50. Offsets of 0 are dropped, and the call replaces
// any earlier splits.
void LoopbackService::SplitWrites(ConnectionId id, std::vector<size_t> offsets) {
  Connection* c = Find(id);
  if (!c) return;
  std::sort(offsets.begin(), offsets.end());
  c->splits.clear();
  for (size_t o : offsets) {
    if (o > 0) c->splits.push_back(c->queued + o);
  }
}

void LoopbackService::DelayReplies(ConnectionId id, int ms) {
  // A negative delay counts as 0. The delay only applies to chunks queued afterwards, since each
  // chunk's notBefore is fixed in Send.
  if (Connection* c = Find(id)) c->delayMs = std::max(0, ms);
}

// --- Script queries ----------------------------------------------------------------------

std::vector<ConnectionId> LoopbackService::Connections() const {
  // The IDs come in ascending order, because the map is keyed by ID.
  std::vector<ConnectionId> ids;
  for (const auto& [id, c] : connections_) {
    if (c->socket) ids.push_back(id);
  }
  return ids;
}

bool LoopbackService::IsOpen(ConnectionId id) const {
  const Connection* c = Find(id);
  return c && c->socket;
}

bool LoopbackService::IsEventConnection(ConnectionId id) const {
  const Connection* c = Find(id);
  return c && c->event;
}

ConnectionId LoopbackService::FindClient(std::string_view chatId) const {
  for (const auto& [id, c] : connections_) {
    // The first match in ID order is returned. Event connections, connections not logged in and
    // connections that are closing never match.
    if (c->socket && !c->closing && !c->event && !c->chatId.empty() && EqualsCI(c->chatId, chatId)) return id;
  }
  return 0;
}

std::string LoopbackService::ChatIdOf(ConnectionId id) const {
  // Closed records still answer these queries; unknown IDs get empty results.
  const Connection* c = Find(id);
  return c ? c->chatId : std::string();
}

std::string LoopbackService::RoomOf(ConnectionId id) const {
  const Connection* c = Find(id);
  return c ? c->room : std::string();
}

std::string LoopbackService::EventIdOf(ConnectionId id) const {
  const Connection* c = Find(id);
  return c ? c->eventId : std::string();
}

std::vector<Packet> LoopbackService::Received(ConnectionId id) const {
  const Connection* c = Find(id);
  return c ? c->received : std::vector<Packet>();
}

// --- The chat service --------------------------------------------------------------------

std::vector<LoopbackService::Connection*> LoopbackService::Members(const std::string& room) const {
  // Closing and event connections are left out. Sorting by joinedAt puts the members in the order
  // they joined.
  std::vector<Connection*> members;
  if (room.empty()) return members;
  for (const auto& [id, c] : connections_) {
    if (c->socket && !c->closing && !c->event && EqualsCI(c->room, room)) members.push_back(c.get());
  }
  std::sort(members.begin(), members.end(),
            [](const Connection* a, const Connection* b) { return a->joinedAt < b->joinedAt; });
  return members;
}

}  // namespace quilm::loopback
