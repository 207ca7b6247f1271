/*
 * Turns a transfer's byte counts into the texts of one progress update: a percentage given only
 * when it changes, a bar width, the grouped byte count, a rate averaged over update intervals, and
 * the time left. GroupedNumber serves both the byte text and the whole part of the rate. Each UpDS
 * call reads prevTime, prevBytes and the averages left by the call before it and writes them back
 * at its end, so calls for one transfer must come in time order.
 */
#include "activities/rules/up_ds.h"

#include <cmath>
#include <cstdio>

#include "core/clock.h"

namespace quilm {

// The digits come from the magnitude as unsigned, so even the most negative value negates; a comma
// goes before each digit that starts a group of three counted from the right: 1234567 has n = 7,
// so commas go before i = 1 and i = 4, giving 1,234,567.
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

ProgressShown UpDS(TransferProgress& p, double now, int barPixels) {
  ProgressShown shown;
  // A size of zero gives neither percentage nor bar, so nothing is divided by zero; the byte text
  // is still made.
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
  // Each average is the mean of the new sample and the previous average, so older intervals count
  // half as much at each step: an avgBytes of 4096 and 2048 new bytes give 3072.
  p.avgBytes =
      static_cast<std::int64_t>(std::nearbyint(static_cast<double>(p.xBytes - p.prevBytes + p.avgBytes) / 2));
  float rate = 0;
  if (p.avgSecs > 0) rate = static_cast<float>(static_cast<double>(p.avgBytes) / p.avgSecs / 1024);
  if (!std::isfinite(rate)) rate = 0;
  // The rate is printed from its tenths with the sign kept apart: 12.34 rounds to 123 tenths and
  // shows as "12.3 Kb/s".
  const long long tenths = std::llround(static_cast<double>(rate) * 10);
  shown.rate = (tenths < 0 ? "-" : "") + GroupedNumber(std::llabs(tenths) / 10) + "." +
               std::to_string(std::llabs(tenths) % 10) + " Kb/s";

  if (rate == 0) {
    shown.remaining = "Unknown.";
  } else {
    // Remaining bytes in KB over the rate in KB per second; a negative result, from a negative
    // rate or more bytes than the offered size, becomes 0.
    double t = static_cast<double>(p.size - p.xBytes) / 1024 / static_cast<double>(rate);
    if (!(t > 0)) t = 0;
    // Past a thousand hours the figure means nothing more; it stays readable.
    if (t > 3599999) t = 3599999;
    const long long secs = static_cast<long long>(t);
    char text[32];
    // Hours are not wrapped at 24: 3725 seconds give "01:02:05".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", secs / 3600, secs / 60 % 60, secs % 60);
    shown.remaining = text;
  }
  p.prevTime = now;
  p.prevBytes = p.xBytes;
  return shown;
}

}  // namespace quilm
