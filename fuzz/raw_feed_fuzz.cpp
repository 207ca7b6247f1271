// Fuzzes the raw-data window's feed: received chunks become one packet a line and the log is
// trimmed after each chunk. The log never grows past its limit and only loses its oldest text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "prefs/rules/raw_log.h"
#include "protocol/wire.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string log;
  // The end of everything fed so far, as much of it as a log can hold: the log before each trim
  // is its end, so a trimmed log that is still its end, and no longer than before, lost only its
  // oldest text. Only the end is kept, so that a long feed is not copied whole once more.
  std::string fedEnd;
  // The input is cut into chunks at each byte FF, as reads of the connection would cut it.
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\xFF', start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string fed = quilm::RawFeedText(bytes.substr(start, end - start));
    Check(fed.find('\0') == std::string::npos);
    log += fed;
    fedEnd.append(std::string_view(fed).substr(fed.size() - std::min(fed.size(), quilm::kRawLogLimit)));
    const size_t before = log.size();
    quilm::TrimRawLog(log);
    Check(log.size() <= quilm::kRawLogLimit);
    // Trimming only ever drops the oldest text.
    Check(log.size() <= before && log.size() <= fedEnd.size() &&
          fedEnd.compare(fedEnd.size() - log.size(), log.size(), log) == 0);
    // Cut back to what a log can hold once it runs to twice that.
    if (fedEnd.size() > 2 * quilm::kRawLogLimit) fedEnd.erase(0, fedEnd.size() - quilm::kRawLogLimit);
    start = end + 1;
  }
  return 0;
}
