// Fuzzes the packet reader and the packet parser with arbitrary received bytes: however the bytes
// are cut into reads, the same packets come out, every packet reads without fault, and the kept
// leftover stays within one packet's size and the start of a marker. The fast paths (packets cut where they
// lie in a read, batches that outlive further reads, a ParsedPacket reused from packet to packet, bodies
// scanned many bytes at a time) are checked against a plain model below that copies everything and looks at
// one byte at a time.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "protocol/dispatch.h"
#include "protocol/packet.h"
#include "protocol/wire.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The plain model of the reader: every read is appended to the leftover and searched from there.
struct ModelReader {
  std::string leftover;
  size_t searched = 0;

  std::vector<std::string> Feed(std::string_view bytes) {
    std::vector<std::string> packets;
    leftover.append(bytes);
    const std::string_view data = leftover;
    const size_t marker = quilm::PacketMarker.size();
    const size_t header = quilm::HeaderSize;
    size_t pos = 0;
    size_t resume = std::exchange(searched, 0);
    for (;;) {
      const size_t start = data.find(quilm::PacketMarker, pos);
      if (start == std::string_view::npos) {
        // Keep a possible marker split by the read, nothing before it.
        size_t keep = std::max(pos, data.size() > marker ? data.size() - marker + 1 : 0);
        while (keep < data.size() && !quilm::PacketMarker.starts_with(data.substr(keep))) ++keep;
        pos = keep;
        break;
      }
      if (start != 0) resume = 0;
      pos = start;
      size_t end = std::string_view::npos;
      if (data.size() - start >= header)
        end = start + header + static_cast<unsigned char>(data[start + 14]) * 256u +
              static_cast<unsigned char>(data[start + 15]);
      const size_t from = start + std::max<size_t>(1, resume);
      resume = 0;
      // A marker that begins before the declared end, wholly inside it or not, ends the packet.
      const size_t inner = data.find(quilm::PacketMarker, from);
      if (inner != std::string_view::npos && inner < end) {
        if (inner - start >= header) packets.emplace_back(data.substr(start, inner - start));
        pos = inner;
        continue;
      }
      // Waits for the declared bytes, and for the bytes that decide whether its last ones begin
      // a marker.
      bool maybeMarker = false;
      if (end != std::string_view::npos && data.size() >= end)
        for (size_t at = std::max(from, end - (marker - 1)); at < end; ++at)
          maybeMarker = maybeMarker || quilm::PacketMarker.starts_with(data.substr(at));
      if (end == std::string_view::npos || data.size() < end || maybeMarker) {
        searched = data.size() - start >= marker ? data.size() - start - marker + 1 : 0;
        break;
      }
      packets.emplace_back(data.substr(start, end - start));
      pos = end;
    }
    leftover.erase(0, pos);
    return packets;
  }
};

// Replaces every case-insensitive occurrence of `find`, trying each position in turn.
std::string ModelReplaceCI(std::string_view s, std::string_view find, std::string_view with) {
  // The styles looked for start with the escape byte, which has no other case: only its places
  // need comparing, and the bytes between go over as they are.
  if (find.empty() || quilm::LowerByte(static_cast<unsigned char>(find[0])) !=
                          quilm::UpperByte(static_cast<unsigned char>(find[0])))
    __builtin_trap();
  std::string out;
  size_t at = 0;
  while (at < s.size()) {
    const size_t next = std::min(s.find(find[0], at), s.size());
    out.append(s.substr(at, next - at));
    at = next;
    if (at == s.size()) break;
    if (quilm::EqualsCI(s.substr(at, find.size()), find)) {
      out += with;
      at += find.size();
    } else {
      out += s[at++];
    }
  }
  return out;
}

// What the plain model of the parser gives.
struct ModelPacket {
  bool ignored = false;
  int wireService = 0;
  int service = 0;
  int status = 0;
  std::string header;
  std::string body;
  std::array<std::string, 8> fields;
};

// The plain model of the parser: each rule over the whole body, in turn.
ModelPacket ModelParse(std::string_view packet, const quilm::BodyRules& rules) {
  ModelPacket p;
  if (packet.size() < static_cast<size_t>(quilm::HeaderSize)) {
    p.ignored = true;
    return p;
  }
  p.header = std::string(packet.substr(0, quilm::HeaderSize));
  p.wireService = static_cast<unsigned char>(packet[11]);
  p.status = static_cast<unsigned char>(packet[12]) * 256 + static_cast<unsigned char>(packet[13]);
  std::string body(packet.substr(quilm::HeaderSize));
  if (rules.lfToCr) std::replace(body.begin(), body.end(), '\n', '\r');
  if (!rules.nameStyle.empty() || !rules.emotionStyle.empty())
    body = ModelReplaceCI(ModelReplaceCI(body, "\x1B[%m\x1B[38m\x1B[1m", rules.nameStyle),
                          "\x1B[*m\x1B[36m\x1B[x1m", "\x1B[*m" + rules.emotionStyle);
  if (std::count(body.begin(), body.end(), '\r') > 20) {
    p.ignored = true;
    return p;
  }
  while (!body.empty() && body.back() == '\r') body.pop_back();
  p.body = quilm::Replace(body, "\r\r", "\r");
  size_t from = 0;
  for (auto& field : p.fields) {
    const size_t sep = p.body.find(quilm::WireSep, from);
    field = p.body.substr(from, sep == std::string::npos ? std::string::npos : sep - from);
    if (sep == std::string::npos) break;
    from = sep + quilm::WireSep.size();
  }
  p.service = p.body.find("\x1B[*m") != std::string::npos ? quilm::SvcEmotion : p.wireService;
  return p;
}

// Every member of a parsed packet against the model. The fields are asked for in the order
// `viewFirst` says, as a view and as a string, so a string made from the view (and one made
// before the packet was read again) must hold the same bytes.
bool SameParse(const quilm::ParsedPacket& a, const ModelPacket& b, bool viewFirst) {
  bool same = a.ignored == b.ignored && a.wireService == b.wireService && a.service == b.service &&
              a.status == b.status && a.Header() == b.header && a.Body() == b.body;
  for (int k = 0; k <= 9; ++k) {
    const std::string_view want =
        k >= 1 && k <= 8 ? std::string_view(b.fields[static_cast<size_t>(k - 1)]) : std::string_view();
    if (viewFirst) {
      same = same && a.FieldView(k) == want && a.F(k) == want;
    } else {
      same = same && a.F(k) == want && a.FieldView(k) == want;
    }
  }
  return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t step = data[0] % 64 + 1;  // the first byte chooses the size of the reads
  // and, with its top bits, how many bytes at a time the searches look at: the narrower paths
  // are the ones that machines without the wider vectors take.
  quilm::UseScanWidth(data[0] >> 6 == 2   ? quilm::ScanWidth::Sixteen
                      : data[0] >> 6 == 3 ? quilm::ScanWidth::Single
                                          : quilm::ScanWidth::Widest);
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);

  ModelReader model;
  const std::vector<std::string> expected = model.Feed(stream);

  quilm::PacketReader whole;
  Check(whole.Feed(stream) == expected);
  Check(whole.Leftover() == model.leftover);

  quilm::PacketReader pieces;
  std::vector<std::string> got;
  for (size_t at = 0; at < stream.size(); at += step) {
    for (auto& p : pieces.Feed(stream.substr(at, step))) got.push_back(std::move(p));
    // One packet, and the bytes after it that may finish a marker begun in its last ones.
    Check(pieces.Leftover().size() <=
          static_cast<size_t>(quilm::HeaderSize + quilm::MaxBodySize) + quilm::PacketMarker.size() - 2);
  }
  Check(got == expected);
  Check(pieces.Leftover() == whole.Leftover());

  // In pieces, as batches that must stay as they were while later reads come in.
  quilm::PacketReader batched;
  std::vector<std::unique_ptr<quilm::PacketBatch>> batches;
  for (size_t at = 0; at < stream.size(); at += step)
    batches.push_back(std::make_unique<quilm::PacketBatch>(batched, stream.substr(at, step)));
  std::vector<std::string> fromBatches;
  for (const auto& batch : batches)
    for (const std::string_view p : *batch) fromBatches.emplace_back(p);
  Check(fromBatches == expected);

  quilm::BodyRules chat;
  chat.nameStyle = "\x1B[#C00000m";
  chat.emotionStyle = "\x1B[4m";
  quilm::BodyRules event;
  event.lfToCr = false;
  quilm::BodyRules oddStyles;  // styles that hold the bytes the rules act on
  oddStyles.nameStyle = "\r\r";
  oddStyles.emotionStyle = std::string("\xC0\x80\n", 3);
  // One packet reused throughout, as the main window reads them; garbage between the packets
  // (the stream itself, cut anywhere) is read as well, to reach the short and odd forms.
  quilm::ParsedPacket reused;
  std::vector<std::string_view> inputs(got.begin(), got.end());
  for (size_t at = 0; at < stream.size(); at += step * 7) inputs.push_back(stream.substr(at, step * 3));
  // Packets read from their batch use what the framing saw of their bodies: in reads of `step`
  // bytes (many finished in the leftover) and in one read of the whole stream.
  quilm::PacketReader once;
  const quilm::PacketBatch wholeBatch(once, stream);
  batches.push_back(nullptr);
  for (const auto& batch : batches) {
    const quilm::PacketBatch& b = batch ? *batch : wholeBatch;
    for (size_t i = 0; i < b.size(); ++i) {
      for (const auto* rules : {&chat, &event, &oddStyles}) {
        quilm::ParsePacketInto(reused, b, i, *rules);
        Check(SameParse(reused, ModelParse(b[i], *rules), rules == &chat));
      }
    }
  }
  for (const std::string_view packet : inputs) {
    for (const auto* rules : {&chat, &event, &oddStyles}) {
      const ModelPacket model = ModelParse(packet, *rules);
      quilm::ParsePacketInto(reused, packet, *rules);
      Check(SameParse(reused, model, rules != &event));
      Check(SameParse(reused, model, rules == &event));  // the strings made above, asked again
      Check(SameParse(quilm::ParsePacket(packet, *rules), model, rules == &chat));
      const quilm::PacketPlan plan = quilm::PlanPacket(reused, "Orvan_KMarrow", "Lobby");
      if (plan.action == quilm::Action::ShowRaw)
        Check(quilm::RawPacketText(reused).find('\0') == std::string::npos);
      for (int k = 1; k <= 8; ++k) (void)quilm::FromUTF8(reused.F(k));
    }
  }
  Check(quilm::FromUTF8(quilm::ToUTF8(stream)) == stream);
  return 0;
}
