#include "platform/memory_release.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/pump.h"

namespace quilm {
namespace {

// The release comes once a burst's worth of work, or one large piece of work, has gone quiet,
// once per burst: work below a burst, or the small work after a release that has not yet made a
// burst of its own, releases nothing. The quiet is held back and ended by the test.
TEST(ReleaseAfterBurst, ReleasesOnceABurstOrALargePieceHasGoneQuiet) {
  int releases = 0;
  ReleaseAfterBurst after(100, 50, std::numeric_limits<int>::max(), [&] { ++releases; });
  after.Note(30);
  EXPECT_FALSE(after.Waiting()) << "less than a burst";
  after.Note(40);
  EXPECT_FALSE(after.Waiting()) << "less than a burst, in pieces below the large one";
  after.Note(30);
  EXPECT_TRUE(after.Waiting()) << "a burst";
  after.Note(1);
  EXPECT_TRUE(after.Waiting()) << "more work puts the release back";
  ASSERT_TRUE(after.EndQuietForTests());
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(after.Waiting()) << "one release per burst";
  after.Note(49);
  EXPECT_FALSE(after.Waiting()) << "the count starts again after a release";
  // The rest of a burst whose release came in a pause: less than a burst, but a large piece.
  after.Note(50);
  EXPECT_TRUE(after.Waiting());
  ASSERT_TRUE(after.EndQuietForTests());
  EXPECT_EQ(releases, 2);
  EXPECT_FALSE(after.EndQuietForTests()) << "nothing waits";
  EXPECT_EQ(releases, 2);
}

// The quiet's own timer runs the release.
TEST(ReleaseAfterBurst, TheQuietsTimerRunsIt) {
  int releases = 0;
  ReleaseAfterBurst after(100, 50, 20, [&] { ++releases; });
  after.Note(100);
  ASSERT_TRUE(test::PumpUntil([&] { return releases == 1; }));
  EXPECT_FALSE(after.Waiting());
}

}  // namespace
}  // namespace quilm
