#include "loopback/service.h"

#include <sys/socket.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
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

namespace {

constexpr size_t kMaxRoomName = 64;
constexpr size_t kClosedKept = 256;         // closed connections whose records stay readable
constexpr size_t kPacketsRecorded = 10000;  // per connection, so a flood cannot eat the memory
constexpr std::string_view kDefaultRoomAttributes = ".rmspace=0&.vc=0";

std::string Hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

bool HasControlBytes(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::string RandomToken() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string token;
  for (int i = 0; i < 24; ++i) {
    token += kAlphabet[QRandomGenerator::system()->bounded(static_cast<int>(sizeof kAlphabet - 1))];
  }
  return token;
}

std::string Peer(const QTcpSocket& s) {
  return s.peerAddress().toString().toStdString() + ":" + std::to_string(s.peerPort());
}

}  // namespace

struct LoopbackService::Connection {
  ConnectionId id = 0;
  bool event = false;
  QTcpSocket* socket = nullptr;  // null once closed
  std::unique_ptr<QTimer> incompleteTimer, pumpTimer, firstRead;
  PacketReader reader;
  std::string helloBuffer;  // event connections, until their hello has arrived
  std::vector<Packet> received;
  // Chat session.
  std::string chatId;     // as the tables spell it; empty until logged in
  std::string accountId;  // the account behind it
  char attribute = '0';
  std::string room;
  uint64_t joinedAt = 0;
  std::vector<std::string> invitedTo;
  std::string eventId;
  // Output: pieces waiting for their time, and the split points still ahead.
  struct Chunk {
    std::string bytes;
    qint64 notBefore;
  };
  std::deque<Chunk> out;
  uint64_t queued = 0, written = 0;
  int delayMs = 0;
  std::vector<uint64_t> splits;  // absolute output positions, ascending
  bool gapPending = false;
  // The session has ended; the connection closes once its last words are written.
  bool closing = false;
  std::string closeWhy;

  ~Connection() {
    if (socket) socket->deleteLater();
  }
};

struct LoopbackService::WebClient {
  std::string buffer;
  std::unique_ptr<QTimer> timer;
  bool answered = false;
};

namespace {
QElapsedTimer& Clock() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock;
}
}  // namespace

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

LoopbackService::~LoopbackService() {
  Stop();
}

bool LoopbackService::Start(std::string* error) {
  Stop();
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
  LoadProfiles();
  QObject::connect(chatServer_.get(), &QTcpServer::newConnection, [this] { OnChatConnection(); });
  QObject::connect(eventServer_.get(), &QTcpServer::newConnection, [this] { OnEventConnection(); });
  QObject::connect(webServer_.get(), &QTcpServer::newConnection, [this] { OnWebConnection(); });
  Log("listening on 127.0.0.1: chat " + std::to_string(ChatPort()) + ", event " +
      std::to_string(EventPort()) + ", web " + std::to_string(WebPort()));
  return true;
}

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
  if (chatServer_ && chatServer_->isListening()) Log("stopped");
  chatServer_.reset();
  eventServer_.reset();
  webServer_.reset();
}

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

LoopbackService::Connection* LoopbackService::Find(ConnectionId id) const {
  const auto it = connections_.find(id);
  return it == connections_.end() ? nullptr : it->second.get();
}

std::string LoopbackService::Label(const Connection& c) const {
  std::string label = (c.event ? "event #" : "chat #") + std::to_string(c.id);
  if (!c.chatId.empty()) label += " (" + c.chatId + ")";
  return label;
}

// --- Connections -------------------------------------------------------------------------

void LoopbackService::OnChatConnection() {
  while (QTcpSocket* s = chatServer_->nextPendingConnection()) Accept(s, false);
}

void LoopbackService::OnEventConnection() {
  while (QTcpSocket* s = eventServer_->nextPendingConnection()) Accept(s, true);
}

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
  QObject::connect(
      socket, &QTcpSocket::errorOccurred, context_.get(),
      [this, id, socket](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError) return;
        const Connection* c = Find(id);
        if (c && c->socket == socket) Drop(id, "socket error: " + socket->errorString().toStdString());
      },
      Qt::QueuedConnection);
  if (onConnected) onConnected(id);
  // Bytes that came with the connection are read on the next pass of the event loop, after
  // the test had its chance to set up the script.
  Connection* added = Find(id);
  if (added && added->socket) added->firstRead->start(0);
}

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
  if (!c->chatId.empty() && !c->closing) {
    LeaveRoom(*c);
    TellBuddies(*c, false);
  }
}

void LoopbackService::CloseAfterOutput(Connection& c, const std::string& why) {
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

void LoopbackService::OnReadable(ConnectionId id) {
  Connection* c = Find(id);
  if (!c || !c->socket) return;
  const QByteArray data = c->socket->readAll();
  if (c->closing) return;
  if (data.isEmpty() && c->reader.Pending() == 0 && c->helloBuffer.empty()) return;
  std::string_view bytes(data.constData(), static_cast<size_t>(data.size()));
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
    bytes = {};
    c->reader.Feed(std::string_view(c->helloBuffer).substr(used));
    c->helloBuffer.clear();
  }
  c->reader.Feed(bytes);
  Packet p;
  for (;;) {
    c = Find(id);
    if (!c || !c->socket || c->closing) return;  // a handler closed it
    const PacketReader::Result r = c->reader.Next(p);
    if (r == PacketReader::Result::kError) {
      Drop(id, "bad input: " + c->reader.Error());
      return;
    }
    if (r == PacketReader::Result::kNeedMore) break;
    if (c->received.size() < kPacketsRecorded) c->received.push_back(p);
    Handle(*c, p);
  }
  if (c->reader.Pending()) {
    c->incompleteTimer->start(options_.incompleteTimeoutMs);
  } else {
    c->incompleteTimer->stop();
  }
}

// --- Output ------------------------------------------------------------------------------

void LoopbackService::Send(Connection& c, std::string bytes, bool isPacket) {
  if (!c.socket || bytes.empty()) return;
  if (isPacket && bytes.size() >= kHeaderSize) {
    const unsigned status = static_cast<uint8_t>(bytes[12]) * 256u + static_cast<uint8_t>(bytes[13]);
    Log(Label(c) + " -> 0x" + Hex2(static_cast<uint8_t>(bytes[11])) +
        (status ? " status " + Hex4(status) : "") + ": " +
        Printable(std::string_view(bytes).substr(kHeaderSize)));
  } else {
    Log(Label(c) + " -> " + std::to_string(bytes.size()) + " bytes injected");
  }
  c.queued += bytes.size();
  c.out.push_back({std::move(bytes), Clock().elapsed() + c.delayMs});
  if (!c.pumpTimer->isActive() && !c.gapPending) Pump(c.id);
}

void LoopbackService::Pump(ConnectionId id) {
  Connection* c = Find(id);
  if (!c || !c->socket) return;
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
  if (c->closing) Drop(id, c->closeWhy);
}

bool LoopbackService::Inject(ConnectionId id, std::string_view bytes) {
  Connection* c = Find(id);
  if (!c || !c->socket) return false;
  const bool isPacket =
      bytes.size() >= kHeaderSize && bytes.substr(0, 4) == "YCHT" &&
      bytes.size() == kHeaderSize + static_cast<uint8_t>(bytes[14]) * 256u + static_cast<uint8_t>(bytes[15]);
  Send(*c, std::string(bytes), isPacket);
  return true;
}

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
  if (Connection* c = Find(id)) c->delayMs = std::max(0, ms);
}

// --- Script queries ----------------------------------------------------------------------

std::vector<ConnectionId> LoopbackService::Connections() const {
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
    if (c->socket && !c->closing && !c->event && !c->chatId.empty() && EqualsCI(c->chatId, chatId)) return id;
  }
  return 0;
}

std::string LoopbackService::ChatIdOf(ConnectionId id) const {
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
  std::vector<Connection*> members;
  if (room.empty()) return members;
  for (const auto& [id, c] : connections_) {
    if (c->socket && !c->closing && !c->event && EqualsCI(c->room, room)) members.push_back(c.get());
  }
  std::sort(members.begin(), members.end(),
            [](const Connection* a, const Connection* b) { return a->joinedAt < b->joinedAt; });
  return members;
}

void LoopbackService::Fail(Connection& c, uint8_t service, uint16_t status) {
  Send(c, ErrorReply(service, status));
}

void LoopbackService::Handle(Connection& c, const Packet& p) {
  const std::string head = Label(c) + " <- 0x" + Hex2(p.service) + ": ";
  if (c.event) {
    Log(head + Printable(p.body) + " (ignored on the event port)");
    return;
  }
  if (p.service == kSvcLogin) {
    // The cookie is a secret: the log shows the ID only.
    const size_t sep = p.body.find('\x01');
    Log(head + (sep == std::string::npos ? std::string("log-in without a cookie")
                                         : "log-in as " + Printable(WireDecode(p.body.substr(0, sep)))));
  } else {
    Log(head + Printable(p.body));
  }
  if (p.service == kSvcLogin) return HandleLogin(c, p);
  if (p.service == kSvcPing) return;
  if (c.chatId.empty()) return Fail(c, p.service, kStatusRefused);
  switch (p.service) {
    case kSvcJoin:
      return HandleJoin(c, p.body, kSvcJoin);
    case kSvcTalk:
    case kSvcEmotion:
    case kSvcEmote:
      return HandleLine(c, p);
    case kSvcPM:
      return HandlePM(c, p);
    case kSvcAway:
      return HandleAway(c, p);
    case kSvcCommand:
      return HandleCommand(c, p);
    case kSvcGraffiti:
      return HandleGraffiti(c, p);
    default:
      Log(Label(c) + ": unknown service 0x" + Hex2(p.service) + " ignored");
  }
}

void LoopbackService::HandleLogin(Connection& c, const Packet& p) {
  if (!c.chatId.empty()) return Fail(c, kSvcLogin, kStatusRefused);
  const size_t sep = p.body.find('\x01');
  if (sep == std::string::npos) return Fail(c, kSvcLogin, kStatusBadFormat);
  const std::string id = WireDecode(p.body.substr(0, sep));
  std::string spelling;
  const Account* account = directory_.FindAccount(id, &spelling);
  if (!account || directory_.CookieOwner(p.body.substr(sep + 1)) != account) {
    Log(Label(c) + ": log-in refused for " + Printable(id));
    Send(c, LoginRefused("Log-in refused: the ID or the log-in cookie is not valid. Please log in again."));
    return;
  }
  // One session per chat ID: a new log-in ends the older one.
  if (const ConnectionId older = FindClient(spelling)) {
    if (Connection* o = Find(older)) {
      Send(*o, Notice(kSvcNotice02, "You have logged in from another place."));
      CloseAfterOutput(*o, "the same ID logged in again");
    }
  }
  c.chatId = spelling;
  c.accountId = account->id;
  c.attribute = account->attribute;
  Log(Label(c) + ": logged in");
  Send(c, LoginReply(WireEncode(spelling), WireEncode(options_.badWords), WireEncode(options_.emotionVerbs)));
  TellBuddies(c, true);
}

void LoopbackService::TellBuddies(const Connection& c, bool online, bool toSelf) {
  const Account* mine = directory_.FindAccount(c.accountId);
  std::vector<std::pair<std::string, char>> mineOnline;
  for (const auto& [id, other] : connections_) {
    if (!other->socket || other->closing || other->event || other->chatId.empty() || other.get() == &c)
      continue;
    // The other user hears about this one when this one is on his buddy list.
    if (const Account* theirs = directory_.FindAccount(other->accountId)) {
      for (const std::string& buddy : theirs->buddies) {
        if (EqualsCI(buddy, c.chatId)) {
          Send(*other, BuddyStatus(online, {{WireEncode(c.chatId), '2'}}));
          break;
        }
      }
    }
    if (online && toSelf && mine) {
      for (const std::string& buddy : mine->buddies) {
        if (EqualsCI(buddy, other->chatId)) mineOnline.emplace_back(WireEncode(other->chatId), '2');
      }
    }
  }
  if (online && !mineOnline.empty()) {
    Connection* self = Find(c.id);
    if (self) Send(*self, BuddyStatus(true, mineOnline));
  }
}

void LoopbackService::TellAddedBuddy(const std::string& owner, const std::string& buddy) {
  const ConnectionId to = FindClient(owner);
  const ConnectionId there = FindClient(buddy);
  Connection* c = to ? Find(to) : nullptr;
  const Connection* b = there ? Find(there) : nullptr;
  if (c && b) Send(*c, BuddyStatus(true, {{WireEncode(b->chatId), '2'}}));
}

void LoopbackService::HandleJoin(Connection& c, const std::string& wireRoom, uint8_t service) {
  const std::string name = Trim(WireDecode(wireRoom));
  if (name.empty() || HasControlBytes(name)) return Fail(c, service, kStatusBadRoom);
  if (name.size() > kMaxRoomName) return Fail(c, service, kStatusRoomNameTooLong);
  if (!directory_.FindRoom(name)) {
    if (!options_.createRooms) return Fail(c, service, kStatusNoSuchRoom);
    Room made;
    made.name = name;
    made.topic = "A room made on the loopback chat service.";
    directory_.AddRoom(std::move(made));
    Log("room " + name + " made");
  }
  const Room room = *directory_.FindRoom(name);
  RoomFields fields{WireEncode(room.name), WireEncode(room.topic),
                    room.attributes.empty() ? std::string(kDefaultRoomAttributes) : room.attributes,
                    room.eventId, room.webcam};
  auto items = [&](const std::vector<Connection*>& members) {
    std::vector<std::string> list;
    for (const Connection* m : members) list.push_back(UserItem(WireEncode(m->chatId), {&m->attribute, 1}));
    return list;
  };
  if (EqualsCI(c.room, room.name)) {
    Send(c, AlreadyInReply(WireEncode(c.chatId), fields, items(Members(room.name))));
    return;
  }
  // A private room lets in those invited to it and the account that made it.
  if (room.isPrivate && !EqualsCI(roomPages_.OwnerOf(room.name), c.accountId) &&
      std::none_of(c.invitedTo.begin(), c.invitedTo.end(),
                   [&](const std::string& r) { return EqualsCI(r, room.name); })) {
    return Fail(c, service, kStatusRoomPrivate);
  }
  std::vector<Connection*> members = Members(room.name);
  if (room.capacity > 0 && static_cast<int>(members.size()) >= room.capacity) {
    return Fail(c, service, kStatusRoomFull);
  }
  LeaveRoom(c);
  c.room = room.name;
  c.joinedAt = ++joinSequence_;
  members.push_back(&c);
  Send(c, JoinReply(fields, items(members)));
  const std::string item = UserItem(WireEncode(c.chatId), {&c.attribute, 1});
  for (Connection* m : members) {
    if (m != &c) Send(*m, EnterNotice(fields, item));
  }
  TellBuddies(c, true, false);
}

void LoopbackService::LeaveRoom(Connection& c) {
  if (c.room.empty()) return;
  const std::string room = c.room;
  c.room.clear();
  for (Connection* m : Members(room)) Send(*m, LeaveNotice(WireEncode(room), WireEncode(c.chatId)));
}

void LoopbackService::HandleLine(Connection& c, const Packet& p) {
  const size_t sep = p.body.find('\x01');
  if (sep == std::string::npos) return Fail(c, p.service, kStatusBadFormat);
  if (c.room.empty() || !EqualsCI(WireDecode(p.body.substr(0, sep)), c.room)) {
    return Fail(c, p.service, kStatusNotInRoom);
  }
  // The line goes back to its sender too: the client shows its own lines as the service echoes them.
  const std::string packet =
      TalkLine(p.service, WireEncode(c.room), WireEncode(c.chatId), std::string_view(p.body).substr(sep + 1));
  for (Connection* m : Members(c.room)) Send(*m, packet);
}

void LoopbackService::HandlePM(Connection& c, const Packet& p) {
  const std::vector<std::string> parts = Fields(p.body, kListSep);
  if (parts.size() < 3) return Fail(c, kSvcPM, kStatusBadFormat);
  // The sender is the session's own ID, whatever the packet claims.
  if (!EqualsCI(WireDecode(parts[0]), c.chatId)) {
    Log(Label(c) + ": private message claims another sender; sent as " + c.chatId);
  }
  const ConnectionId to = FindClient(Trim(WireDecode(parts[1])));
  Connection* target = to ? Find(to) : nullptr;
  if (!target) return Fail(c, kSvcPM, kStatusNotOnline);
  const size_t textStart = parts[0].size() + parts[1].size() + 2;
  Send(*target, PrivateMessage(WireEncode(c.chatId), WireEncode(target->chatId),
                               std::string_view(p.body).substr(textStart)));
}

void LoopbackService::HandleAway(Connection& c, const Packet& p) {
  const std::vector<std::string> f = Fields(p.body);
  const bool codeOk = f.size() >= 2 && !f[1].empty() && f[1].size() <= 3 &&
                      std::all_of(f[1].begin(), f[1].end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  if (!codeOk) return Fail(c, kSvcAway, kStatusBadFormat);
  const size_t messageStart = f[0].size() + f[1].size() + 2 * kWireSep.size();
  const std::string message = messageStart <= p.body.size() ? p.body.substr(messageStart) : std::string();
  const std::string packet = AwayNotice(WireEncode(c.chatId), WireEncode(c.room), f[1], message);
  for (Connection* m : Members(c.room)) Send(*m, packet);
}

void LoopbackService::HandleCommand(Connection& c, const Packet& p) {
  const std::string text = WireDecode(p.body);
  const size_t space = text.find(' ');
  const std::string word = LCase(text.substr(0, space));
  const std::string arg = space == std::string::npos ? std::string() : Trim(text.substr(space + 1));
  if (word == "join") return HandleJoin(c, WireEncode(arg), kSvcCommand);
  if (Left(word, 3) == "log") return Logout(c);
  if (word == "goto") {
    const ConnectionId to = FindClient(arg);
    const Connection* target = to ? Find(to) : nullptr;
    if (!target) return Fail(c, kSvcCommand, kStatusNotOnline);
    if (target->room.empty()) return Fail(c, kSvcCommand, kStatusRefused);
    return HandleJoin(c, WireEncode(target->room), kSvcCommand);
  }
  if (word == "invite") {
    const ConnectionId to = FindClient(arg);
    Connection* target = to ? Find(to) : nullptr;
    if (!target) return Fail(c, kSvcInvite, kStatusNotOnline);
    if (c.room.empty()) return Fail(c, kSvcCommand, kStatusYouAreNotInRoom);
    target->invitedTo.push_back(c.room);
    const std::string message = c.chatId + " invites you to join " + c.room + ". Go there now?";
    Send(*target, InviteNotice(WireEncode(message), WireEncode(c.room), WireEncode(c.chatId)));
    return;
  }
  if (word == "ask") {
    const Room* room = c.room.empty() ? nullptr : directory_.FindRoom(c.room);
    if (!room || room->eventId.empty()) return Fail(c, kSvcCommand, kStatusRefused);
    const std::string packet = EventQA("1", WireEncode(c.chatId), WireEncode(arg));
    for (auto& [id, e] : connections_) {
      if (e->socket && e->event && e->eventId == room->eventId) Send(*e, packet);
    }
    return;
  }
  Log(Label(c) + ": command \"" + Printable(word) + "\" not known here; ignored");
}

void LoopbackService::Logout(Connection& c) {
  Log(Label(c) + ": logged out");
  Drop(c.id, "log-out");
}

void LoopbackService::HandleGraffiti(Connection& c, const Packet& p) {
  if (p.body.find(kWireSep) == std::string::npos) return Fail(c, kSvcGraffiti, kStatusBadFormat);
  if (c.room.empty()) return Fail(c, kSvcGraffiti, kStatusNotInRoom);
  const std::string packet = Graffiti(WireEncode(c.room), WireEncode(c.chatId), p.body);
  for (Connection* m : Members(c.room)) Send(*m, packet);
}

// --- The web side ------------------------------------------------------------------------

void LoopbackService::OnWebConnection() {
  while (QTcpSocket* socket = webServer_->nextPendingConnection()) {
    socket->setParent(nullptr);
    auto w = std::make_unique<WebClient>();
    w->timer = std::make_unique<QTimer>();
    w->timer->setSingleShot(true);
    QObject::connect(w->timer.get(), &QTimer::timeout, [this, socket] {
      Log("web: request from " + Peer(*socket) + " unfinished; closed");
      socket->abort();
    });
    w->timer->start(options_.incompleteTimeoutMs);
    webClients_[socket] = std::move(w);
    QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { OnWebReadable(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
      const auto it = webClients_.find(socket);
      if (it == webClients_.end()) return;
      // The timer may be the caller (an unfinished request aborted): it goes later.
      it->second->timer.release()->deleteLater();
      webClients_.erase(it);
      std::erase(held_, socket);
      socket->disconnect();
      socket->deleteLater();
    });
  }
}

void LoopbackService::OnWebReadable(QTcpSocket* socket) {
  const auto it = webClients_.find(socket);
  if (it == webClients_.end()) return;
  WebClient& w = *it->second;
  const QByteArray data = socket->readAll();
  if (w.answered) return;
  w.buffer.append(data.constData(), static_cast<size_t>(data.size()));
  HttpRequest request;
  const HttpParse parsed = ParseHttpRequest(w.buffer, request);
  if (parsed == HttpParse::kNeedMore) return;
  w.answered = true;
  w.timer->stop();
  std::string reply;
  if (parsed == HttpParse::kBad) {
    Log("web: bad request from " + Peer(*socket));
    reply = HttpReply(400, "Bad Request", {}, "Bad request.\r\n");
  } else if (!options_.webHosts.empty() &&
             std::none_of(options_.webHosts.begin(), options_.webHosts.end(), [&](const std::string& h) {
               return EqualsCI(h.substr(0, h.find(':')), request.host);
             })) {
    Log("web: " + request.method + " " + Printable(request.host) + request.path + ": host not served");
    reply = HttpReply(502, "Bad Gateway", {}, "This proxy does not reach that host.\r\n");
  } else if (request.path == VersionFilePath(options_.versionFolder)) {
    Log("web: " + request.method + " " + Printable(request.host) + request.path +
        (options_.versionFile ? ": version file" : ": no version file"));
    reply = options_.versionFile ? HttpReply(200, "OK", {}, *options_.versionFile)
                                 : HttpReply(404, "Not Found", {}, "Not found.\r\n");
  } else if (auto page = roomPages_.Answer(request, directory_, {[this](const std::string& room) {
                                             return static_cast<int>(Members(room).size());
                                           }})) {
    Log("web: " + Printable(page->logLine));
    reply = page->reply;
  } else {
    const auto online = [this](std::string_view id) { return FindClient(id) != 0; };
    const std::optional<WebAnswer> people =
        AnswerPeopleRequest(request, profiles_, directory_, online, ProfileHost());
    const WebAnswer answer = people ? *people : AnswerAccountRequest(request, directory_, RandomToken);
    Log("web: " + Printable(answer.logLine));
    reply = answer.reply;
    const AddedBuddy added = BuddyAdded(request, answer, directory_);
    if (!added.buddy.empty()) TellAddedBuddy(added.owner, added.buddy);
  }
  if (webRequests_.size() < 1000) webRequests_.push_back(w.buffer);
  const auto hold = std::find(holdPaths_.begin(), holdPaths_.end(), request.path);
  if (parsed == HttpParse::kOk && hold != holdPaths_.end()) {
    holdPaths_.erase(hold);
    socket->write(reply.data(), static_cast<qint64>(reply.size()));
    held_.push_back(socket);
    Log("web: reply to " + Printable(request.path) + " held open");
    return;
  }
  WriteWebReply(socket, parsed == HttpParse::kOk ? request.path : std::string(), reply);
}

std::string LoopbackService::ProfileHost() const {
  return options_.profileHost.empty() ? "127.0.0.1:" + std::to_string(WebPort()) : options_.profileHost;
}

void LoopbackService::LoadProfiles() {
  const std::string path =
      options_.peopleFile.empty()
          ? (QCoreApplication::applicationDirPath() + "/loopback-people.txt").toStdString()
          : options_.peopleFile;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    Log("no member profiles (" + path + " cannot be read)");
    profiles_.clear();
    return;
  }
  const QByteArray data = file.readAll();
  profiles_ = ParseProfiles(std::string_view(data.constData(), static_cast<size_t>(data.size())));
  Log(std::to_string(profiles_.size()) + " member profiles");
}

void LoopbackService::ResetHeldWebReplies() {
  // The abort raises the disconnect handler, which takes the socket off the list.
  const std::vector<QTcpSocket*> held = held_;
  held_.clear();
  for (QTcpSocket* socket : held) {
    if (webClients_.find(socket) == webClients_.end()) continue;
    socket->flush();
    // Linger off: the close sends a reset instead of the orderly end.
    const linger abortive{1, 0};
    ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                 sizeof abortive);
    socket->abort();
  }
}

}  // namespace quilm::loopback
