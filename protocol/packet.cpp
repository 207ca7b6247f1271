#include "protocol/packet.h"

#include <algorithm>

#include "core/strings.h"
#include "protocol/wire.h"

namespace quilm {

namespace {

constexpr std::string_view kNameMarker{"\x1B[%m\x1B[38m\x1B[1m"};
constexpr std::string_view kEmotionMarker{"\x1B[*m\x1B[36m\x1B[x1m"};
constexpr std::string_view kEmotionCode{"\x1B[*m"};
constexpr int kMaxCarriageReturns = 20;

// Where a marker could still begin at the end of `data` (from `from` on): the first position
// whose remaining bytes are a proper prefix of the marker, or the end of `data`.
size_t PartialMarkerStart(std::string_view data, size_t from) {
  const size_t n = data.size();
  const size_t first = n > from + PacketMarker.size() ? n - PacketMarker.size() + 1 : from;
  for (size_t i = std::max(first, from); i < n; ++i)
    if (PacketMarker.starts_with(data.substr(i))) return i;
  return n;
}

std::string ReplaceCI(std::string_view s, std::string_view find, std::string_view with) {
  std::string out;
  int from = 1;
  for (;;) {
    const int pos = InStrCI(from, s, find);
    if (pos == 0) break;
    out += Mid(s, from, pos - from);
    out += with;
    from = pos + Len(find);
  }
  out += Mid(s, from);
  return out;
}

}  // namespace

std::vector<std::string> PacketReader::Feed(std::string_view bytes) {
  std::vector<std::string> packets;
  leftover_.append(bytes);
  const std::string_view data = leftover_;
  size_t pos = 0;
  for (;;) {
    const size_t start = data.find(PacketMarker, pos);
    if (start == std::string_view::npos) {
      // No packet starts here: drop what lies before a possible marker split by the read.
      pos = PartialMarkerStart(data, pos);
      break;
    }
    pos = start;
    if (data.size() - pos < static_cast<size_t>(HeaderSize)) break;
    const size_t length =
        static_cast<unsigned char>(data[pos + 14]) * 256u + static_cast<unsigned char>(data[pos + 15]);
    const size_t end = pos + HeaderSize + length;
    // A marker wholly inside the declared body starts the next packet early.
    const size_t inner = data.substr(0, std::min(end, data.size())).find(PacketMarker, pos + HeaderSize);
    if (inner != std::string_view::npos) {
      packets.emplace_back(data.substr(pos, inner - pos));
      pos = inner;
      continue;
    }
    if (data.size() < end) break;
    packets.emplace_back(data.substr(pos, end - pos));
    pos = end;
  }
  leftover_.erase(0, pos);
  return packets;
}

const std::string& ParsedPacket::F(int k) const {
  static const std::string empty;
  return k >= 1 && k <= 8 ? fields[static_cast<size_t>(k - 1)] : empty;
}

std::string ReplaceEmoteMarkers(std::string_view body, std::string_view nameStyle,
                                std::string_view emotionStyle) {
  std::string out = ReplaceCI(body, kNameMarker, nameStyle);
  std::string emotion(kEmotionCode);
  emotion += emotionStyle;
  return ReplaceCI(out, kEmotionMarker, emotion);
}

ParsedPacket ParsePacket(std::string_view packet, const BodyRules& rules) {
  ParsedPacket p;
  if (packet.size() < static_cast<size_t>(HeaderSize)) {
    p.ignored = true;
    return p;
  }
  p.header = std::string(packet.substr(0, HeaderSize));
  p.wireService = static_cast<unsigned char>(packet[11]);
  p.status = static_cast<unsigned char>(packet[12]) * 256 + static_cast<unsigned char>(packet[13]);

  std::string body(packet.substr(HeaderSize));
  if (rules.lfToCr) std::replace(body.begin(), body.end(), '\n', '\r');
  if (!rules.nameStyle.empty() || !rules.emotionStyle.empty())
    body = ReplaceEmoteMarkers(body, rules.nameStyle, rules.emotionStyle);

  if (std::count(body.begin(), body.end(), '\r') > kMaxCarriageReturns) {
    p.ignored = true;
    return p;
  }
  while (!body.empty() && body.back() == '\r') body.pop_back();
  p.body = Replace(body, "\r\r", "\r");

  const std::string_view b = p.body;
  size_t from = 0;
  for (auto& field : p.fields) {
    const size_t sep = b.find(WireSep, from);
    field = std::string(b.substr(from, sep == std::string_view::npos ? std::string_view::npos : sep - from));
    if (sep == std::string_view::npos) break;
    from = sep + WireSep.size();
  }

  p.service = p.body.find(kEmotionCode) != std::string::npos ? SvcEmotion : p.wireService;
  return p;
}

}  // namespace quilm
