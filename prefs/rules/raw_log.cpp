#include "prefs/rules/raw_log.h"

namespace quilm {

void TrimRawLog(std::string& text) {
  // The rule applies again to what each cut leaves, until the text is within the limit; the
  // cuts are found first and made in one erase, so a large chunk costs one pass over it.
  size_t start = 0;
  while (text.size() - start > kRawLogLimit) {
    const size_t crlf = text.find("\r\n", start + kRawLogCutFrom - 1);
    start = crlf != std::string::npos ? crlf + 2 : text.size() - kRawLogCutFrom;
  }
  text.erase(0, start);
}

}  // namespace quilm
