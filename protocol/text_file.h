#pragma once
// Reading the small text files the client keeps beside it ("IggyFilt.txt", "Emotions.dat").
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The whole file as bytes; false when it cannot be opened or is no regular file.
bool ReadTextFile(const std::string& path, std::string& contents);

// The lines of a text one at a time, as views into it, split at CR LF, a lone CR or a lone LF
// as the system's line reader does; a line break at the very end does not start one more line.
// Each kind of line end is searched for at most once per byte, so a whole text costs one pass
// and no copies.
class TextLines {
 public:
  explicit TextLines(std::string_view contents)
      : at_(contents.data()), end_(contents.data() + contents.size()), cr_(Find('\r')), lf_(Find('\n')) {}

  // The next line, or false when the text is used up.
  bool Next(std::string_view& line) {
    if (at_ == end_) return false;
    if (cr_ < at_) cr_ = Find('\r');
    if (lf_ < at_) lf_ = Find('\n');
    const char* stop = std::min(cr_, lf_);
    line = std::string_view(at_, static_cast<std::size_t>(stop - at_));
    ended_ = stop != end_;
    if (!ended_) {
      at_ = end_;
      return true;
    }
    at_ = stop + 1;
    // A CR with an LF right behind it ends the line as one.
    if (stop == cr_ && lf_ == at_ && at_ != end_) ++at_;
    return true;
  }

  // Whether the line Next gave last ended with a line end (only the last line can lack one).
  bool Ended() const { return ended_; }

 private:
  // The first `c` at or after the place reached, or the end. Lines are found with a plain
  // memchr: a fuzzing build pays for every check a library search makes on the way, and for
  // every index turned into a place, so the places are kept as they are.
  const char* Find(char c) const {
    if (at_ == end_) return end_;
    const void* found = std::memchr(at_, c, static_cast<std::size_t>(end_ - at_));
    return found == nullptr ? end_ : static_cast<const char*>(found);
  }

  const char* at_;   // where the next line starts
  const char* end_;  // the end of the text
  // The first CR and LF at or after the last search (the end when there is none).
  const char* cr_;
  const char* lf_;
  bool ended_ = false;
};

// The same lines, copied.
std::vector<std::string> TextFileLines(std::string_view contents);

}  // namespace quilm
