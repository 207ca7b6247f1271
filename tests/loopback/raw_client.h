#pragma once
// A bare chat client for the loopback tests: a real socket on 127.0.0.1 that writes bytes as
// given and cuts what arrives into packets, remembering how the bytes were split into reads.
#include <QTcpSocket>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loopback/framing.h"
#include "tests/support/pump.h"

namespace quilm::loopback::test {

class RawClient {
 public:
  RawClient() {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
      const QByteArray data = socket_.readAll();
      reads.emplace_back(data.constData(), static_cast<size_t>(data.size()));
      reader_.Feed(reads.back());
      Packet p;
      while (reader_.Next(p) == PacketReader::Result::kPacket) packets.push_back(p);
    });
    QObject::connect(&socket_, &QTcpSocket::disconnected, [this] { closed = true; });
  }

  bool Connect(uint16_t port) {
    socket_.connectToHost("127.0.0.1", port);
    return quilm::test::PumpUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState; });
  }
  void Write(std::string_view bytes) {
    socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket_.flush();
  }
  void Send(uint8_t service, std::string_view body) { Write(MakePacket(service, body)); }
  // Stops writing but keeps reading, as a client that sent half a packet and waits.
  void ShutdownWrite() { socket_.disconnectFromHost(); }
  bool WaitClosed() {
    return quilm::test::PumpUntil([this] { return closed; });
  }

  // The next packet of `service` not taken yet (earlier packets of other services are skipped
  // over but stay available), waiting for it.
  std::optional<Packet> Next(uint8_t service) {
    std::optional<Packet> found;
    quilm::test::PumpUntil([&] {
      taken_.resize(packets.size(), false);
      for (size_t i = 0; i < packets.size(); ++i) {
        if (!taken_[i] && packets[i].service == service) {
          taken_[i] = true;
          found = packets[i];
          return true;
        }
      }
      return false;
    });
    return found;
  }

  std::vector<Packet> packets;
  std::vector<std::string> reads;
  bool closed = false;

 private:
  QTcpSocket socket_;
  PacketReader reader_;
  std::vector<bool> taken_;
};

}  // namespace quilm::loopback::test
