#pragma once
// The clock the system measures times of day with: seconds since midnight.
#include <functional>

namespace quilm {

// Seconds since local midnight, with fractions.
double Timer();

// Seconds from `from` to `to`, both readings of Timer(); a reading that wrapped at midnight
// counts as the next day, so the interval is never negative.
double Interval(double from, double to);

// Tests replace the clock; an empty function restores the real one.
void SetClockForTests(std::function<double()> clock);

}  // namespace quilm
