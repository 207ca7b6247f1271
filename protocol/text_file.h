#pragma once
// Reading the small text files the client keeps beside it ("IggyFilt.txt", "Emotions.dat").
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The whole file as bytes; false when it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& contents);

// The lines of a text one at a time, as views into it, split at CR LF, a lone CR or a lone LF
// as the system's line reader does; a line break at the very end does not start one more line.
// Each kind of line end is searched for at most once per byte, so a whole text costs one pass
// and no copies.
class TextLines {
 public:
  explicit TextLines(std::string_view contents)
      : text_(contents), cr_(contents.find('\r')), lf_(contents.find('\n')) {}

  // The next line, or false when the text is used up.
  bool Next(std::string_view& line) {
    if (from_ >= text_.size()) return false;
    if (cr_ < from_) cr_ = text_.find('\r', from_);
    if (lf_ < from_) lf_ = text_.find('\n', from_);
    const std::size_t end = std::min(cr_, lf_);
    if (end == std::string_view::npos) {
      line = text_.substr(from_);
      from_ = text_.size();
      ended_ = false;
      return true;
    }
    line = text_.substr(from_, end - from_);
    from_ = end + 1;
    if (text_[end] == '\r' && from_ < text_.size() && text_[from_] == '\n') ++from_;
    ended_ = true;
    return true;
  }

  // Whether the line Next gave last ended with a line end (only the last line can lack one).
  bool Ended() const { return ended_; }

 private:
  std::string_view text_;
  std::size_t from_ = 0;
  // The first CR and LF at or after the last search (npos when there is none).
  std::size_t cr_, lf_;
  bool ended_ = false;
};

// The same lines, copied.
std::vector<std::string> TextFileLines(std::string_view contents);

}  // namespace quilm
