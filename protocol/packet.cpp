#include "protocol/packet.h"

#include <algorithm>
#include <utility>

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

// Replaces every case-insensitive occurrence of `find`, which begins with ESC. Only the ESC
// bytes are candidates, found with a plain byte search, so a body without one costs a single
// scan and comes back unchanged.
void ReplaceEscCI(std::string& s, std::string_view find, std::string_view with) {
  size_t at = s.find('\x1B');
  if (at == std::string::npos) return;
  std::string out;
  size_t copied = 0;
  for (; at != std::string::npos; at = s.find('\x1B', at)) {
    if (EqualsCI(std::string_view(s).substr(at, find.size()), find)) {
      out.append(s, copied, at - copied);
      out += with;
      at += find.size();
      copied = at;
    } else {
      ++at;
    }
  }
  if (copied == 0) return;
  out.append(s, copied, std::string::npos);
  s = std::move(out);
}

}  // namespace

std::vector<std::string> PacketReader::Feed(std::string_view bytes) {
  std::vector<std::string> packets;
  leftover_.append(bytes);
  const std::string_view data = leftover_;
  constexpr size_t kMarker = PacketMarker.size();
  size_t pos = 0;
  // How far the last read already searched the kept packet for a marker.
  size_t resume = std::exchange(searched_, 0);
  for (;;) {
    const size_t start = data.find(PacketMarker, pos);
    if (start == std::string_view::npos) {
      // No packet starts here: drop what lies before a possible marker split by the read.
      pos = PartialMarkerStart(data, pos);
      break;
    }
    if (start != 0) resume = 0;
    pos = start;
    // The packet's span: its header and declared body, as far as the bytes have come.
    size_t end = std::string_view::npos;
    if (data.size() - start >= static_cast<size_t>(HeaderSize)) {
      const size_t length =
          static_cast<unsigned char>(data[start + 14]) * 256u + static_cast<unsigned char>(data[start + 15]);
      end = start + HeaderSize + length;
    }
    // The first marker wholly inside that span ends the packet early. The search starts at the
    // byte after this marker (header bytes included) and resumes where the last read left it.
    const size_t limit = std::min(end, data.size());
    const size_t from = start + std::max<size_t>(1, resume);
    resume = 0;
    const size_t inner =
        from + kMarker <= limit ? data.substr(0, limit).find(PacketMarker, from) : std::string_view::npos;
    if (inner != std::string_view::npos) {
      // Shorter than a header it is no packet: the marker hid inside another header.
      if (inner - start >= static_cast<size_t>(HeaderSize))
        packets.emplace_back(data.substr(start, inner - start));
      pos = inner;
      continue;
    }
    if (end == std::string_view::npos || data.size() < end) {
      searched_ = limit - start >= kMarker ? limit - start - kMarker + 1 : 0;
      break;
    }
    packets.emplace_back(data.substr(start, end - start));
    // A marker that runs across the declared end starts the next packet: look from the first
    // byte where one could begin. The packet keeps its declared bytes, so what it holds never
    // depends on bytes that come after it.
    pos = end - (kMarker - 1);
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
  std::string out(body);
  ReplaceEscCI(out, kNameMarker, nameStyle);
  std::string emotion(kEmotionCode);
  emotion += emotionStyle;
  ReplaceEscCI(out, kEmotionMarker, emotion);
  return out;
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
