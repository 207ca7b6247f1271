#include "activities/rules/transfer_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/clock.h"

namespace quilm {

std::string GroupedNumber(std::int64_t value) {
  const bool negative = value < 0;
  const unsigned long long magnitude =
      negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[static_cast<std::size_t>(i)];
  }
  return negative ? "-" + out : out;
}

void StartTransfer(TransferProgress& p, std::int64_t bytes, double now) {
  p.xBytes = p.prevBytes = p.startBytes = bytes;
  p.prevTime = p.startTime = now;
}

ProgressShown UpDS(TransferProgress& p, double now, int barPixels) {
  ProgressShown shown;
  if (p.size != 0) {
    const double share = static_cast<double>(p.xBytes) / static_cast<double>(p.size);
    const int pct =
        static_cast<int>(std::floor(100.0 / static_cast<double>(p.size) * static_cast<double>(p.xBytes)));
    if (pct != p.lastPct) {
      p.lastPct = pct;
      shown.percent = std::to_string(pct) + "%";
    }
    const int width = static_cast<int>(std::floor(static_cast<double>(barPixels) * share));
    if (width != 0) shown.barWidth = width;
  }
  shown.bytes = GroupedNumber(p.xBytes) + " Bytes";

  // The interval is measured on the time of day, so one that spans midnight is not negative.
  p.avgSecs = (Interval(p.prevTime, now) + p.avgSecs) / 2;
  p.avgBytes =
      static_cast<std::int64_t>(std::nearbyint(static_cast<double>(p.xBytes - p.prevBytes + p.avgBytes) / 2));
  float rate = 0;
  if (p.ended) {
    // The time waited before the start (an existing file's question) and the samples of a
    // transfer shorter than one of them would pull the figure down: the whole transfer's average.
    if (p.endTime < 0) p.endTime = now;
    // A transfer done within the clock's resolution took at least that long.
    const double secs = std::max(Interval(p.startTime, p.endTime), 0.001);
    rate = static_cast<float>(static_cast<double>(p.xBytes - p.startBytes) / secs / 1024);
  } else if (p.avgSecs > 0) {
    rate = static_cast<float>(static_cast<double>(p.avgBytes) / p.avgSecs / 1024);
  }
  if (!std::isfinite(rate)) rate = 0;
  // Samples a moment apart make any figure; past a terabyte a second it means nothing, and its
  // tenths would not fit a whole number.
  constexpr float kFastest = 1e9f;
  rate = std::clamp(rate, -kFastest, kFastest);
  const long long tenths = std::llround(static_cast<double>(rate) * 10);
  shown.rate = (tenths < 0 ? "-" : "") + GroupedNumber(std::llabs(tenths) / 10) + "." +
               std::to_string(std::llabs(tenths) % 10) + " Kb/s";

  if (rate == 0) {
    shown.remaining = "Unknown.";
  } else {
    double t = static_cast<double>(p.size - p.xBytes) / 1024 / static_cast<double>(rate);
    if (!(t > 0)) t = 0;
    // Past a thousand hours the figure means nothing more; it stays readable.
    if (t > 3599999) t = 3599999;
    const long long secs = static_cast<long long>(t);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", secs / 3600, secs / 60 % 60, secs % 60);
    shown.remaining = text;
  }
  p.prevTime = now;
  p.prevBytes = p.xBytes;
  return shown;
}

}  // namespace quilm
