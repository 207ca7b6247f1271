/*
 * Gives the time of day as seconds since local midnight, from the system clock unless a test has
 * installed a replacement, and the span between two such readings across midnight.
 */
#include "core/clock.h"

#include <chrono>
#include <ctime>

namespace quilm {
namespace {
std::function<double()>& TestClock() {
  static std::function<double()> clock;
  return clock;
}
}  // namespace

double Timer() {
  if (TestClock()) return TestClock()();
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const double frac =
      static_cast<double>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000) / 1000.0;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}

double Interval(double from, double to) {
  const double d = to - from;
  // From 86390 to 5: -86385 plus 86400 gives 15 seconds.
  return d < 0 ? d + 86400.0 : d;
}

void SetClockForTests(std::function<double()> clock) {
  TestClock() = std::move(clock);
}

}  // namespace quilm
