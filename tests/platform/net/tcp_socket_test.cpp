// The socket control against real peers on 127.0.0.1: plain Qt sockets on the other end, or a
// second control where the two sides of one control are tested together.
#include "platform/net/tcp_socket.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/counting_accept.h"
#include "tests/support/ports.h"
#include "tests/support/pump.h"

namespace quilm {
namespace {

using test::Accepts;
using test::CountAccepts;
using test::DescriptorsUsedUp;
using test::PumpRoundTrip;
using test::PumpTimerTicks;
using test::PumpUntil;

// A plain Qt listener on the loopback address that keeps every connection it gets.
class Peer {
 public:
  Peer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* peer = server_.nextPendingConnection()) {
        if (readLimit_ > 0) peer->setReadBufferSize(readLimit_);
        peers_.push_back(peer);
      }
    });
  }
  int Port() const { return server_.serverPort(); }
  size_t Count() const { return peers_.size(); }
  // Connections accepted from now on stop reading once this many bytes wait unread.
  void LimitReading(qint64 bytes) { readLimit_ = bytes; }
  QTcpSocket* Wait(size_t index = 0) {
    PumpUntil([&] { return peers_.size() > index; });
    return peers_.size() > index ? peers_[index] : nullptr;
  }
  static void Send(QTcpSocket* peer, const std::string& bytes) {
    peer->write(bytes.data(), static_cast<qint64>(bytes.size()));
    peer->flush();
  }

 private:
  QTcpServer server_;
  std::vector<QTcpSocket*> peers_;
  qint64 readLimit_ = 0;
};

// Writes every event of a socket into one list, and (unless told not to) reads what arrives.
struct Events {
  std::vector<std::string> list;
  std::string received;
  bool read = true;

  void Watch(TcpSocket& socket) {
    socket.onConnect = [this] { list.push_back("Connect"); };
    socket.onDataArrival = [this, &socket](long total) {
      list.push_back("Data " + std::to_string(total));
      if (!read) return;
      std::string bytes;
      socket.GetData(bytes);
      received += bytes;
    };
    socket.onClose = [this] { list.push_back("Close"); };
    socket.onError = [this](int number, std::string text) {
      list.push_back("Error " + std::to_string(number) + " " + text);
    };
    socket.onSendComplete = [this] { list.push_back("SendComplete"); };
  }
  bool Has(const std::string& event) const {
    for (const auto& e : list) {
      if (e == event) return true;
    }
    return false;
  }
};

using List = std::vector<std::string>;

// Connects `socket` to the peer and waits for its Connect event; the peer's end, or nullptr.
QTcpSocket* ConnectToPeer(Peer& peer, TcpSocket& socket, Events& events) {
  socket.Connect("127.0.0.1", peer.Port());
  QTcpSocket* other = peer.Wait();
  if (!other || !PumpUntil([&] { return events.Has("Connect"); })) return nullptr;
  return other;
}

TEST(TcpSocket, ConnectsAndRaisesConnectFromTheEventLoop) {
  Peer peer;
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    TcpSocket socket;
    Events events;
    events.Watch(socket);
    socket.setRemoteHost(host);
    socket.setRemotePort(peer.Port());
    ASSERT_TRUE(socket.Connect());
    EXPECT_TRUE(events.list.empty());
    EXPECT_TRUE(socket.State() == TcpSocket::sckResolvingHost || socket.State() == TcpSocket::sckConnecting);
    EXPECT_FALSE(socket.Connect()) << "only a closed socket connects";

    ASSERT_TRUE(PumpUntil([&] { return events.Has("Connect"); }));
    EXPECT_EQ(socket.State(), TcpSocket::sckConnected);
    EXPECT_EQ(socket.RemoteHost(), host);
    EXPECT_EQ(socket.RemoteHostIP(), "127.0.0.1");
    EXPECT_EQ(socket.LocalIP(), "127.0.0.1");
    EXPECT_GT(socket.LocalPort(), 0);
    socket.Close();
    EXPECT_EQ(socket.State(), TcpSocket::sckClosed);
  }
  QTcpSocket* first = peer.Wait(0);
  ASSERT_NE(first, nullptr);
}

TEST(TcpSocket, FailedConnectionsRaiseOneErrorAndNoClose) {
  const test::RefusingPort nobody;
  struct Case {
    int port;
    List expected;
  } cases[] = {
      {nobody.Port(), {"Error 10061 Connection refused"}},
      {0, {"Error 10049 Address not available"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    TcpSocket socket;
    Events events;
    events.Watch(socket);
    ASSERT_TRUE(socket.Connect("127.0.0.1", c.port));
    EXPECT_TRUE(events.list.empty()) << "no event inside Connect";
    ASSERT_TRUE(PumpUntil([&] { return !events.list.empty(); }));
    ASSERT_TRUE(PumpRoundTrip());  // no second event behind the first
    EXPECT_EQ(events.list, c.expected);
    EXPECT_EQ(socket.State(), TcpSocket::sckError);
    EXPECT_FALSE(socket.SendData("lost")) << "sending needs a connection";
    EXPECT_FALSE(socket.Connect()) << "an error state must be closed first";

    socket.Close();
    EXPECT_EQ(socket.State(), TcpSocket::sckClosed);
    ASSERT_TRUE(PumpRoundTrip());
    EXPECT_EQ(events.list, c.expected);
  }
}

TEST(TcpSocket, NameThatIsNotFoundRaisesHostNotFound) {
  // A name no resolver can hold (it has spaces): refused without asking the network.
  TcpSocket socket;
  Events events;
  events.Watch(socket);
  ASSERT_TRUE(socket.Connect("no such host", 80));
  EXPECT_EQ(socket.State(), TcpSocket::sckResolvingHost);
  EXPECT_TRUE(events.list.empty());
  ASSERT_TRUE(PumpUntil([&] { return !events.list.empty(); }));
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(events.list, (List{"Error 11001 Host not found"}));
  EXPECT_EQ(socket.State(), TcpSocket::sckError);
}

// A name is looked up away from the window, which runs on meanwhile. An answer that comes back
// after its control was closed and reused for another port, or destroyed, is dropped: only the
// lookup of the connection of now connects.
TEST(TcpSocket, LookupAnsweredAfterItsControlMovedOnIsDropped) {
  Peer stale, current;
  HoldNameLookupsForTesting(true);
  TcpSocket socket;
  Events events;
  events.Watch(socket);
  ASSERT_TRUE(socket.Connect("localhost", stale.Port()));
  EXPECT_EQ(socket.State(), TcpSocket::sckResolvingHost);
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(socket.State(), TcpSocket::sckResolvingHost);
  auto destroyed = std::make_unique<TcpSocket>();
  ASSERT_TRUE(destroyed->Connect("localhost", stale.Port()));
  socket.Close();
  destroyed.reset();
  ASSERT_TRUE(socket.Connect("localhost", current.Port()));

  // The two stale answers come back while the control still waits for its own.
  ReleaseNameLookupForTesting();
  ReleaseNameLookupForTesting();
  ASSERT_TRUE(PumpUntil([&] { return NameLookupsOnTheirWayForTesting() == 1; }));
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(socket.State(), TcpSocket::sckResolvingHost);
  EXPECT_TRUE(events.list.empty());

  HoldNameLookupsForTesting(false);
  ASSERT_TRUE(PumpUntil([&] { return events.Has("Connect"); }));
  EXPECT_NE(current.Wait(), nullptr);
  EXPECT_EQ(socket.RemotePort(), current.Port());
  // The stale port never saw a connection: the one to the current port proves the loop ran.
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(events.list, (List{"Connect"}));
  EXPECT_EQ(stale.Count(), 0u);
}

TEST(TcpSocket, ConnectionThatIsNeverAnsweredTimesOut) {
  // A listener whose queue is full drops further handshakes, so the attempt hangs.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 0), 0);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  const int port = ntohs(address.sin_port);
  QTcpSocket filler;
  filler.connectToHost(QHostAddress::LocalHost, port);
  ASSERT_TRUE(PumpUntil([&] { return filler.state() == QAbstractSocket::ConnectedState; }));

  TcpSocket socket;
  Events events;
  events.Watch(socket);
  socket.setConnectTimeout(300);
  socket.Connect("127.0.0.1", port);
  EXPECT_TRUE(PumpUntil([&] { return !events.list.empty(); }));
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(events.list, (List{"Error 10060 Connection timed out"}));
  EXPECT_EQ(socket.State(), TcpSocket::sckError);
  ::close(fd);
}

TEST(TcpSocket, BytesSplitAcrossArrivalsComeThroughUnchanged) {
  Peer peer;
  TcpSocket socket;
  Events events;
  events.Watch(socket);
  QTcpSocket* other = ConnectToPeer(peer, socket, events);
  ASSERT_NE(other, nullptr);

  const std::string first("YCHT\0\0", 6);
  const std::string second("\x01\x7D\r\n\xC0\x80\xFF\0end", 11);
  Peer::Send(other, first);
  ASSERT_TRUE(PumpUntil([&] { return events.received.size() == first.size(); }));
  Peer::Send(other, second);
  ASSERT_TRUE(PumpUntil([&] { return events.received.size() == first.size() + second.size(); }));
  EXPECT_EQ(events.received, first + second);
  EXPECT_EQ(events.list, (List{"Connect", "Data 6", "Data 11"}));
}

TEST(TcpSocket, UnreadBytesWaitAndComeAgainWithTheNextArrival) {
  Peer peer;
  TcpSocket socket;
  Events events;
  events.read = false;  // like a transcript held by the mouse: the handler leaves the bytes
  events.Watch(socket);
  socket.Connect("127.0.0.1", peer.Port());
  QTcpSocket* other = peer.Wait();
  ASSERT_NE(other, nullptr);

  Peer::Send(other, "abc");
  ASSERT_TRUE(PumpUntil([&] { return events.Has("Data 3"); }));
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(events.list, (List{"Connect", "Data 3"})) << "no new bytes, no new offer";
  EXPECT_EQ(socket.BytesReceived(), 3);
  std::string peeked;
  socket.PeekData(peeked);
  EXPECT_EQ(peeked, "abc");

  Peer::Send(other, "defg");
  ASSERT_TRUE(PumpUntil([&] { return events.Has("Data 7"); }));
  std::string bytes;
  socket.GetData(bytes, 5);
  EXPECT_EQ(bytes, "abcde");
  socket.GetData(bytes);
  EXPECT_EQ(bytes, "fg");
  EXPECT_EQ(socket.BytesReceived(), 0);
}

// A handler that takes four bytes at a time, noting for each slice how many passes of the
// event loop went before it: each slice queues one more tick, which runs before the next pass.
// Ticks still queued when the test ends go with `context`.
struct SliceTaker {
  std::string taken;
  int ticksSeen = 0;
  std::vector<int> ticksAtSlice;
  QObject context;

  void Take(TcpSocket& socket) {
    std::string bytes;
    socket.GetData(bytes, 4);
    taken += bytes;
    ticksAtSlice.push_back(ticksSeen);
    QMetaObject::invokeMethod(
        &context, [this] { ++ticksSeen; }, Qt::QueuedConnection);
  }
};

// A handler that takes its bytes in slices gets the rest on later passes of the event loop, so
// other events run between the slices; the peer's close comes after the last slice.
TEST(TcpSocket, BytesTakenInSlicesComeBackOnLaterPasses) {
  Peer peer;
  TcpSocket socket;
  SliceTaker slices;
  std::string& taken = slices.taken;
  size_t takenAtClose = 0;
  bool closed = false;
  socket.onDataArrival = [&](long) { slices.Take(socket); };
  socket.onClose = [&] {
    closed = true;
    takenAtClose = taken.size();
  };
  socket.Connect("127.0.0.1", peer.Port());
  QTcpSocket* other = peer.Wait();
  ASSERT_NE(other, nullptr);
  Peer::Send(other, "0123456789ab");
  ASSERT_TRUE(PumpUntil([&] { return taken.size() == 12; }));
  EXPECT_EQ(taken, "0123456789ab");
  ASSERT_EQ(slices.ticksAtSlice.size(), 3u);
  EXPECT_EQ(slices.ticksAtSlice, (std::vector<int>{0, 1, 2}));
  // The peer's close comes after the last slice of what it sent before closing.
  Peer::Send(other, "cdefghij");
  other->disconnectFromHost();
  ASSERT_TRUE(PumpUntil([&] { return closed; }));
  EXPECT_EQ(takenAtClose, 20u);
  EXPECT_EQ(taken, "0123456789abcdefghij");
}

TEST(TcpSocket, BytesArrivingWhileSlicesAreTakenWaitForTheNextPass) {
  // A peer that keeps sending while the reader takes slices: each arrival is offered on the
  // next pass with the rest, never as a slice of its own in the same pass.
  Peer peer;
  TcpSocket socket;
  QTcpSocket* other = nullptr;
  SliceTaker slices;
  int sent = 0;
  socket.onDataArrival = [&](long) {
    slices.Take(socket);
    if (sent < 40) {
      Peer::Send(other, "wxyz");
      ++sent;
    }
  };
  socket.Connect("127.0.0.1", peer.Port());
  other = peer.Wait();
  ASSERT_NE(other, nullptr);
  Peer::Send(other, "0123456789ab");
  ASSERT_TRUE(PumpUntil([&] { return slices.taken.size() == 12 + 4 * 40u; }));
  const std::vector<int>& ticks = slices.ticksAtSlice;
  for (size_t i = 1; i < ticks.size(); ++i)
    ASSERT_GT(ticks[i], ticks[i - 1]) << "two slices in one pass at slice " << i;
}

// A flood far larger than what the control reads at once, in a pattern that shows order.
std::string FloodBytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i / 7) % 26);
  return bytes;
}

// A reader that takes a flood in slices keeps at most a bounded backlog: the rest waits in the
// system. Every byte still comes, in order, and the room the backlog took is given back.
TEST(TcpSocket, FloodReadInSlicesKeepsABoundedBacklog) {
  Peer peer;
  TcpSocket socket;
  std::string taken;
  long largestBacklog = 0;
  socket.onDataArrival = [&](long total) {
    largestBacklog = std::max(largestBacklog, total);
    std::string bytes;
    socket.GetData(bytes, 8192);
    taken += bytes;
  };
  socket.Connect("127.0.0.1", peer.Port());
  QTcpSocket* other = peer.Wait();
  ASSERT_NE(other, nullptr);
  const std::string flood = FloodBytes(4 << 20);
  Peer::Send(other, flood);
  ASSERT_TRUE(PumpUntil([&] { return taken.size() == flood.size(); }));
  EXPECT_TRUE(taken == flood);
  // One read of the system's bytes past the backlog's bound at most.
  EXPECT_LE(largestBacklog, (256 + 64) * 1024);
  EXPECT_LE(socket.ReceiveCapacity(), 256u * 1024);
}

// A reader that takes 8 KB slices and, after a number of them, holds the rest back (as the
// transcript does while a mouse button is held in it) until `holding` is cleared.
struct HoldingReader {
  HoldingReader(TcpSocket& socket, int slicesBeforeHolding) {
    socket.onDataArrival = [this, &socket, slicesBeforeHolding](long) {
      if (holding) return;
      std::string bytes;
      socket.GetData(bytes, 8192);
      taken += bytes;
      if (++slices == slicesBeforeHolding) holding = true;
    };
  }
  HoldingReader(const HoldingReader&) = delete;
  HoldingReader& operator=(const HoldingReader&) = delete;

  std::string taken;
  bool holding = false;
  int slices = 0;
};

// A reader that holds its bytes back in the middle of a flood has the rest read for it, and
// takes it all at a later arrival.
TEST(TcpSocket, ReaderThatHoldsBackMidFloodStillGetsEverything) {
  Peer peer;
  TcpSocket socket;
  HoldingReader reader(socket, 64);
  std::string& taken = reader.taken;
  bool& holding = reader.holding;
  socket.Connect("127.0.0.1", peer.Port());
  QTcpSocket* other = peer.Wait();
  ASSERT_NE(other, nullptr);
  const std::string flood = FloodBytes(2 << 20);
  Peer::Send(other, flood);
  ASSERT_TRUE(PumpUntil([&] { return holding && taken.size() + socket.BytesReceived() == flood.size(); }));
  holding = false;
  Peer::Send(other, "!");
  ASSERT_TRUE(PumpUntil([&] { return taken.size() == flood.size() + 1; }));
  EXPECT_TRUE(taken == flood + "!");
}

// Once a flood is over the room it was read in goes back; bytes a reader still holds back stay,
// and later bytes are read into new room.
TEST(TcpSocket, ReadRoomGoesBackWithoutLosingBytes) {
  Peer peer;
  TcpSocket socket;
  HoldingReader reader(socket, 32);
  std::string& taken = reader.taken;
  bool& holding = reader.holding;
  socket.Connect("127.0.0.1", peer.Port());
  QTcpSocket* other = peer.Wait();
  ASSERT_NE(other, nullptr);
  const std::string flood = FloodBytes(1 << 20);
  Peer::Send(other, flood);
  ASSERT_TRUE(PumpUntil([&] { return holding && socket.BytesReceived() > 0; }));
  const long held = socket.BytesReceived();
  socket.ReleaseReadRoom();
  EXPECT_LT(socket.ReadRoom(), 1024u);
  EXPECT_EQ(socket.BytesReceived(), held);
  holding = false;
  Peer::Send(other, "!");
  ASSERT_TRUE(PumpUntil([&] { return taken.size() == flood.size() + 1; }));
  EXPECT_GE(socket.ReadRoom(), 1024u);
  socket.ReleaseReadRoom();
  EXPECT_LT(socket.ReadRoom(), 1024u);
  EXPECT_LT(socket.ReceiveCapacity(), 1024u);
  Peer::Send(other, "?");
  ASSERT_TRUE(PumpUntil([&] { return taken.size() == flood.size() + 2; }));
  EXPECT_TRUE(taken == flood + "!?");
}

TEST(TcpSocket, PeerCloseOffersTheLastBytesThenRaisesClose) {
  Peer peer;
  TcpSocket socket;
  Events events;
  events.Watch(socket);
  int stateAtClose = -1;
  socket.onClose = [&] {
    stateAtClose = socket.State();
    events.list.push_back("Close");
  };
  QTcpSocket* other = ConnectToPeer(peer, socket, events);
  ASSERT_NE(other, nullptr);

  Peer::Send(other, "bye");
  other->disconnectFromHost();
  ASSERT_TRUE(PumpUntil([&] { return events.Has("Close"); }));
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(events.list, (List{"Connect", "Data 3", "Close"}));
  EXPECT_EQ(events.received, "bye");
  EXPECT_EQ(stateAtClose, TcpSocket::sckClosing);
  socket.Close();
  EXPECT_EQ(socket.State(), TcpSocket::sckClosed);
}

TEST(TcpSocket, ResetByThePeerRaisesErrorOnceAndNoClose) {
  Peer peer;
  TcpSocket socket;
  Events events;
  events.Watch(socket);
  QTcpSocket* other = ConnectToPeer(peer, socket, events);
  ASSERT_NE(other, nullptr);

  Peer::Send(other, "partial");
  ASSERT_TRUE(PumpUntil([&] { return events.received == "partial"; }));
  const linger abortive{1, 0};
  ::setsockopt(static_cast<int>(other->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
               sizeof abortive);
  other->abort();
  ASSERT_TRUE(PumpUntil([&] { return events.list.size() == 3; }));
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(events.list, (List{"Connect", "Data 7", "Error 10054 Connection reset by the peer"}));
  EXPECT_EQ(socket.State(), TcpSocket::sckError);
}

TEST(TcpSocket, CloseByTheProgramRaisesNothingAndEndsTheConnection) {
  Peer peer;
  TcpSocket socket;
  Events events;
  events.Watch(socket);
  QTcpSocket* other = ConnectToPeer(peer, socket, events);
  ASSERT_NE(other, nullptr);

  ASSERT_TRUE(socket.SendData("last words"));
  socket.Close();
  Peer::Send(other, "too late");
  QByteArray got;
  EXPECT_TRUE(PumpUntil([&] {
    got += other->readAll();
    return other->state() == QAbstractSocket::UnconnectedState;
  }));
  got += other->readAll();
  EXPECT_EQ(got, "last words") << "what was sent before Close still goes out";
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(events.list, (List{"Connect"}));
  EXPECT_EQ(socket.BytesReceived(), 0);
}

TEST(TcpSocket, SendCompleteComesOnlyAfterTheDataHasLeft) {
  Peer peer;
  peer.LimitReading(4096);  // the peer stops reading, so the bytes cannot leave
  TcpSocket socket;
  Events events;
  events.Watch(socket);
  long progressed = 0;
  long lastRemaining = -1;
  socket.onSendProgress = [&](long sent, long remaining) {
    progressed += sent;
    lastRemaining = remaining;
  };
  QTcpSocket* other = ConnectToPeer(peer, socket, events);
  ASSERT_NE(other, nullptr);

  const std::string big(16 << 20, 'x');
  ASSERT_TRUE(socket.SendData(big));
  EXPECT_FALSE(events.Has("SendComplete")) << "never inside SendData";
  // The bytes go out until the peer's buffers are full; then the sender waits.
  ASSERT_TRUE(PumpUntil([&] { return progressed > 0; }));
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_FALSE(events.Has("SendComplete"));
  EXPECT_LT(progressed, static_cast<long>(big.size()));

  other->setReadBufferSize(0);
  qint64 drained = 0;
  EXPECT_TRUE(PumpUntil([&] {
    drained += other->readAll().size();
    return events.Has("SendComplete") && drained == static_cast<qint64>(big.size());
  }));
  EXPECT_EQ(progressed, static_cast<long>(big.size()));
  EXPECT_EQ(lastRemaining, 0);

  // A short send completes too, and only once.
  events.list.clear();
  ASSERT_TRUE(socket.SendData("ping"));
  ASSERT_TRUE(PumpUntil([&] { return events.Has("SendComplete"); }));
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(events.list, (List{"SendComplete"}));
}

TEST(TcpSocket, BytesStillQueuedAtCloseGoOutBeforeTheConnectionEnds) {
  Peer peer;
  peer.LimitReading(4096);  // the peer is slow, so most of the bytes still wait at Close
  TcpSocket socket;
  Events events;
  events.Watch(socket);
  QTcpSocket* other = ConnectToPeer(peer, socket, events);
  ASSERT_NE(other, nullptr);

  std::string big(16 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i % 251);
  ASSERT_TRUE(socket.SendData(big));
  socket.Close();
  other->setReadBufferSize(0);
  QByteArray got;
  EXPECT_TRUE(PumpUntil([&] {
    got += other->readAll();
    return other->state() == QAbstractSocket::UnconnectedState;
  }));
  got += other->readAll();
  EXPECT_TRUE(got == QByteArray(big.data(), static_cast<qsizetype>(big.size())))
      << "got " << got.size() << " of " << big.size();
  EXPECT_EQ(events.list, (List{"Connect"}));
}

TEST(TcpSocket, ResetWhileSendingRaisesErrorOnceFromTheEventLoop) {
  Peer peer;
  peer.LimitReading(4096);
  TcpSocket socket;
  Events events;
  events.Watch(socket);
  QTcpSocket* other = ConnectToPeer(peer, socket, events);
  ASSERT_NE(other, nullptr);

  ASSERT_TRUE(socket.SendData(std::string(16 << 20, 'x')));
  const linger abortive{1, 0};
  ::setsockopt(static_cast<int>(other->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
               sizeof abortive);
  other->abort();
  // Sending into the reset connection fails inside the call; the error still waits for the loop.
  ASSERT_TRUE(socket.SendData("more"));
  socket.WaitSent(1000);
  EXPECT_EQ(events.list, (List{"Connect"}));
  ASSERT_TRUE(PumpUntil([&] { return events.list.size() == 2; }));
  ASSERT_TRUE(PumpRoundTrip());
  EXPECT_EQ(events.list, (List{"Connect", "Error 10054 Connection reset by the peer"}));
  EXPECT_EQ(socket.State(), TcpSocket::sckError);
  EXPECT_FALSE(socket.SendData("after"));
}

TEST(TcpSocket, ListenerClosesItselfAndAcceptsOnTheSameControl) {
  TcpSocket listener;
  listener.Bind(0, "127.0.0.1");
  ASSERT_TRUE(listener.Listen());
  EXPECT_EQ(listener.State(), TcpSocket::sckListening);
  const int port = listener.LocalPort();
  ASSERT_GT(port, 0);
  Events serverEvents;
  serverEvents.Watch(listener);
  listener.onConnectionRequest = [&](long requestId) {
    EXPECT_FALSE(listener.Accept(requestId)) << "a listening control cannot accept on itself";
    listener.Close();
    EXPECT_TRUE(listener.Accept(requestId));
  };

  TcpSocket client;
  Events clientEvents;
  clientEvents.Watch(client);
  client.Connect("127.0.0.1", port);
  ASSERT_TRUE(
      PumpUntil([&] { return clientEvents.Has("Connect") && listener.State() == TcpSocket::sckConnected; }));
  EXPECT_EQ(listener.RemoteHostIP(), "127.0.0.1");
  EXPECT_EQ(listener.RemotePort(), client.LocalPort());
  EXPECT_EQ(listener.LocalPort(), port);

  const std::string ready(
      "\0READY\0"
      "1",
      8);
  client.SendData(ready);
  ASSERT_TRUE(PumpUntil([&] { return serverEvents.received == ready; }));
  listener.SendData(std::string("\0START\0", 7));
  ASSERT_TRUE(PumpUntil([&] { return clientEvents.received == std::string("\0START\0", 7); }));

  TcpSocket late;
  Events lateEvents;
  lateEvents.Watch(late);
  late.Connect("127.0.0.1", port);
  ASSERT_TRUE(PumpUntil([&] { return !lateEvents.list.empty(); }));
  EXPECT_EQ(lateEvents.list, (List{"Error 10061 Connection refused"})) << "the listener has stopped";
}

TEST(TcpSocket, ListenerOutOfDescriptorsRestsAndTakesTheConnectionLater) {
  TcpSocket listener;
  listener.Bind(0, "127.0.0.1");
  ASSERT_TRUE(listener.Listen());
  long offered = 0;
  listener.onConnectionRequest = [&](long) { ++offered; };
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(listener.LocalPort()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The sanitizers check the kind of an object they meet for the first time through a pipe of
  // their own: a first connection lets them meet every kind this test uses while descriptors
  // can still be had.
  TcpSocket first;
  first.Connect("127.0.0.1", listener.LocalPort());
  ASSERT_TRUE(PumpUntil([&] { return offered == 1; }));
  ASSERT_TRUE(PumpTimerTicks(10, 1));
  const int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(peer, 0);
  // Nothing is checked while descriptors are used up: a failing check could not even be told.
  bool usedUp = false, waiting = false, ticked = false;
  int tries = 0;
  long offeredMeanwhile = 0;
  {
    DescriptorsUsedUp used;
    usedUp = used.Ok();
    // The connection waits in the system's queue: taking it needs a descriptor.
    waiting = usedUp && ::connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    CountAccepts();
    ticked = waiting && PumpTimerTicks(10, 40);
    tries = Accepts();
    offeredMeanwhile = offered;
  }
  ASSERT_TRUE(usedUp && waiting && ticked);
  EXPECT_LE(tries, 20) << "tried on every pass of the event loop";
  EXPECT_GE(tries, 1);
  EXPECT_EQ(offeredMeanwhile, 1);
  EXPECT_TRUE(PumpUntil([&] { return offered == 2; }));
  ::close(peer);
}

TEST(TcpSocket, ListenerAcceptsOnFreshControlsAndKeepsListening) {
  TcpSocket listener;
  listener.Bind(0, "127.0.0.1");
  ASSERT_TRUE(listener.Listen());
  std::vector<std::unique_ptr<TcpSocket>> accepted;
  std::vector<std::unique_ptr<Events>> acceptedEvents;
  listener.onConnectionRequest = [&](long requestId) {
    accepted.push_back(std::make_unique<TcpSocket>());
    acceptedEvents.push_back(std::make_unique<Events>());
    acceptedEvents.back()->Watch(*accepted.back());
    EXPECT_TRUE(accepted.back()->Accept(requestId));
    EXPECT_FALSE(accepted.back()->Accept(requestId)) << "a request is taken once";
  };

  TcpSocket one, two;
  one.Connect("127.0.0.1", listener.LocalPort());
  two.Connect("127.0.0.1", listener.LocalPort());
  ASSERT_TRUE(PumpUntil([&] {
    return accepted.size() == 2 && one.State() == TcpSocket::sckConnected &&
           two.State() == TcpSocket::sckConnected;
  }));
  EXPECT_EQ(listener.State(), TcpSocket::sckListening);
  two.SendData("from two");
  one.SendData("from one");
  ASSERT_TRUE(PumpUntil(
      [&] { return acceptedEvents[0]->received.size() == 8 && acceptedEvents[1]->received.size() == 8; }));
  // Each accepted control carries its own client's bytes.
  for (size_t i = 0; i < 2; ++i) {
    const int clientPort = accepted[i]->RemotePort();
    EXPECT_EQ(acceptedEvents[i]->received, clientPort == one.LocalPort() ? "from one" : "from two");
  }
}

TEST(TcpSocket, RequestNotAcceptedIsRefused) {
  TcpSocket listener;
  listener.Bind(0, "127.0.0.1");
  ASSERT_TRUE(listener.Listen());
  long offered = 0;
  listener.onConnectionRequest = [&](long requestId) { offered = requestId; };

  TcpSocket client;
  Events events;
  events.Watch(client);
  client.Connect("127.0.0.1", listener.LocalPort());
  ASSERT_TRUE(PumpUntil([&] { return events.Has("Close"); }));
  EXPECT_EQ(events.list, (List{"Connect", "Close"}));
  TcpSocket tooLate;
  EXPECT_FALSE(tooLate.Accept(offered));
}

TEST(TcpSocket, DataArrivalIsNotReenteredWhileItsHandlerPumpsEvents) {
  Peer peer;
  TcpSocket socket;
  socket.Connect("127.0.0.1", peer.Port());
  QTcpSocket* other = peer.Wait();
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return socket.State() == TcpSocket::sckConnected; }));

  List events;
  int depth = 0, deepest = 0;
  socket.onClose = [&] { events.push_back("Close"); };
  socket.onDataArrival = [&](long) {
    deepest = std::max(deepest, ++depth);
    std::string bytes;
    socket.GetData(bytes);
    events.push_back("Data " + bytes);
    if (bytes == "first") {
      // As a modal box would: more data and the peer's close arrive while this handler runs.
      Peer::Send(other, "second");
      other->disconnectFromHost();
      PumpUntil([&] { return socket.State() == TcpSocket::sckClosing; });
      events.push_back("handler returns");
    }
    --depth;
  };
  Peer::Send(other, "first");
  ASSERT_TRUE(PumpUntil([&] { return !events.empty() && events.back() == "Close"; }));
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(events, (List{"Data first", "handler returns", "Data second", "Close"}));
}

TEST(TcpSocket, BytesThatCameWhileTheHandlerPumpedAreOfferedWhenItReturns) {
  // Nothing more arrives after the handler returns: what came during its pump is offered all
  // the same, without waiting for a later arrival.
  Peer peer;
  TcpSocket socket;
  socket.Connect("127.0.0.1", peer.Port());
  QTcpSocket* other = peer.Wait();
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return socket.State() == TcpSocket::sckConnected; }));

  List events;
  socket.onDataArrival = [&](long) {
    std::string bytes;
    socket.GetData(bytes);
    events.push_back("Data " + bytes);
    if (bytes == "first") {
      Peer::Send(other, "second");
      PumpRoundTrip();
      events.push_back("handler returns");
    }
  };
  Peer::Send(other, "first");
  ASSERT_TRUE(PumpUntil([&] { return events.size() == 3; }));
  EXPECT_EQ(events, (List{"Data first", "handler returns", "Data second"}));
}

TEST(TcpSocket, NothingIsRaisedInsideASendWait) {
  Peer peer;
  peer.LimitReading(4096);  // the peer stops reading, so the wait cannot end early
  TcpSocket socket;
  Events events;
  events.Watch(socket);
  bool waiting = false;
  std::vector<std::string> insideWait;
  socket.onDataArrival = [&](long) {
    if (waiting) insideWait.push_back("Data");
    std::string bytes;
    socket.GetData(bytes);
    events.received += bytes;
  };
  QTcpSocket* other = ConnectToPeer(peer, socket, events);
  ASSERT_NE(other, nullptr);

  ASSERT_TRUE(socket.SendData(std::string(16 << 20, 'x')));
  Peer::Send(other, "during the wait");
  waiting = true;
  EXPECT_FALSE(socket.WaitSent(50));
  waiting = false;
  EXPECT_TRUE(insideWait.empty());
  ASSERT_TRUE(PumpUntil([&] { return events.received == "during the wait"; }));
}

TEST(TcpSocket, MayBeDestroyedFromInsideItsOwnHandlers) {
  Peer peer;
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;

  // Unloaded from its DataArrival, the way a run-time socket ends itself.
  auto* loaded = new TcpSocket;
  loaded->onDataArrival = [loaded, token](long) {
    std::string bytes;
    loaded->GetData(bytes);
    loaded->DeleteLater();
  };
  token.reset();
  loaded->Connect("127.0.0.1", peer.Port());
  QTcpSocket* first = peer.Wait(0);
  ASSERT_NE(first, nullptr);
  Peer::Send(first, "x");
  EXPECT_TRUE(PumpUntil([&] { return watch.expired(); }));

  // Destroyed outright inside Close, with more bytes and events still on their way.
  auto owned = std::make_unique<TcpSocket>();
  bool closed = false;
  owned->onClose = [&] {
    closed = true;
    owned.reset();
  };
  owned->Connect("127.0.0.1", peer.Port());
  QTcpSocket* second = peer.Wait(1);
  ASSERT_NE(second, nullptr);
  Peer::Send(second, "y");
  second->disconnectFromHost();
  EXPECT_TRUE(PumpUntil([&] { return closed; }));
  EXPECT_EQ(owned, nullptr);
  ASSERT_TRUE(PumpRoundTrip());  // and nothing touches the deleted control afterwards
}

TEST(TcpSocket, ReconnectsFromInsideItsCloseHandler) {
  Peer peer;
  TcpSocket socket;
  int connects = 0;
  socket.onConnect = [&] { ++connects; };
  socket.onClose = [&] {
    // What the chat connection does when the server drops it and budget is left.
    socket.Close();
    socket.setLocalPort(0);
    socket.setRemotePort(peer.Port());
    socket.setRemoteHost("127.0.0.1");
    EXPECT_TRUE(socket.Connect());
  };
  socket.Connect("127.0.0.1", peer.Port());
  QTcpSocket* first = peer.Wait(0);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return connects == 1; }));
  first->disconnectFromHost();
  ASSERT_TRUE(PumpUntil([&] { return connects == 2; }));
  EXPECT_NE(peer.Wait(1), nullptr);
  EXPECT_EQ(socket.State(), TcpSocket::sckConnected);
}

}  // namespace
}  // namespace quilm
