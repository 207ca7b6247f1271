#include "protocol/packet.h"

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first marker at or after `from`: sixteen positions at a time are tested for the marker's
// first byte, and only where it is are the others compared.
size_t FindMarker(std::string_view data, size_t from) {
  const size_t n = data.size();
#if defined(__SSE2__)
  if (n >= 16 && from < n) {
    const __m128i first = _mm_set1_epi8(PacketMarker[0]);
    auto chunk = [&](size_t at, unsigned seen) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data() + at));
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, first))) & (0xFFFFu << seen);
      for (; mask != 0; mask &= mask - 1) {
        const size_t candidate = at + static_cast<size_t>(__builtin_ctz(mask));
        if (data.substr(candidate, PacketMarker.size()) == PacketMarker) return candidate;
      }
      return std::string_view::npos;
    };
    for (; from + 16 <= n; from += 16)
      if (const size_t found = chunk(from, 0); found != std::string_view::npos) return found;
    return from < n ? chunk(n - 16, static_cast<unsigned>(16 - (n - from))) : std::string_view::npos;
  }
#endif
  return data.find(PacketMarker, from);
}

// Replaces every case-insensitive occurrence of `find`, which begins with ESC, by the first
// `keep` bytes of `find` followed by `with`. Only the ESC bytes are candidates, found with a
// plain byte search, so a body without one costs a single scan and comes back unchanged.
// Returns whether anything was replaced.
bool ReplaceEscCI(std::string& s, std::string_view find, size_t keep, std::string_view with) {
  size_t at = s.find('\x1B');
  if (at == std::string::npos) return false;
  std::string out;
  size_t copied = 0;
  for (; at != std::string::npos; at = s.find('\x1B', at)) {
    if (EqualsCI(std::string_view(s).substr(at, find.size()), find)) {
      out.append(s, copied, at - copied);
      out += find.substr(0, keep);
      out += with;
      at += find.size();
      copied = at;
    } else {
      ++at;
    }
  }
  if (copied == 0) return false;
  out.append(s, copied, std::string::npos);
  s.swap(out);
  return true;
}

bool ReplaceMarkersIn(std::string& body, std::string_view nameStyle, std::string_view emotionStyle) {
  const bool names = ReplaceEscCI(body, kNameMarker, 0, nameStyle);
  const bool emotions = ReplaceEscCI(body, kEmotionMarker, kEmotionCode.size(), emotionStyle);
  return names || emotions;
}

// What one pass over a body finds of the bytes the rules act on.
struct BodyScan {
  bool lf = false;
  bool cr = false;
  bool esc = false;
  int separators = 0;
  std::array<size_t, 8> separatorAt{};  // where the first field separators begin
};

void AddSeparator(BodyScan& scan, size_t at) {
  if (scan.separators < 8) scan.separatorAt[static_cast<size_t>(scan.separators++)] = at;
}

// The scan looks at sixteen bytes at a time for two things only: the first byte of a separator,
// which it checks one by one, and any control byte, which it merely notes. Line ends and ESC
// are control bytes; only a body that has some is searched again for each of them.
BodyScan ScanBody(std::string_view body) {
  BodyScan scan;
  const char* d = body.data();
  const size_t n = body.size();
  auto separatorAt = [&](size_t at) {
    if (at + 1 < n && d[at + 1] == WireSep[1]) AddSeparator(scan, at);
  };
  bool control = false;
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    const __m128i first = _mm_set1_epi8(WireSep[0]);
    __m128i low = _mm_setzero_si128();
    auto chunk = [&](size_t at, unsigned seen) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
      low = _mm_or_si128(low, _mm_cmpeq_epi8(_mm_min_epu8(v, lastControl), v));
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, first))) & (0xFFFFu << seen);
      for (; mask != 0; mask &= mask - 1) separatorAt(at + static_cast<size_t>(__builtin_ctz(mask)));
    };
    size_t i = 0;
    for (; i + 16 <= n; i += 16) chunk(i, 0);
    // The last bytes within the final sixteen, less those already looked at.
    if (i < n) chunk(n - 16, static_cast<unsigned>(16 - (n - i)));
    control = _mm_movemask_epi8(low) != 0;
  } else
#endif
  {
    for (size_t i = 0; i < n; ++i) {
      if (static_cast<unsigned char>(d[i]) < 0x20) control = true;
      if (d[i] == WireSep[0]) separatorAt(i);
    }
  }
  if (control) {
    scan.lf = body.find('\n') != std::string_view::npos;
    scan.cr = body.find('\r') != std::string_view::npos;
    scan.esc = body.find('\x1B') != std::string_view::npos;
  }
  return scan;
}

// Collapses each pair of carriage returns into one, left to right, in place.
void HalveCarriageReturnRuns(std::string& s) {
  size_t out = s.find("\r\r");
  if (out == std::string::npos) return;
  for (size_t in = out; in < s.size();) {
    s[out++] = s[in];
    in += s[in] == '\r' && in + 1 < s.size() && s[in + 1] == '\r' ? 2 : 1;
  }
  s.resize(out);
}

void ClearFrom(ParsedPacket& p, size_t k) {
  for (; k < p.fields.size(); ++k)
    if (!p.fields[k].empty()) p.fields[k].clear();
}

// Splits by searching: for a body whose separators moved since it was scanned.
void SplitFields(ParsedPacket& p) {
  const std::string_view b = p.body;
  size_t from = 0;
  size_t k = 0;
  while (k < p.fields.size()) {
    const size_t sep = b.find(WireSep, from);
    p.fields[k++].assign(b.substr(from, sep == std::string_view::npos ? std::string_view::npos : sep - from));
    if (sep == std::string_view::npos) break;
    from = sep + WireSep.size();
  }
  ClearFrom(p, k);
}

// Splits the body as received, at the separators the scan found: nothing has moved them.
void SplitFieldsAt(ParsedPacket& p, std::string_view b, const BodyScan& scan) {
  size_t from = 0;
  size_t k = 0;
  for (; k < static_cast<size_t>(scan.separators); ++k) {
    p.fields[k].assign(b.substr(from, scan.separatorAt[k] - from));
    from = scan.separatorAt[k] + WireSep.size();
  }
  if (k < p.fields.size()) p.fields[k++].assign(b.substr(from));
  ClearFrom(p, k);
}

}  // namespace

std::vector<std::string> PacketReader::Feed(std::string_view bytes) {
  const PacketBatch batch(*this, bytes);
  return std::vector<std::string>(batch.begin(), batch.end());
}

void PacketReader::Take(std::string_view bytes, PacketBatch& batch) {
  std::vector<std::string_view>& out = batch.packets_;
  // A packet begun in an earlier read is finished in the leftover, which takes only the bytes
  // that packet still wants; once nothing is left over, the rest of the read is cut where it
  // lies. Cutting never depends on how the stream was split into reads, so the result is the
  // same as taking the whole read into the leftover. Packets cut in the leftover are copied
  // into the batch before the leftover moves on; they come first in it.
  size_t copies = 0;
  while (!leftover_.empty() && !bytes.empty()) {
    const size_t take = std::min(bytes.size(), Wanted());
    leftover_.append(bytes.data(), take);
    bytes.remove_prefix(take);
    const size_t pos = Cut(leftover_, out);
    for (; copies < out.size(); ++copies) batch.copied_.append(out[copies]);
    leftover_.erase(0, pos);
  }
  if (leftover_.empty()) {
    const size_t pos = Cut(bytes, out);
    leftover_.assign(bytes.substr(pos));
  }
  size_t offset = 0;
  for (size_t i = 0; i < copies; ++i) {
    out[i] = std::string_view(batch.copied_).substr(offset, out[i].size());
    offset += out[i].size();
  }
}

size_t PacketReader::Wanted() const {
  // The leftover begins with a marker, or with part of one when it is shorter than a header.
  const size_t have = leftover_.size();
  if (have < static_cast<size_t>(HeaderSize)) return static_cast<size_t>(HeaderSize) - have;
  const size_t length =
      static_cast<unsigned char>(leftover_[14]) * 256u + static_cast<unsigned char>(leftover_[15]);
  const size_t whole = static_cast<size_t>(HeaderSize) + length;
  return whole > have ? whole - have : 1;
}

size_t PacketReader::Cut(std::string_view data, std::vector<std::string_view>& out) {
  constexpr size_t kMarker = PacketMarker.size();
  size_t pos = 0;
  // How far the last read already searched the kept packet for a marker.
  size_t resume = std::exchange(searched_, 0);
  // The search for an inner marker runs on past the packet's end, so that the marker found
  // there serves as the start of the next packet without a second search.
  bool nextKnown = false;
  size_t next = std::string_view::npos;
  for (;;) {
    const size_t start = nextKnown ? next : FindMarker(data, pos);
    nextKnown = false;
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
    const bool searched = from + kMarker <= limit;
    const size_t found = searched ? FindMarker(data, from) : std::string_view::npos;
    if (found != std::string_view::npos && found + kMarker <= limit) {
      // Shorter than a header it is no packet: the marker hid inside another header.
      if (found - start >= static_cast<size_t>(HeaderSize)) out.push_back(data.substr(start, found - start));
      pos = found;
      continue;
    }
    if (end == std::string_view::npos || data.size() < end) {
      searched_ = limit - start >= kMarker ? limit - start - kMarker + 1 : 0;
      break;
    }
    out.push_back(data.substr(start, end - start));
    // A marker that runs across the declared end starts the next packet: look from the first
    // byte where one could begin. The packet keeps its declared bytes, so what it holds never
    // depends on bytes that come after it. No marker begins between `from` and `found`, and
    // `found` lies at or after this point, so it is the next one.
    pos = end - (kMarker - 1);
    nextKnown = searched;
    next = found;
  }
  return pos;
}

PacketBatch::PacketBatch(PacketReader& reader, std::string_view bytes) {
  packets_.reserve(std::min<size_t>(bytes.size() / HeaderSize + 2, 1024));
  reader.Take(bytes, *this);
}

const std::string& ParsedPacket::NoField() {
  static const std::string empty;
  return empty;
}

std::string ReplaceEmoteMarkers(std::string_view body, std::string_view nameStyle,
                                std::string_view emotionStyle) {
  std::string out(body);
  ReplaceMarkersIn(out, nameStyle, emotionStyle);
  return out;
}

ParsedPacket ParsePacket(std::string_view packet, const BodyRules& rules) {
  ParsedPacket p;
  ParsePacketInto(p, packet, rules);
  return p;
}

void ParsePacketInto(ParsedPacket& p, std::string_view packet, const BodyRules& rules) {
  p.ignored = false;
  p.wireService = 0;
  p.service = 0;
  p.status = 0;
  if (packet.size() < static_cast<size_t>(HeaderSize)) {
    p.ignored = true;
    p.header.clear();
    p.body.clear();
    ClearFrom(p, 0);
    return;
  }
  p.header.assign(packet.substr(0, HeaderSize));
  p.wireService = static_cast<unsigned char>(packet[11]);
  p.status = static_cast<unsigned char>(packet[12]) * 256 + static_cast<unsigned char>(packet[13]);

  const std::string_view raw = packet.substr(HeaderSize);
  const BodyScan scan = ScanBody(raw);
  std::string& body = p.body;
  body.assign(raw);
  // Each rule runs only when the bytes it acts on are there; a plain body is taken as it came.
  const bool lineFeeds = rules.lfToCr && scan.lf;
  if (lineFeeds) std::replace(body.begin(), body.end(), '\n', '\r');
  bool moved = false;  // whether the separators still lie where the scan found them
  if (scan.esc && (!rules.nameStyle.empty() || !rules.emotionStyle.empty()))
    moved = ReplaceMarkersIn(body, rules.nameStyle, rules.emotionStyle);
  if (lineFeeds || scan.cr || moved) {
    if (std::count(body.begin(), body.end(), '\r') > kMaxCarriageReturns) {
      p.ignored = true;
      body.clear();
      ClearFrom(p, 0);
      return;
    }
    size_t kept = body.size();
    while (kept > 0 && body[kept - 1] == '\r') --kept;
    body.resize(kept);
    HalveCarriageReturnRuns(body);
    moved = true;
  }
  if (moved)
    SplitFields(p);
  else
    SplitFieldsAt(p, raw, scan);
  p.service = scan.esc && body.find(kEmotionCode) != std::string::npos ? SvcEmotion : p.wireService;
}

}  // namespace quilm
