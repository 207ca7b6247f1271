#pragma once
// What every reader of the directory pages shares: a carry buffer that cuts a whole fetch into
// lines however the reads were cut, and the cleaning of names taken from a page before they can
// reach the typed-input processor.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quilm {

// A name or id from a web page as it may be joined: bytes below 0x20 and the wire separator
// (C0 80) removed, so that a page can neither start a second typed line nor split a packet.
std::string CleanWebName(std::string_view text);
// The same, for a caller that reads many names: the text itself when it holds neither kind of
// byte, else the cleaned name written into `buffer` (whose memory is reused from call to call).
std::string_view CleanWebName(std::string_view text, std::string& buffer);

// Cuts the reads of one fetch into lines at LF (and, when asked, at CR too). A line split
// between reads is handed over whole; the unterminated rest is handed over by Finish. A line
// longer than `maxLine` bytes keeps its first `maxLine` bytes, so a page without line breaks
// cannot grow the buffer without end, and the cut does not depend on the reads either.
class LineCarry {
 public:
  explicit LineCarry(bool crBreaks, std::size_t maxLine = 65536);

  using LineFn = std::function<void(std::string_view line)>;
  void Feed(std::string_view chunk, const LineFn& line);
  void Finish(const LineFn& line);

 private:
  bool crBreaks_;
  std::size_t maxLine_;
  std::string carry_;
  bool finished_ = false;
};

}  // namespace quilm
