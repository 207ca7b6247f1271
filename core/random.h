#pragma once
// The one random source: every random choice of the system comes from here.
#include <cstdint>
#include <functional>

namespace quilm {

// The next number in [0, 1).
double Rnd();
// A whole number from lo to hi, both included.
int RandomInt(int lo, int hi);
// Restarts the source at a given state; at start-up the programs start it from the clock.
void Randomize(std::uint64_t start);
void RandomizeFromClock();

// Tests replace the source; an empty function restores the real one.
void SetRandomForTests(std::function<double()> source);

}  // namespace quilm
