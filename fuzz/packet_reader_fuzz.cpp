// Fuzzes the packet reader with arbitrary received bytes: however the bytes are cut into reads,
// the same packets come out, every packet reads without fault, and the kept leftover stays
// within one packet's size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/dispatch.h"
#include "protocol/packet.h"
#include "protocol/wire.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t step = data[0] % 64 + 1;  // the first byte chooses the size of the reads
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);

  quilm::PacketReader whole;
  const std::vector<std::string> expected = whole.Feed(stream);

  quilm::PacketReader pieces;
  std::vector<std::string> got;
  for (size_t at = 0; at < stream.size(); at += step) {
    for (auto& p : pieces.Feed(stream.substr(at, step))) got.push_back(std::move(p));
    Check(pieces.Leftover().size() <= static_cast<size_t>(quilm::HeaderSize + quilm::MaxBodySize));
  }
  Check(got == expected);
  Check(pieces.Leftover() == whole.Leftover());

  quilm::BodyRules chat;
  chat.nameStyle = "\x1B[#C00000m";
  chat.emotionStyle = "\x1B[4m";
  quilm::BodyRules event;
  event.lfToCr = false;
  for (const auto& packet : got) {
    Check(packet.size() >= static_cast<size_t>(quilm::HeaderSize));
    Check(std::string_view(packet).starts_with(quilm::PacketMarker));
    for (const auto* rules : {&chat, &event}) {
      const quilm::ParsedPacket parsed = quilm::ParsePacket(packet, *rules);
      const quilm::PacketPlan plan = quilm::PlanPacket(parsed, "Orvan_KMarrow", "Lobby");
      if (plan.action == quilm::Action::ShowRaw)
        Check(quilm::RawPacketText(parsed).find('\0') == std::string::npos);
      for (int k = 1; k <= 8; ++k) (void)quilm::FromUTF8(parsed.F(k));
    }
  }
  Check(quilm::FromUTF8(quilm::ToUTF8(stream)) == stream);
  return 0;
}
