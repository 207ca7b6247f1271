/*
 * Every random number comes from one process-wide 64-bit Mersenne Twister, which starts at a fixed
 * state until Randomize replaces it. While the function set by SetRandomForTests is not empty, it
 * answers Rnd instead of the engine, and so it also drives RandomInt.
 */
#include "core/random.h"

#include <chrono>
#include <random>

namespace quilm {
namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 engine(0x5eed);
  return engine;
}
std::function<double()>& TestSource() {
  static std::function<double()> source;
  return source;
}
}  // namespace

double Rnd() {
  if (TestSource()) return TestSource()();
  return std::uniform_real_distribution<double>(0.0, 1.0)(Engine());
}

int RandomInt(int lo, int hi) {
  if (hi < lo) return lo;
  const double r = Rnd();
  // With lo 1, hi 6 and r 0.999, this gives 1 + int(5.994) = 6; the check below keeps the result
  // at hi when a test source returns 1.0.
  const int v = lo + static_cast<int>(r * (static_cast<double>(hi) - lo + 1));
  return v > hi ? hi : v;
}

void Randomize(std::uint64_t start) {
  Engine() = std::mt19937_64(start);
}

void RandomizeFromClock() {
  Randomize(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void SetRandomForTests(std::function<double()> source) {
  TestSource() = std::move(source);
}

}  // namespace quilm
