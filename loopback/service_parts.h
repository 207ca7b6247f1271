#pragma once
// What the loopback service's source files share inside the service: a connection's and a web
// client's records and a few small helpers. Not for use outside loopback/.
#include <QElapsedTimer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "loopback/service.h"

namespace quilm::loopback {
namespace service_parts {

constexpr size_t kClosedKept = 256;         // closed connections whose records stay readable
constexpr size_t kPacketsRecorded = 10000;  // per connection, so a flood cannot eat the memory
constexpr std::string_view kDefaultRoomAttributes = ".rmspace=0&.vc=0";
// How long after a buddy list reply the chat side reports the buddies on line again: the client
// has read the reply by then, whichever of its two connections it serves first.
constexpr int kBuddyRecountMs = 500;

inline std::string Hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

inline std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

inline std::string RandomToken() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string token;
  for (int i = 0; i < 24; ++i) {
    token += kAlphabet[QRandomGenerator::system()->bounded(static_cast<int>(sizeof kAlphabet - 1))];
  }
  return token;
}

inline std::string Peer(const QTcpSocket& s) {
  return s.peerAddress().toString().toStdString() + ":" + std::to_string(s.peerPort());
}

inline QElapsedTimer& Clock() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock;
}

}  // namespace service_parts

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

}  // namespace quilm::loopback
