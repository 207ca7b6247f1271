#pragma once
// The raw-data window's log: how it is kept under its limit. No Qt.
#include <string>

namespace quilm {

constexpr size_t kRawLogLimit = 10000;
constexpr size_t kRawLogCutFrom = 5000;  // the cut looks for a line end from here (1-based)

// Cuts `text` back while it is longer than the limit: from the line after the first CR LF at or
// after character 5000, or to its last 5000 characters when no line end lies there. Always ends
// within the limit; keeps whole lines where it can.
void TrimRawLog(std::string& text);

}  // namespace quilm
