#include "platform/memory_release.h"

#include <gtest/gtest.h>

#include "tests/support/pump.h"

namespace quilm {
namespace {

// The release comes once a burst's worth of work has gone quiet, once per burst: work below a
// burst, or the work after a release that has not yet made a burst of its own, releases nothing.
TEST(ReleaseAfterBurst, ReleasesOnceABurstHasGoneQuiet) {
  constexpr int kQuietMs = 20;
  int releases = 0;
  ReleaseAfterBurst after(100, kQuietMs, [&] { ++releases; });
  after.Note(60);
  // A timer of the same interval, started later, has fired: the quiet time has passed.
  ASSERT_TRUE(test::PumpTimerTicks(kQuietMs, 2));
  EXPECT_EQ(releases, 0) << "less than a burst";
  after.Note(40);
  ASSERT_TRUE(test::PumpUntil([&] { return releases == 1; }));
  after.Note(99);
  ASSERT_TRUE(test::PumpTimerTicks(kQuietMs, 2));
  EXPECT_EQ(releases, 1) << "the count starts again after a release";
  after.Note(1);
  ASSERT_TRUE(test::PumpUntil([&] { return releases == 2; }));
  ASSERT_TRUE(test::PumpTimerTicks(kQuietMs, 2));
  EXPECT_EQ(releases, 2) << "one release per burst";
}

}  // namespace
}  // namespace quilm
