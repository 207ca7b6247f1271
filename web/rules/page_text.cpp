#include "web/rules/page_text.h"

namespace quilm {

std::string CleanWebName(std::string_view text) {
  std::string out;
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
  return out;
}

LineCarry::LineCarry(bool crBreaks, std::size_t maxLine) : crBreaks_(crBreaks), maxLine_(maxLine) {}

void LineCarry::Feed(std::string_view chunk, const LineFn& line) {
  if (finished_) return;
  size_t from = 0;
  while (from < chunk.size()) {
    size_t end = crBreaks_ ? chunk.find_first_of("\r\n", from) : chunk.find('\n', from);
    const std::string_view piece =
        chunk.substr(from, end == std::string_view::npos ? chunk.size() - from : end - from);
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
