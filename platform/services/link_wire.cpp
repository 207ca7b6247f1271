#include "platform/services/link_wire.h"

#include <algorithm>

namespace quilm::link {
namespace {

constexpr size_t kHeader = 1 + 4 + 1 + 2;  // kind, id, op, field count

void PutU32(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

std::uint32_t GetU32(std::string_view in, size_t at) {
  auto b = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

bool KnownOp(unsigned char op) {
  return op >= static_cast<unsigned char>(Op::kList) && op <= static_cast<unsigned char>(Op::kDdeNotify);
}

Frame DecodeBody(std::string_view body) {
  Frame frame;
  frame.valid = false;
  const auto kind = static_cast<unsigned char>(body[0]);
  frame.id = GetU32(body, 1);
  const auto op = static_cast<unsigned char>(body[5]);
  if (kind > static_cast<unsigned char>(Kind::kNotice) || !KnownOp(op)) return frame;
  frame.kind = static_cast<Kind>(kind);
  frame.op = static_cast<Op>(op);
  const size_t count = static_cast<unsigned char>(body[6]) << 8 | static_cast<unsigned char>(body[7]);
  // Every field takes at least its 4-byte length, so the body bounds how many can be read.
  frame.fields.reserve(std::min(count, (body.size() - kHeader) / 4));
  size_t at = kHeader;
  for (size_t i = 0; i < count; ++i) {
    if (body.size() - at < 4) return frame;
    const std::uint32_t len = GetU32(body, at);
    at += 4;
    if (body.size() - at < len) return frame;
    frame.fields.emplace_back(body.substr(at, len));
    at += len;
  }
  frame.valid = at == body.size();
  return frame;
}

}  // namespace

std::optional<std::int32_t> Frame::Int(size_t i) const {
  if (i >= fields.size() || fields[i].size() != 4) return std::nullopt;
  return static_cast<std::int32_t>(GetU32(fields[i], 0));
}

std::optional<std::string> Frame::Text(size_t i) const {
  if (i >= fields.size()) return std::nullopt;
  return fields[i];
}

std::string IntField(std::int32_t value) {
  std::string out;
  PutU32(out, static_cast<std::uint32_t>(value));
  return out;
}

std::string Encode(const Frame& frame) {
  const size_t count = frame.fields.size() < kMaxFields ? frame.fields.size() : kMaxFields;
  size_t bodySize = kHeader;
  for (size_t i = 0; i < count; ++i) bodySize += 4 + frame.fields[i].size();
  // Written once, at its full size: a long field is copied into the frame and nowhere else.
  std::string out;
  out.reserve(4 + bodySize);
  PutU32(out, static_cast<std::uint32_t>(bodySize));
  out.push_back(static_cast<char>(frame.kind));
  PutU32(out, frame.id);
  out.push_back(static_cast<char>(frame.op));
  out.push_back(static_cast<char>(count >> 8));
  out.push_back(static_cast<char>(count));
  for (size_t i = 0; i < count; ++i) {
    PutU32(out, static_cast<std::uint32_t>(frame.fields[i].size()));
    out += frame.fields[i];
  }
  return out;
}

void FrameReader::Feed(std::string_view bytes) {
  if (broken_) return;
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  // The buffer grows with what has arrived, never on the strength of a length alone: four
  // bytes may declare kMaxFrame and nothing more come. A growth at least doubles the room, so a
  // long frame arriving in small reads is copied only a few times over, and within a factor of
  // two of the frame's end takes the rest of the frame, so an honest frame is not given twice
  // its size. Bytes already read out are dropped first rather than carried along.
  if (buffer_.size() + bytes.size() > buffer_.capacity()) {
    if (start_ > 0) {
      buffer_.erase(0, start_);
      start_ = 0;
    }
    const size_t held = buffer_.size();
    const size_t needed = held + bytes.size();
    if (needed > buffer_.capacity()) {
      size_t room = std::max(needed, 2 * buffer_.capacity());
      if (needed >= 4) {
        auto at = [&](size_t i) {
          return static_cast<std::uint32_t>(
              static_cast<unsigned char>(i < held ? buffer_[i] : bytes[i - held]));
        };
        const std::uint32_t len = at(0) << 24 | at(1) << 16 | at(2) << 8 | at(3);
        const size_t end = size_t{4} + len;
        if (len >= kHeader && len <= kMaxFrame && needed <= end && 2 * room >= end) room = end;
      }
      // A new string, as reserving on the old one may round the room up to twice its capacity.
      std::string grown;
      grown.reserve(room);
      grown.append(buffer_);
      buffer_.swap(grown);
    }
  }
  buffer_.append(bytes);
}

std::optional<Frame> FrameReader::Next() {
  if (broken_ || buffer_.size() - start_ < 4) return std::nullopt;
  const std::uint32_t len = GetU32(buffer_, start_);
  if (len < kHeader || len > kMaxFrame) {
    broken_ = true;
    buffer_.clear();
    start_ = 0;
    return std::nullopt;
  }
  if (buffer_.size() - start_ - 4 < len) return std::nullopt;
  Frame frame = DecodeBody(std::string_view(buffer_).substr(start_ + 4, len));
  start_ += 4 + len;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > 65536) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  return frame;
}

std::vector<std::string> EncodeProgram(const ProgramInfo& info) {
  std::vector<std::string> f;
  f.push_back(IntField(static_cast<std::int32_t>(info.windows.size())));
  for (const WindowInfo& w : info.windows) {
    f.push_back(IntField(w.handle));
    f.push_back(w.caption);
    f.push_back(w.className);
    f.push_back(IntField(static_cast<std::int32_t>(w.boxes.size())));
    for (const BoxInfo& b : w.boxes) {
      f.push_back(IntField(b.handle));
      f.push_back(b.className);
      f.push_back(b.text);
    }
  }
  f.push_back(IntField(static_cast<std::int32_t>(info.endpoints.size())));
  for (const std::string& e : info.endpoints) f.push_back(e);
  return f;
}

std::optional<ProgramInfo> DecodeProgram(const std::vector<std::string>& fields) {
  Frame view;
  view.fields = fields;
  size_t at = 0;
  auto count = [&]() -> std::optional<std::int32_t> {
    auto n = view.Int(at++);
    if (!n || *n < 0 || static_cast<size_t>(*n) > fields.size()) return std::nullopt;
    return n;
  };
  ProgramInfo info;
  const auto windows = count();
  if (!windows) return std::nullopt;
  for (std::int32_t i = 0; i < *windows; ++i) {
    WindowInfo w;
    auto handle = view.Int(at);
    if (!handle || at + 3 >= fields.size()) return std::nullopt;
    w.handle = *handle;
    w.caption = fields[at + 1];
    w.className = fields[at + 2];
    at += 3;
    const auto boxes = count();
    if (!boxes) return std::nullopt;
    for (std::int32_t j = 0; j < *boxes; ++j) {
      auto box = view.Int(at);
      if (!box || at + 2 >= fields.size()) return std::nullopt;
      w.boxes.push_back({*box, fields[at + 1], fields[at + 2]});
      at += 3;
    }
    info.windows.push_back(std::move(w));
  }
  const auto endpoints = count();
  if (!endpoints || fields.size() - at != static_cast<size_t>(*endpoints)) return std::nullopt;
  for (; at < fields.size(); ++at) info.endpoints.push_back(fields[at]);
  return info;
}

}  // namespace quilm::link
