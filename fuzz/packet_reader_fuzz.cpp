// Fuzzes the packet reader and the packet parser with arbitrary received bytes: however the bytes
// are cut into reads, the same packets come out, every packet reads without fault, and the kept
// leftover stays within one packet's size and the start of a marker. The fast paths (packets cut where they
// lie in a read, batches that outlive further reads, a ParsedPacket reused from packet to packet, bodies
// scanned many bytes at a time) are checked against a plain model below that applies each rule over the
// whole body in turn. The model of each framed packet is made once and checked against every
// place that packet is read from.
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

// The plain model of the reader, given the whole stream at once: each packet is searched for
// from the last one's end. The packets and the leftover are views of the stream.
struct ModelCut {
  std::vector<std::string_view> packets;
  std::string_view leftover;
};

ModelCut ModelFrame(std::string_view data) {
  ModelCut cut;
  const size_t marker = quilm::PacketMarker.size();
  const size_t header = quilm::HeaderSize;
  size_t pos = 0;
  for (;;) {
    const size_t start = data.find(quilm::PacketMarker, pos);
    if (start == std::string_view::npos) {
      // Keep a possible marker split by the read, nothing before it.
      size_t keep = std::max(pos, data.size() > marker ? data.size() - marker + 1 : 0);
      while (keep < data.size() && !quilm::PacketMarker.starts_with(data.substr(keep))) ++keep;
      pos = keep;
      break;
    }
    pos = start;
    size_t end = std::string_view::npos;
    if (data.size() - start >= header)
      end = start + header + static_cast<unsigned char>(data[start + 14]) * 256u +
            static_cast<unsigned char>(data[start + 15]);
    const size_t from = start + 1;
    // A marker that begins before the declared end, wholly inside it or not, ends the packet.
    const size_t inner = data.find(quilm::PacketMarker, from);
    if (inner != std::string_view::npos && inner < end) {
      if (inner - start >= header) cut.packets.push_back(data.substr(start, inner - start));
      pos = inner;
      continue;
    }
    // Waits for the declared bytes, and for the bytes that decide whether its last ones begin
    // a marker.
    bool maybeMarker = false;
    if (end != std::string_view::npos && data.size() >= end)
      for (size_t at = std::max(from, end - (marker - 1)); at < end; ++at)
        maybeMarker = maybeMarker || quilm::PacketMarker.starts_with(data.substr(at));
    if (end == std::string_view::npos || data.size() < end || maybeMarker) break;
    cut.packets.push_back(data.substr(start, end - start));
    pos = end;
  }
  cut.leftover = data.substr(pos);
  return cut;
}

bool SamePackets(const std::vector<std::string>& got, const std::vector<std::string_view>& want) {
  return std::equal(got.begin(), got.end(), want.begin(), want.end());
}

// Replaces every case-insensitive occurrence of `find`, trying each position in turn, and
// returns the result: `s` itself when it holds no first byte of `find`, else a view of `out`,
// which it must not view.
std::string_view ModelReplaceCI(std::string_view s, std::string_view find, std::string_view with,
                                std::string& out) {
  // The styles looked for start with the escape byte, which has no other case: only its places
  // need comparing, and the bytes between go over as they are.
  if (find.empty() || quilm::LowerByte(static_cast<unsigned char>(find[0])) !=
                          quilm::UpperByte(static_cast<unsigned char>(find[0])))
    __builtin_trap();
  size_t at = s.find(find[0]);
  if (at == std::string_view::npos) return s;
  out.assign(s.substr(0, at));
  while (at < s.size()) {
    if (quilm::EqualsCI(s.substr(at, find.size()), find)) {
      out += with;
      at += find.size();
    } else {
      out += s[at++];
    }
    const size_t next = std::min(s.find(find[0], at), s.size());
    out.append(s.substr(at, next - at));
    at = next;
  }
  return out;
}

// What the plain model of the parser gives. The body views the packet until a rule changes it,
// then one of the model's two buffers; the model is filled in place and never copied, so those
// views stay its own.
struct ModelPacket {
  ModelPacket() = default;
  ModelPacket(const ModelPacket&) = delete;
  ModelPacket& operator=(const ModelPacket&) = delete;

  bool ignored = false;
  int wireService = 0;
  int service = 0;
  int status = 0;
  std::string_view header;  // a view of the packet, which outlives its model
  std::string_view body;
  int fields = 0;
  std::array<std::pair<size_t, size_t>, 8> field{};  // where each present field starts, its size
  std::array<std::string, 2> buffers;

  std::string_view Field(int k) const {
    if (k < 1 || k > fields) return {};
    const auto [from, size] = field[static_cast<size_t>(k - 1)];
    return body.substr(from, size);
  }
  // The buffer the body does not view, for a rule to write its result into.
  std::string& Spare() { return body.data() == buffers[0].data() ? buffers[1] : buffers[0]; }
};

// The plain model of the parser: each rule over the whole body, in turn. Written into `p`,
// whose buffers keep their room from packet to packet.
void ModelParse(std::string_view packet, const quilm::BodyRules& rules, ModelPacket& p) {
  p.ignored = false;
  p.wireService = p.service = p.status = 0;
  p.header = p.body = {};
  p.fields = 0;
  if (packet.size() < static_cast<size_t>(quilm::HeaderSize)) {
    p.ignored = true;
    return;
  }
  p.header = packet.substr(0, quilm::HeaderSize);
  p.wireService = static_cast<unsigned char>(packet[11]);
  p.status = static_cast<unsigned char>(packet[12]) * 256 + static_cast<unsigned char>(packet[13]);
  std::string_view body = packet.substr(quilm::HeaderSize);
  if (rules.lfToCr && body.find('\n') != std::string_view::npos) {
    std::string& out = p.Spare();
    out.assign(body);
    for (size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at + 1)) out[at] = '\r';
    body = out;
  }
  if (!rules.nameStyle.empty() || !rules.emotionStyle.empty()) {
    p.body = body;
    body = p.body = ModelReplaceCI(body, "\x1B[%m\x1B[38m\x1B[1m", rules.nameStyle, p.Spare());
    const std::string emotion = "\x1B[*m" + rules.emotionStyle;
    body = ModelReplaceCI(body, "\x1B[*m\x1B[36m\x1B[x1m", emotion, p.Spare());
  }
  int crs = 0;
  for (size_t at = body.find('\r'); at != std::string_view::npos && crs <= 20; at = body.find('\r', at + 1))
    ++crs;
  if (crs > 20) {
    p.ignored = true;
    p.body = {};
    return;
  }
  while (!body.empty() && body.back() == '\r') body.remove_suffix(1);
  if (body.find("\r\r") != std::string_view::npos) {
    p.body = body;
    std::string& out = p.Spare();
    out = quilm::Replace(body, "\r\r", "\r");
    body = out;
  }
  p.body = body;
  size_t from = 0;
  while (p.fields < 8) {
    const size_t sep = body.find(quilm::WireSep, from);
    const size_t end = sep == std::string_view::npos ? body.size() : sep;
    p.field[static_cast<size_t>(p.fields++)] = {from, end - from};
    if (sep == std::string_view::npos) break;
    from = sep + quilm::WireSep.size();
  }
  p.service = body.find("\x1B[*m") != std::string_view::npos ? quilm::SvcEmotion : p.wireService;
}

// Every member of a parsed packet against the model. The fields are asked for in the order
// `viewFirst` says, as a view and as a string, so a string made from the view (and one made
// before the packet was read again) must hold the same bytes.
bool SameParse(const quilm::ParsedPacket& a, const ModelPacket& b, bool viewFirst) {
  bool same = a.ignored == b.ignored && a.wireService == b.wireService && a.service == b.service &&
              a.status == b.status && a.Header() == b.header && a.Body() == b.body;
  for (int k = 0; k <= 9; ++k) {
    const std::string_view want = b.Field(k);
    if (viewFirst) {
      same = same && a.FieldView(k) == want && a.F(k) == want;
    } else {
      same = same && a.F(k) == want && a.FieldView(k) == want;
    }
  }
  return same;
}

// The strings of the fields alone, asked again of a packet whose other members SameParse has
// just checked and which has not been read since.
bool SameStrings(const quilm::ParsedPacket& a, const ModelPacket& b) {
  bool same = true;
  for (int k = 0; k <= 9; ++k) same = same && a.F(k) == b.Field(k);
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

  const ModelCut model = ModelFrame(stream);
  const std::vector<std::string_view>& expected = model.packets;

  quilm::PacketReader whole;
  Check(SamePackets(whole.Feed(stream), expected));
  Check(whole.Leftover() == model.leftover);

  quilm::PacketReader pieces;
  std::vector<std::string> got;
  for (size_t at = 0; at < stream.size(); at += step) {
    for (auto& p : pieces.Feed(stream.substr(at, step))) got.push_back(std::move(p));
    // One packet, and the bytes after it that may finish a marker begun in its last ones.
    Check(pieces.Leftover().size() <=
          static_cast<size_t>(quilm::HeaderSize + quilm::MaxBodySize) + quilm::PacketMarker.size() - 2);
  }
  Check(SamePackets(got, expected));
  Check(pieces.Leftover() == whole.Leftover());

  // In pieces, as batches that must stay as they were while later reads come in.
  quilm::PacketReader batched;
  std::vector<std::unique_ptr<quilm::PacketBatch>> batches;
  batches.reserve(stream.size() / step + 1);
  for (size_t at = 0; at < stream.size(); at += step)
    batches.push_back(std::make_unique<quilm::PacketBatch>(batched, stream.substr(at, step)));

  quilm::BodyRules chat;
  chat.nameStyle = "\x1B[#C00000m";
  chat.emotionStyle = "\x1B[4m";
  quilm::BodyRules event;
  event.lfToCr = false;
  quilm::BodyRules oddStyles;  // styles that hold the bytes the rules act on
  oddStyles.nameStyle = "\r\r";
  oddStyles.emotionStyle = std::string("\xC0\x80\n", 3);
  const std::array<const quilm::BodyRules*, 3> allRules{&chat, &event, &oddStyles};
  // The model of each framed packet under each rule set, made once: the same bytes come back
  // from every batch below and among the inputs. The models and their buffers are kept from one
  // input to the next (each is written whole), so that a long packet's model is not allocated
  // afresh.
  static std::vector<std::unique_ptr<std::array<ModelPacket, 3>>> modelStore;
  while (modelStore.size() < expected.size())
    modelStore.push_back(std::make_unique<std::array<ModelPacket, 3>>());
  const auto models = [&](size_t j) -> std::array<ModelPacket, 3>& { return *modelStore[j]; };
  for (size_t j = 0; j < expected.size(); ++j)
    for (size_t r = 0; r < allRules.size(); ++r) ModelParse(expected[j], *allRules[r], models(j)[r]);

  // One packet reused throughout, as the main window reads them, and from one input to the next;
  // garbage between the packets (the stream itself, cut anywhere) is read as well, to reach the
  // short and odd forms.
  static quilm::ParsedPacket reused;
  // Packets read from their batch use what the framing saw of their bodies: in reads of `step`
  // bytes (many finished in the leftover) and in one read of the whole stream. Each run of
  // batches holds the expected packets, in order.
  quilm::PacketReader once;
  const quilm::PacketBatch wholeBatch(once, stream);
  const auto checkBatch = [&](const quilm::PacketBatch& b, size_t& j) {
    for (size_t i = 0; i < b.size(); ++i, ++j) {
      Check(j < expected.size() && b[i] == expected[j]);
      for (size_t r = 0; r < allRules.size(); ++r) {
        quilm::ParsePacketInto(reused, b, i, *allRules[r]);
        Check(SameParse(reused, models(j)[r], r == 0));
      }
    }
  };
  size_t j = 0;
  for (const auto& batch : batches) checkBatch(*batch, j);
  Check(j == expected.size());
  j = 0;
  checkBatch(wholeBatch, j);
  Check(j == expected.size());

  std::vector<std::string_view> inputs(got.begin(), got.end());
  for (size_t at = 0; at < stream.size(); at += step * 7) inputs.push_back(stream.substr(at, step * 3));
  // An input whose bytes came before is not read again: the same bytes give the same results
  // (a long run of one byte gives many equal cuts).
  std::vector<std::string_view> distinct(inputs);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<bool> done(distinct.size());
  static std::array<ModelPacket, 3> made;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string_view packet = inputs[i];
    const size_t at =
        static_cast<size_t>(std::lower_bound(distinct.begin(), distinct.end(), packet) - distinct.begin());
    if (done[at]) continue;
    done[at] = true;
    // The first inputs are the framed packets, whose models are made.
    const auto modelOf = [&](size_t r) -> const ModelPacket& {
      return i < got.size() ? models(i)[r] : made[r];
    };
    for (size_t r = 0; r < allRules.size(); ++r) {
      const quilm::BodyRules& rules = *allRules[r];
      if (i >= got.size()) ModelParse(packet, rules, made[r]);
      const ModelPacket& model = modelOf(r);
      quilm::ParsePacketInto(reused, packet, rules);
      Check(SameParse(reused, model, r != 1));
      Check(SameStrings(reused, model));  // the strings made above, asked again
      Check(SameParse(quilm::ParsePacket(packet, rules), model, r == 0));
      const quilm::PacketPlan plan = quilm::PlanPacket(reused, "Orvan_KMarrow", "Lobby");
      if (plan.action == quilm::Action::ShowRaw)
        Check(quilm::RawPacketText(reused).find('\0') == std::string::npos);
      // Each field decoded, once for each text it takes under the rules (a field the rules left
      // as it was under the previous ones would only be decoded again).
      for (int k = 1; k <= 8; ++k)
        if (r == 0 || model.Field(k) != modelOf(r - 1).Field(k)) (void)quilm::FromUTF8(reused.F(k));
    }
  }
  Check(quilm::FromUTF8(quilm::ToUTF8(stream)) == stream);
  return 0;
}
