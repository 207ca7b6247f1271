#pragma once
// Received packets: cutting a connection's byte stream into packets, and reading one packet's
// service code, status and fields.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/wire.h"

namespace quilm {

// Cuts the byte stream of one connection into packets. Each connection owns its own reader, so
// an incomplete packet of one never mixes with the data of another.
//
// A packet starts at the marker "YCHT" 00 00 and holds the 16-byte header and as many body
// bytes as its length field says, unless a further marker begins inside that span: then the
// packet ends where that marker begins, also when the marker runs past the declared end, so no
// byte belongs to two packets. Markers are looked for from the byte after the previous one,
// header bytes included, so a marker inside a header ends that would-be packet (shorter than a
// header, it is dropped) and the packet behind it is read. A packet whose last declared bytes
// could begin a marker waits for the bytes that tell. Bytes between packets that do not start
// with a marker are skipped up to the next marker. The result does not depend on how the stream
// was cut into reads: a packet, or a marker, split across reads waits in the leftover.
class PacketBatch;
class ParsedPacket;
struct BodyRules;

// What the framing's marker search, which reads every byte of a packet anyway, saw of the
// packet's body: where its first separators begin and whether it holds any byte below 0x20
// (the bytes the body rules act on). Reading a plain body then needs no second pass over it.
struct BodyMarks {
  bool plain = false;            // seen whole and free of control bytes; nothing below holds otherwise
  int separators = 0;            // how many of `at` are set: at most eight
  std::array<uint32_t, 8> at{};  // where those separators begin, counted from the body's start
};

class PacketReader {
 public:
  // Takes the bytes of one read and returns copies of the packets it completed, in order. The
  // main window takes a PacketBatch instead, which copies only what it must.
  std::vector<std::string> Feed(std::string_view bytes);

  // The bytes kept for the next read (the start of an incomplete packet).
  const std::string& Leftover() const { return leftover_; }
  // Whether a packet whose declared bytes have all come is kept only because its last bytes
  // could begin a marker that a later read would complete.
  bool HoldsWholePacket() const;
  // The stream went quiet, so no marker was coming: the next take (an empty one will do) hands
  // that packet over at its declared end.
  void SettleHeld() { settle_ = true; }
  void Clear() {
    leftover_.clear();
    searched_ = 0;
  }

 private:
  friend class PacketBatch;
  // Cuts the bytes of one read into the batch. A packet that lies wholly in `bytes` is cut
  // where it lies; only a packet begun in an earlier read goes through the leftover.
  void Take(std::string_view bytes, PacketBatch& batch);
  // Cuts `data` into packets from its start, adding them to `out` as views of `data` and what
  // was seen of their bodies to `marks`, and returns where the unfinished part begins.
  size_t Cut(std::string_view data, std::vector<std::string_view>& out, std::vector<BodyMarks>& marks);
  // How many further bytes the kept packet needs before it can be handed over.
  size_t Wanted() const;

  std::string leftover_;
  size_t searched_ = 0;
  bool settle_ = false;    // SettleHeld was asked for
  bool settling_ = false;  // the cut hands a held packet over at its declared end  // offsets of the kept
                           // packet already searched for an inner marker
};

// The packets that one read completed, taken out of the reader together so that they can be
// handled afterwards: a handler that shows a box lets further reads into the same reader, and
// those must not disturb the packets still waiting here. Packets that lay wholly in the read's
// bytes stay views of them (the caller keeps its read buffer alive while it handles them); the
// ones finished from the reader's leftover are copied here.
class PacketBatch {
 public:
  PacketBatch(PacketReader& reader, std::string_view bytes);
  ~PacketBatch();
  PacketBatch(const PacketBatch&) = delete;
  PacketBatch& operator=(const PacketBatch&) = delete;

  auto begin() const { return packets_.begin(); }
  auto end() const { return packets_.end(); }
  size_t size() const { return packets_.size(); }
  std::string_view operator[](size_t i) const { return packets_[i]; }

  // The arrays that batches hand on to the next one on this thread keep the room of the largest
  // read; once the reads are over that room goes back.
  static void ReleaseSpares();
  static size_t SpareCapacity();

 private:
  friend class PacketReader;
  friend void ParsePacketInto(ParsedPacket& parsed, const PacketBatch& batch, size_t i,
                              const BodyRules& rules);
  std::string copied_;
  std::vector<std::string_view> packets_;
  std::vector<BodyMarks> marks_;  // one for each packet
};

// How a connection treats the bodies of its packets before reading them. Line-end and marker
// rules apply to the body only, never to the header.
struct BodyRules {
  // The chat connection reads line feeds as carriage returns; the event-room connection does
  // not.
  bool lfToCr = true;
  // The chat connection turns the markers that sending clients put around an emote's target
  // name and behind a custom emotion's verb into the receiver's own display styles for user
  // names and emotions. Empty texts leave the markers as they are.
  std::string nameStyle;
  std::string emotionStyle;
};

// One received packet, read. The header, the body and the fields are views, not copies: a
// body that no rule changed is the packet's own bytes, and one that a rule did change lives in
// this packet's buffer. The views stay valid while the packet's bytes (the batch of the read,
// or the copy a packet made by ParsePacket holds) and this packet live, and until the packet is
// read again. A packet is neither copied nor moved, so no copy can hold views of another
// packet's buffer.
class ParsedPacket {
 public:
  ParsedPacket() = default;
  // Reads a copy of `packet` that the result keeps: for a packet read once, whose bytes may go.
  explicit ParsedPacket(std::string_view packet, const BodyRules& rules = {});
  ParsedPacket(const ParsedPacket&) = delete;
  ParsedPacket& operator=(const ParsedPacket&) = delete;

  // More than 20 carriage returns in the body: the packet is dropped without a trace.
  bool ignored = false;
  int wireService = 0;  // the service byte of the header
  int service = 0;      // the same, or SvcEmotion for a body holding ESC "[*m"
  int status = 0;       // the two status bytes as one number (0xFFDE, 0x0010, ...)

  // The 16 header bytes as received.
  std::string_view Header() const { return header_; }
  // The body after the line-end rules.
  std::string_view Body() const { return body_; }

  // Field k, counted from 1 (F1 to F8), as a view into the body; empty outside that range.
  std::string_view FieldView(int k) const {
    if (k < 1 || k > count_) return {};
    const size_t i = static_cast<size_t>(k - 1);
    const size_t from = i == 0 ? 0 : ends_[i - 1] + kSepSize;
    return body_.substr(from, ends_[i] - from);
  }

  // The same as a string, made on first asking and kept until the packet is read again, so a
  // handler pays only for the fields it looks at. Not for use from two threads at once.
  const std::string& F(int k) const;

 private:
  friend void ParsePacketInto(ParsedPacket& parsed, std::string_view packet, const BodyRules& rules);
  friend void ParsePacketInto(ParsedPacket& parsed, const PacketBatch& batch, size_t i,
                              const BodyRules& rules);
  static constexpr size_t kSepSize = 2;

  // Reads a packet of a batch whose body no rule changes, at the separators the framing noted.
  void ReadAsReceived(std::string_view packet, const BodyMarks& marks);

  std::string held_;     // the packet's bytes, for a packet that keeps its own copy
  std::string edited_;   // the body, when a rule changed it
  std::string scratch_;  // room for the marker rules to write into
  std::string_view header_;
  std::string_view body_;
  int count_ = 0;                   // fields present: 1 to 8, or 0 for an ignored packet
  std::array<uint32_t, 8> ends_{};  // where each present field ends in the body
  mutable unsigned made_ = 0;       // a bit for each field whose string has been made
  mutable std::array<std::string, 8> strings_;
};

// Applies the body rules and the carriage-return rules to one framed packet and splits its body
// into fields. A packet shorter than a header gives an ignored result. The result keeps its
// own copy of the packet's bytes.
ParsedPacket ParsePacket(std::string_view packet, const BodyRules& rules = {});

// The same into a packet read before, every member overwritten, without copying `packet`: the
// result's views point into it, so it must outlive them. The packet's buffers keep their room,
// so reading a run of packets into one ParsedPacket allocates nothing once they have grown.
void ParsePacketInto(ParsedPacket& parsed, std::string_view packet, const BodyRules& rules = {});

// The same for packet `i` of `batch`, using what the framing already saw of its body: a plain
// body is not read again. The views point into the batch, which must outlive them.
inline void ParsePacketInto(ParsedPacket& parsed, const PacketBatch& batch, size_t i,
                            const BodyRules& rules = {});

// The case-insensitive replacement of the two emote markers (see BodyRules).
std::string ReplaceEmoteMarkers(std::string_view body, std::string_view nameStyle,
                                std::string_view emotionStyle);

// How many bytes at a time the searches over packets look at: as many as the processor can, or
// fewer, so that tests here also cover the paths that processors without the wider vectors
// take. Not to be changed while another thread reads packets.
enum class ScanWidth { Widest, Sixteen, Single };
void UseScanWidth(ScanWidth width);

// Here, so that a caller's loop over a batch keeps the plain body's path inline.
inline void ParsedPacket::ReadAsReceived(std::string_view packet, const BodyMarks& marks) {
  made_ = 0;
  ignored = false;
  header_ = packet.substr(0, HeaderSize);
  wireService = static_cast<unsigned char>(packet[11]);
  service = wireService;
  status = static_cast<unsigned char>(packet[12]) * 256 + static_cast<unsigned char>(packet[13]);
  body_ = packet.substr(HeaderSize);
  ends_ = marks.at;
  int k = marks.separators;
  if (k < 8) ends_[static_cast<size_t>(k++)] = static_cast<uint32_t>(body_.size());
  count_ = k;
}

inline void ParsePacketInto(ParsedPacket& p, const PacketBatch& batch, size_t i, const BodyRules& rules) {
  const std::string_view packet = batch.packets_[i];
  const BodyMarks& marks = batch.marks_[i];
  // No rule acts on a body without control bytes, so it is read as it came, split at the
  // separators the framing noted. Any other body goes the whole way.
  if (!marks.plain) [[unlikely]]
    return ParsePacketInto(p, packet, rules);
  p.ReadAsReceived(packet, marks);
}

}  // namespace quilm
