#include "web/rules/page_text.h"

#include <algorithm>
#include <cstdint>

#include "core/byte_scan.h"

namespace quilm {

namespace {

// Per byte: 1 for a byte below 0x20, 2 for 0x80 (the second half of the wire separator).
struct NameBytes {
  unsigned char kind[256];
  constexpr NameBytes() : kind() {
    for (int c = 0; c < 0x20; ++c) kind[c] = 1;
    kind[0x80] = 2;
  }
};

constexpr NameBytes kNameBytes;

bool NeedsCleaning(std::string_view text) {
  // Most names hold neither kind of byte: they are tested eight bytes at a time and copied
  // whole. Below 128, a byte plus 0x60 keeps its high bit clear exactly when it is below 0x20.
  const auto marked = [](std::uint64_t w) {
    return (~((w & ~kHighs) + kOnes * 0x60) & ~w & kHighs) | EqualBytes(w, 0x80);
  };
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8)
    if (marked(LoadWord(text.data() + i)) != 0) return true;
  unsigned char kinds = 0;
  for (; i < text.size(); ++i) kinds |= kNameBytes.kind[static_cast<unsigned char>(text[i])];
  return kinds != 0;
}

void CleanInto(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20) continue;
    // Checked against what is kept, so that removing one pair or a control byte cannot bring
    // the two halves of another together ("C0 C0 80 80", "C0 01 80").
    if (c == 0x80 && !out.empty() && static_cast<unsigned char>(out.back()) == 0xC0) {
      out.pop_back();
      continue;
    }
    out += ch;
  }
}

}  // namespace

std::string CleanWebName(std::string_view text) {
  if (!NeedsCleaning(text)) return std::string(text);
  std::string out;
  CleanInto(text, out);
  return out;
}

std::string_view CleanWebName(std::string_view text, std::string& buffer) {
  if (!NeedsCleaning(text)) return text;
  CleanInto(text, buffer);
  return buffer;
}

LineCarry::LineCarry(bool crBreaks, std::size_t maxLine) : crBreaks_(crBreaks), maxLine_(maxLine) {}

void LineCarry::Feed(std::string_view chunk, const LineFn& line) {
  if (finished_) return;
  // The next LF and CR at or after `from`, each searched for again only once passed.
  size_t lf = chunk.find('\n');
  size_t cr = crBreaks_ ? chunk.find('\r') : std::string_view::npos;
  size_t from = 0;
  while (from < chunk.size()) {
    if (lf < from) lf = chunk.find('\n', from);
    if (cr < from) cr = chunk.find('\r', from);
    const size_t end = std::min(lf, cr);
    const std::string_view piece =
        chunk.substr(from, end == std::string_view::npos ? chunk.size() - from : end - from);
    if (end != std::string_view::npos && carry_.empty()) {
      // A line whole in this read is handed over where it stands, without a copy.
      line(piece.substr(0, maxLine_));
      from = end + 1;
      continue;
    }
    if (carry_.size() < maxLine_) carry_.append(piece.substr(0, maxLine_ - carry_.size()));
    if (end == std::string_view::npos) return;
    line(carry_);
    carry_.clear();
    from = end + 1;
  }
}

void LineCarry::Finish(const LineFn& line) {
  if (finished_) return;
  finished_ = true;
  if (!carry_.empty()) line(carry_);
  carry_.clear();
}

}  // namespace quilm
