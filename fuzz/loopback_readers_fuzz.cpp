// Fuzzes the loopback chat service's readers of what clients send: the strict chat framing
// (however the bytes are cut), the event-room hello, HTTP requests and form decoding. None may
// fail on any input; what they accept keeps its promises.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loopback/framing.h"
#include "loopback/web.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

using quilm::loopback::Packet;
using quilm::loopback::PacketReader;

std::vector<Packet> ReadAll(std::string_view stream, size_t step, bool& failed) {
  PacketReader reader;
  std::vector<Packet> packets;
  failed = false;
  for (size_t at = 0; at < stream.size() && !failed; at += step) {
    reader.Feed(stream.substr(at, step));
    Packet p;
    for (;;) {
      const auto r = reader.Next(p);
      if (r == PacketReader::Result::kError) failed = true;
      if (r != PacketReader::Result::kPacket) break;
      Check(p.body.size() <= quilm::loopback::kMaxBody);
      packets.push_back(p);
    }
  }
  return packets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t step = data[0] % 64 + 1;
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);

  // Chat framing: the same packets whatever the reads.
  bool failedWhole = false, failedPieces = false;
  const auto whole = ReadAll(in, in.size() + 1, failedWhole);
  const auto pieces = ReadAll(in, step, failedPieces);
  if (!failedWhole && !failedPieces) {
    Check(whole.size() == pieces.size());
    for (size_t i = 0; i < whole.size(); ++i) Check(whole[i].body == pieces[i].body);
  }
  for (const auto& p : whole) {
    (void)quilm::loopback::Fields(p.body);
    Check(quilm::loopback::WireDecode(quilm::loopback::WireEncode(p.body)) == p.body);
  }

  // The event-room hello.
  size_t consumed = 0;
  bool needMore = false;
  if (const auto id = quilm::loopback::ParseEventHello(in, consumed, needMore)) Check(consumed <= in.size());

  // HTTP requests and what is read out of them.
  quilm::loopback::HttpRequest request;
  if (quilm::loopback::ParseHttpRequest(in, request) == quilm::loopback::HttpParse::kOk) {
    (void)quilm::loopback::QueryValue(request.query, "login");
    (void)quilm::loopback::LoginCookieFromHeader(request.Header("Cookie"));
  }
  const std::string decoded = quilm::loopback::FormDecode(in);
  Check(decoded.size() <= in.size());
  (void)quilm::loopback::QueryValue(in, "x");
  return 0;
}
