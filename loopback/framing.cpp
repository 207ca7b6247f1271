#include "loopback/framing.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace quilm::loopback {

namespace {

constexpr std::string_view kMarker{"YCHT\0\0", 6};
constexpr std::string_view kEventMagic{"YAUD", 4};

uint8_t Byte(std::string_view s, size_t i) {
  return static_cast<uint8_t>(s[i]);
}

}  // namespace

std::string MakePacket(uint8_t service, std::string_view body, uint16_t status) {
  if (body.size() > kMaxBody) return {};
  std::string p("YCHT\x00\x00\x01\x7D\x00\x00\x00", 11);
  p += static_cast<char>(service);
  p += static_cast<char>(status >> 8);
  p += static_cast<char>(status & 0xFF);
  p += static_cast<char>(body.size() >> 8);
  p += static_cast<char>(body.size() & 0xFF);
  p.append(body);
  return p;
}

std::string MakeEventHello(std::string_view eventId) {
  std::string body = "2";
  body.append(kWireSep).append(eventId).append(kWireSep);
  if (body.size() > 255) return {};
  std::string p("YAUD\x00\x00\x01\x00\x00\x00\x00\x0A\x00\x00\x00", 15);
  p += static_cast<char>(body.size());
  return p + body;
}

namespace {

// Where the run of bytes below `limit` (0x80 or 0xC0) that starts at `from` ends, eight bytes at
// a time while none of them has its top bit set.
size_t RunBelow(std::string_view text, size_t from, uint8_t limit) {
  size_t q = from;
  for (uint64_t word = 0; q + 8 <= text.size(); q += 8) {
    std::memcpy(&word, text.data() + q, 8);
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  while (q < text.size() && Byte(text, q) < limit) ++q;
  return q;
}

}  // namespace

std::string WireEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t run = RunBelow(text, i, 0x80);
    out.append(text.substr(i, run - i));
    i = run;
    if (i == text.size()) break;
    const uint8_t b = Byte(text, i++);
    out += static_cast<char>(0xC0 | (b >> 6));
    out += static_cast<char>(0x80 | (b & 0x3F));
  }
  return out;
}

std::string WireDecode(std::string_view wire) {
  std::string out;
  out.reserve(wire.size());
  size_t i = 0;
  while (i < wire.size()) {
    // Bytes below C0 stand for themselves.
    const size_t run = RunBelow(wire, i, 0xC0);
    out.append(wire.substr(i, run - i));
    i = run;
    if (i == wire.size()) break;
    const uint8_t b1 = Byte(wire, i);
    unsigned code = b1;
    size_t used = 1;
    if (i + 2 < wire.size() && (b1 & 0xE0) == 0xE0 && (Byte(wire, i + 1) & 0xC0) == 0x80 &&
        (Byte(wire, i + 2) & 0xC0) == 0x80) {
      code = (b1 & 0x1F) * 4096u + (Byte(wire, i + 1) & 0x3F) * 64u + (Byte(wire, i + 2) & 0x3F);
      used = 3;
    } else if (i + 1 < wire.size() && (b1 & 0xE0) == 0xC0 && (Byte(wire, i + 1) & 0xC0) == 0x80) {
      code = (b1 & 0x1F) * 64u + (Byte(wire, i + 1) & 0x3F);
      used = 2;
    }
    out += code >= 256 ? '?' : static_cast<char>(code);
    i += used;
  }
  return out;
}

std::vector<std::string> Fields(std::string_view body, std::string_view sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = body.find(sep, start);
    if (at == std::string_view::npos) {
      out.emplace_back(body.substr(start));
      return out;
    }
    out.emplace_back(body.substr(start, at - start));
    start = at + sep.size();
  }
}

std::string JoinFields(const std::vector<std::string>& fields, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out.append(sep);
    out += fields[i];
  }
  return out;
}

void PacketReader::Feed(std::string_view bytes) {
  if (!error_.empty()) return;
  // Read bytes are dropped only now and then, so a long run of packets costs its length once.
  if (start_ > 0 && (start_ == buffer_.size() || start_ >= 65536)) {
    work_ += buffer_.size() - start_;
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

PacketReader::Result PacketReader::Fail(std::string why) {
  error_ = std::move(why);
  buffer_.clear();
  start_ = checked_ = 0;
  return Result::kError;
}

PacketReader::Result PacketReader::Next(Packet& packet) {
  if (!error_.empty()) return Result::kError;
  const std::string_view rest = std::string_view(buffer_).substr(start_);
  if (rest.empty()) return Result::kNeedMore;
  // The marker is checked on whatever part of it has arrived, so a wrong start is refused at once.
  const size_t head = std::min(rest.size(), kMarker.size());
  if (rest.substr(0, head) != kMarker.substr(0, head)) {
    return Fail("wrong packet marker");
  }
  if (rest.size() < kHeaderSize) return Result::kNeedMore;
  const size_t length = Byte(rest, 14) * 256u + Byte(rest, 15);
  // A declared length that runs into a following packet: the next marker shows up inside the
  // body, complete or not. What an earlier call searched is not searched again, except for the
  // few bytes a marker could start in.
  const std::string_view arrived = rest.substr(kHeaderSize, length);
  const size_t from = checked_ > kMarker.size() ? checked_ - kMarker.size() : 0;
  work_ += arrived.size() > from ? arrived.size() - from : 0;
  if (arrived.find(kMarker, from) != std::string_view::npos) {
    return Fail("declared length runs past the packet");
  }
  checked_ = arrived.size();
  if (rest.size() < kHeaderSize + length) {
    // Room for the whole packet at once: one that comes in many small reads would otherwise be
    // copied again each time the buffer outgrows its room.
    buffer_.reserve(start_ + kHeaderSize + length);
    return Result::kNeedMore;
  }
  // The client never puts the byte 00 into a body: its sender drops it or stops the text there.
  if (arrived.find('\0') != std::string_view::npos) return Fail("body is not valid text");
  packet.service = Byte(rest, 11);
  packet.status = static_cast<uint16_t>(Byte(rest, 12) * 256u + Byte(rest, 13));
  packet.body.assign(arrived);
  start_ += kHeaderSize + length;
  checked_ = 0;
  return Result::kPacket;
}

std::optional<std::string> ParseEventHello(std::string_view bytes, size_t& consumed, bool& needMore) {
  consumed = 0;
  needMore = false;
  const size_t head = std::min(bytes.size(), kEventMagic.size());
  if (bytes.substr(0, head) != kEventMagic.substr(0, head)) return std::nullopt;
  if (bytes.size() < kHeaderSize) {
    needMore = true;
    return std::nullopt;
  }
  const size_t length = Byte(bytes, 14) * 256u + Byte(bytes, 15);
  if (bytes.size() < kHeaderSize + length) {
    needMore = true;
    return std::nullopt;
  }
  const std::vector<std::string> f = Fields(bytes.substr(kHeaderSize, length));
  if (f.size() < 2 || f[0] != "2" || f[1].empty()) return std::nullopt;
  consumed = kHeaderSize + length;
  return f[1];
}

std::string Printable(std::string_view bytes, size_t limit) {
  std::string out;
  for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const uint8_t b = Byte(bytes, i);
    if (b == 0xC0 && i + 1 < bytes.size() && Byte(bytes, i + 1) == 0x80) {
      out += " | ";
      ++i;
    } else if (b == 0x01 || b == 0x02) {
      out += b == 0x01 ? "^A" : "^B";
    } else if (b < 0x20 || b == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", b);
      out += hex;
    } else {
      out += static_cast<char>(b);
    }
  }
  if (bytes.size() > limit) out += "...";
  return out;
}

}  // namespace quilm::loopback
