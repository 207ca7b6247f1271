#pragma once
// The transfer window's progress update: the percentage, the bar, the bytes transferred, the
// rate (smoothed over the progress intervals) and the time left.
#include <cstdint>
#include <optional>
#include <string>

namespace quilm {

struct TransferProgress {
  std::int64_t size = 0;       // the offered size
  std::int64_t xBytes = 0;     // bytes of the file transferred, from its first byte
  std::int64_t prevBytes = 0;  // xBytes at the previous update
  double prevTime = 0;         // the time of day of the previous update, in seconds
  std::int64_t avgBytes = 0;   // smoothed bytes per update interval
  double avgSecs = 0;          // smoothed length of an update interval
  int lastPct = 0;             // the percentage last shown
  // Where this transfer began (after the time spent choosing what happens to an existing file),
  // and whether it has ended: an ended transfer shows its own bytes over its own time, fixed at
  // the first update after its end, rather than the smoothed samples.
  double startTime = 0;
  std::int64_t startBytes = 0;
  bool ended = false;
  double endTime = -1;
};

struct ProgressShown {
  std::optional<std::string> percent;  // the new percentage text, when it changed
  std::optional<int> barWidth;         // the bar's filled width in pixels, when it is drawn
  std::string bytes, rate, remaining;
};

// The transfer starts at `now` with `bytes` of the file already in place (a resume): the samples
// start there, and so does the transfer's own time.
void StartTransfer(TransferProgress& p, std::int64_t bytes, double now);

// One update at `now` (seconds since midnight) for a bar `barPixels` wide; moves the samples on.
ProgressShown UpDS(TransferProgress& p, double now, int barPixels);

// A whole number with its thousands grouped ("1,234,567").
std::string GroupedNumber(std::int64_t value);

}  // namespace quilm
