// Cutting received bytes into packets and reading them. The searches over the bytes are in
// protocol/packet_scan; the framing's marker search also notes what a body holds, so that
// reading a plain body costs no second pass.
#include "protocol/packet.h"

#include <algorithm>
#include <utility>

#include "core/strings.h"
#include "protocol/packet_scan.h"
#include "protocol/wire.h"

namespace quilm {

namespace {

using packet_scan::BodyScan;
using packet_scan::FindMarker;
using packet_scan::Marking;
using packet_scan::PartialMarkerStart;
using packet_scan::ScanBody;

constexpr std::string_view kNameMarker{"\x1B[%m\x1B[38m\x1B[1m"};
constexpr std::string_view kEmotionMarker{"\x1B[*m\x1B[36m\x1B[x1m"};
constexpr std::string_view kEmotionCode{"\x1B[*m"};
constexpr int kMaxCarriageReturns = 20;

// Writes `s` into `out` with every case-insensitive occurrence of `find`, which begins with
// ESC, replaced by the first `keep` bytes of `find` followed by `with`. Only the ESC bytes are
// candidates, found with a plain byte search, so a body without one costs a single scan.
// Returns whether anything was replaced; `out` holds the result only then.
bool ReplaceEscCI(std::string_view s, std::string_view find, size_t keep, std::string_view with,
                  std::string& out) {
  size_t at = s.find('\x1B');
  if (at == std::string_view::npos) return false;
  out.clear();
  size_t copied = 0;
  bool replaced = false;
  for (; at != std::string_view::npos; at = s.find('\x1B', at)) {
    if (EqualsCI(s.substr(at, find.size()), find)) {
      out.append(s.substr(copied, at - copied));
      out += find.substr(0, keep);
      out += with;
      at += find.size();
      copied = at;
      replaced = true;
    } else {
      ++at;
    }
  }
  if (!replaced) return false;
  out.append(s.substr(copied));
  return true;
}

// Replaces both markers in `body`, which views either the packet's bytes or `edited`; a body
// that changes moves into `edited`. Returns whether anything was replaced.
bool ReplaceMarkersIn(std::string_view& body, std::string& edited, std::string& scratch,
                      std::string_view nameStyle, std::string_view emotionStyle) {
  bool replaced = false;
  if (ReplaceEscCI(body, kNameMarker, 0, nameStyle, scratch)) {
    edited.swap(scratch);
    body = edited;
    replaced = true;
  }
  if (ReplaceEscCI(body, kEmotionMarker, kEmotionCode.size(), emotionStyle, scratch)) {
    edited.swap(scratch);
    body = edited;
    replaced = true;
  }
  return replaced;
}

// Whether an emote marker or the emotion code may begin in `body`: ESC "[%" or ESC "[*" (bytes
// that have no case) at one of its ESC bytes, the first of which is at `at`.
bool MarkerMayBeIn(std::string_view body, size_t at) {
  for (; at != std::string_view::npos; at = body.find('\x1B', at + 1))
    if (at + 2 < body.size() && body[at + 1] == '[' && (body[at + 2] == '%' || body[at + 2] == '*'))
      return true;
  return false;
}

// Collapses each pair of carriage returns into one, left to right. A body that has such a pair
// moves into `edited` (where it may already be) and is changed there.
void HalveCarriageReturnRuns(std::string_view& body, std::string& edited) {
  size_t out = body.find("\r\r");
  if (out == std::string_view::npos) return;
  if (body.data() == edited.data())
    edited.resize(body.size());
  else
    edited.assign(body);
  std::string& s = edited;
  for (size_t in = out; in < s.size();) {
    s[out++] = s[in];
    in += s[in] == '\r' && in + 1 < s.size() && s[in + 1] == '\r' ? 2 : 1;
  }
  s.resize(out);
  body = edited;
}

static_assert(WireSep.size() == 2, "the packet's field views step over two-byte separators");
using FieldEnds = std::array<uint32_t, 8>;

// Splits by searching: for a body whose separators moved since it was scanned. Returns the
// number of fields.
int SplitFields(std::string_view b, FieldEnds& ends) {
  size_t from = 0;
  int k = 0;
  while (k < 8) {
    const size_t sep = b.find(WireSep, from);
    if (sep == std::string_view::npos) {
      ends[static_cast<size_t>(k++)] = static_cast<uint32_t>(b.size());
      break;
    }
    ends[static_cast<size_t>(k++)] = static_cast<uint32_t>(sep);
    from = sep + WireSep.size();
  }
  return k;
}

// Splits the body as received, at the separators the scan found and wrote into `ends`: nothing
// has moved them. The last field, when fewer than eight, runs to the end of the body.
int SplitFieldsAt(size_t size, const BodyScan& scan, FieldEnds& ends) {
  int k = scan.separators;
  if (k < 8) ends[static_cast<size_t>(k++)] = static_cast<uint32_t>(size);
  return k;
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
  // Moves what a cut of the leftover gave into the batch and lets go of those bytes. A packet
  // that is the whole leftover, as a large one that came in many reads is, takes the leftover's
  // bytes as they are instead of a copy.
  const auto keepCut = [&](size_t pos) {
    if (copies + 1 == out.size() && batch.copied_.empty() && pos == leftover_.size() &&
        out[copies].data() == leftover_.data()) {
      batch.copied_.swap(leftover_);
      leftover_.clear();
      ++copies;
      return;
    }
    for (; copies < out.size(); ++copies) batch.copied_.append(out[copies]);
    leftover_.erase(0, pos);
  };
  if (std::exchange(settle_, false) && HoldsWholePacket()) {
    settling_ = true;
    const size_t pos = Cut(leftover_, out, batch.marks_);
    settling_ = false;
    keepCut(pos);
  }
  while (!leftover_.empty() && !bytes.empty()) {
    const size_t wanted = Wanted();
    const size_t take = std::min(bytes.size(), wanted);
    // Room for all the packet wants at once: a large packet that comes in many small reads
    // would otherwise be copied again each time the leftover outgrows its room.
    if (leftover_.capacity() < leftover_.size() + wanted) leftover_.reserve(leftover_.size() + wanted);
    leftover_.append(bytes.data(), take);
    bytes.remove_prefix(take);
    keepCut(Cut(leftover_, out, batch.marks_));
  }
  if (leftover_.empty()) {
    const size_t pos = Cut(bytes, out, batch.marks_);
    leftover_.assign(bytes.substr(pos));
  }
  size_t offset = 0;
  for (size_t i = 0; i < copies; ++i) {
    out[i] = std::string_view(batch.copied_).substr(offset, out[i].size());
    offset += out[i].size();
  }
}

bool PacketReader::HoldsWholePacket() const {
  const size_t have = leftover_.size();
  if (have < static_cast<size_t>(HeaderSize) || leftover_.compare(0, PacketMarker.size(), PacketMarker) != 0)
    return false;
  const size_t length =
      static_cast<unsigned char>(leftover_[14]) * 256u + static_cast<unsigned char>(leftover_[15]);
  return static_cast<size_t>(HeaderSize) + length <= have;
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

size_t PacketReader::Cut(std::string_view data, std::vector<std::string_view>& out,
                         std::vector<BodyMarks>& marks) {
  constexpr size_t kMarker = PacketMarker.size();
  constexpr size_t kHeader = static_cast<size_t>(HeaderSize);
  size_t pos = 0;
  // How far the last read already searched the kept packet for a marker.
  size_t resume = std::exchange(searched_, 0);
  // The search for an inner marker runs on past the packet's end, so that the marker found
  // there serves as the start of the next packet without a second search.
  bool nextKnown = false;
  size_t next = std::string_view::npos;
  for (;;) {
    size_t start = nextKnown ? next : FindMarker(data, pos);
    nextKnown = false;
    if (start == std::string_view::npos) {
      // No packet starts here: drop what lies before a possible marker split by the read.
      pos = PartialMarkerStart(data, pos);
      break;
    }
    if (start != 0) resume = 0;
    // Most packets end where their length says and the next marker begins: those are cut in
    // one pass each, and the search below takes over where that does not hold.
    if (resume == 0) start = packet_scan::CutPlainRun(data, start, out, marks);
    pos = start;
    // The packet's span: its header and declared body, as far as the bytes have come.
    size_t end = std::string_view::npos;
    if (data.size() - start >= kHeader) {
      const size_t length =
          static_cast<unsigned char>(data[start + 14]) * 256u + static_cast<unsigned char>(data[start + 15]);
      end = start + kHeader + length;
    }
    // The first marker that begins inside that span ends the packet early, also one that runs
    // past the declared end: no byte belongs to two packets. The search starts at the byte after
    // this marker (header bytes included), resumes where the last read left it, and runs on past
    // the span, so that the marker found there serves as the start of the next packet.
    const size_t limit = std::min(end, data.size());
    const size_t from = start + std::max<size_t>(1, resume);
    resume = 0;
    const bool searched = from + kMarker <= data.size();
    // Where the search passes over the whole body it notes what the body holds, so that the
    // body need not be read again; a search resumed past the body's start cannot.
    const size_t bodyFrom = start + kHeader;
    size_t found = std::string_view::npos;
    // Noted here and kept only for a packet that is cut, so a read that cuts none allocates nothing.
    BodyMarks seen;
    Marking marking{.at = seen.at};
    const bool marked = searched && packet_scan::CanMark(data) && from == start + 1 && bodyFrom < limit;
    if (marked) found = packet_scan::FindMarkerMarking(data, start, limit, marking);
    if (searched && !marked) found = FindMarker(data, from);
    if (found != std::string_view::npos && found < end) {
      // Shorter than a header it is no packet: the marker hid inside another header.
      if (found - start >= kHeader) {
        out.push_back(data.substr(start, found - start));
        seen.plain = marked && marking.seen >= found && marking.firstControl >= found;
        // The separators noted in the declared body may run past this shorter one.
        int k = marking.separators;
        while (k > 0 && bodyFrom + seen.at[static_cast<size_t>(k - 1)] + 1 >= found) --k;
        seen.separators = k;
        marks.push_back(seen);
      }
      pos = found;
      continue;
    }
    // A packet whose declared bytes have not all come waits for them; so does one whose last
    // bytes could still begin a marker that the next read completes.
    if (end == std::string_view::npos || data.size() < end ||
        (!settling_ && PartialMarkerStart(data, std::max(from, end - std::min(end, kMarker - 1))) < end)) {
      searched_ = data.size() - start >= kMarker ? data.size() - start - kMarker + 1 : 0;
      break;
    }
    out.push_back(data.substr(start, end - start));
    seen.plain = marked && marking.seen >= end && marking.firstControl >= end;
    seen.separators = marking.separators;
    marks.push_back(seen);
    // No marker begins between `from` and `found`, and `found` lies at or after the declared
    // end, so it is the next one.
    pos = end;
    nextKnown = searched;
    next = found;
  }
  return pos;
}

namespace {

// The arrays of the last batch let go on this thread, for the next batch to use: a batch is
// made for every read, and allocating its arrays each time cost about a tenth of cutting its
// packets.
thread_local std::vector<std::string_view> sparePackets;
thread_local std::vector<BodyMarks> spareMarks;

}  // namespace

void PacketBatch::ReleaseSpares() {
  std::vector<std::string_view>().swap(sparePackets);
  std::vector<BodyMarks>().swap(spareMarks);
}

size_t PacketBatch::SpareCapacity() {
  return sparePackets.capacity() + spareMarks.capacity();
}

PacketBatch::~PacketBatch() {
  if (sparePackets.capacity() < packets_.capacity()) {
    packets_.clear();
    sparePackets.swap(packets_);
  }
  if (spareMarks.capacity() < marks_.capacity()) {
    marks_.clear();
    spareMarks.swap(marks_);
  }
}

PacketBatch::PacketBatch(PacketReader& reader, std::string_view bytes) {
  // The arrays grow only as packets come: most reads of a large packet complete none, and a
  // batch that holds none allocates nothing.
  packets_.swap(sparePackets);
  marks_.swap(spareMarks);
  reader.Take(bytes, *this);
}

ParsedPacket::ParsedPacket(std::string_view packet, const BodyRules& rules) : held_(packet) {
  ParsePacketInto(*this, held_, rules);
}

const std::string& ParsedPacket::F(int k) const {
  static const std::string none;
  if (k < 1 || k > 8) return none;
  const size_t i = static_cast<size_t>(k - 1);
  if ((made_ & (1u << i)) == 0) {
    strings_[i].assign(FieldView(k));
    made_ |= 1u << i;
  }
  return strings_[i];
}

std::string ReplaceEmoteMarkers(std::string_view body, std::string_view nameStyle,
                                std::string_view emotionStyle) {
  std::string edited;
  std::string scratch;
  std::string_view view = body;
  ReplaceMarkersIn(view, edited, scratch, nameStyle, emotionStyle);
  return std::string(view);
}

ParsedPacket ParsePacket(std::string_view packet, const BodyRules& rules) {
  return ParsedPacket(packet, rules);
}

void ParsePacketInto(ParsedPacket& p, std::string_view packet, const BodyRules& rules) {
  p.made_ = 0;
  p.ignored = false;
  p.wireService = 0;
  p.service = 0;
  p.status = 0;
  p.body_ = {};
  p.count_ = 0;
  if (packet.size() < static_cast<size_t>(HeaderSize)) {
    p.ignored = true;
    p.header_ = {};
    return;
  }
  p.header_ = packet.substr(0, HeaderSize);
  p.wireService = static_cast<unsigned char>(packet[11]);
  p.status = static_cast<unsigned char>(packet[12]) * 256 + static_cast<unsigned char>(packet[13]);

  const std::string_view raw = packet.substr(HeaderSize);
  const BodyScan scan = ScanBody(raw, p.ends_);
  // The body stays a view of the packet's bytes until a rule changes something: only then is
  // it copied into the packet's own buffer.
  std::string_view body = raw;
  const bool lineFeeds = rules.lfToCr && scan.lf;
  if (lineFeeds) {
    p.edited_.assign(raw);
    std::replace(p.edited_.begin(), p.edited_.end(), '\n', '\r');
    body = p.edited_;
  }
  // Only a body with something like a marker in it goes through the marker rules, and only
  // such a body can hold the emotion code: the other rules never make one.
  const bool markers = scan.firstEsc != std::string_view::npos && MarkerMayBeIn(raw, scan.firstEsc);
  bool moved = false;  // whether the separators still lie where the scan found them
  if (markers && (!rules.nameStyle.empty() || !rules.emotionStyle.empty()))
    moved = ReplaceMarkersIn(body, p.edited_, p.scratch_, rules.nameStyle, rules.emotionStyle);
  if (lineFeeds || scan.cr || moved) {
    if (std::count(body.begin(), body.end(), '\r') > kMaxCarriageReturns) {
      p.ignored = true;
      return;
    }
    while (!body.empty() && body.back() == '\r') body.remove_suffix(1);
    HalveCarriageReturnRuns(body, p.edited_);
    moved = true;
  }
  p.body_ = body;
  p.count_ = moved ? SplitFields(body, p.ends_) : SplitFieldsAt(raw.size(), scan, p.ends_);
  p.service = markers && body.find(kEmotionCode) != std::string_view::npos ? SvcEmotion : p.wireService;
}

}  // namespace quilm
