/*
 * Checks the clock, random and shared-state helpers. Timer reads seconds since midnight and can be
 * replaced, and Interval measures across the midnight wrap. Randomize seeds Rnd and RandomInt, and
 * tests can script them. ResetSharedState clears everything but AppDir, and FixTranscriptSizes
 * repairs the stored transcript limits.
 */
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/random.h"
#include "core/shared_state.h"

namespace quilm {
namespace {

TEST(Clock, IntervalIsCorrectAcrossMidnight) {
  EXPECT_DOUBLE_EQ(Interval(100, 160), 60);
  // The 10 seconds before midnight plus 5 after make 15.
  EXPECT_DOUBLE_EQ(Interval(86390, 5), 15);
  EXPECT_DOUBLE_EQ(Interval(5, 5), 0);
  EXPECT_DOUBLE_EQ(Interval(0, 86399.5), 86399.5);
}

TEST(Clock, ReadsSecondsSinceMidnightAndCanBeReplaced) {
  const double now = Timer();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, 86400);
  SetClockForTests([] { return 86399.0; });
  EXPECT_DOUBLE_EQ(Timer(), 86399.0);
  // nullptr puts the real clock back for later tests.
  SetClockForTests(nullptr);
  EXPECT_LT(Timer(), 86400);
}

TEST(Random, StaysInRangeAndRepeatsFromTheSameStart) {
  Randomize(7);
  double first[5];
  for (double& v : first) {
    v = Rnd();
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 1);
  }
  // The same seed must give the same five values again.
  Randomize(7);
  for (double v : first) EXPECT_DOUBLE_EQ(Rnd(), v);
  for (int i = 0; i < 1000; ++i) {
    const int r = RandomInt(3, 5);
    EXPECT_GE(r, 3);
    EXPECT_LE(r, 5);
  }
}

TEST(Random, TestsCanScriptTheChoices) {
  SetRandomForTests([] { return 0.9999999; });
  // A value just below 1 gives the upper bound and 0 gives the lower, so both ends can be reached.
  EXPECT_EQ(RandomInt(1, 10), 10);
  SetRandomForTests([] { return 0.0; });
  EXPECT_EQ(RandomInt(1, 10), 1);
  // Puts the real generator back so later tests are not scripted.
  SetRandomForTests(nullptr);
}

TEST(SharedState, ResetKeepsTheProgramFolder) {
  TheSession().AppDir = "/opt/quilm/";
  TheSession().OwnID = "someone";
  TheSettings().OptA = 5;
  ResetSharedState();
  EXPECT_EQ(TheSession().OwnID, "");
  EXPECT_EQ(TheSettings().OptA, 0);
  EXPECT_EQ(TheSession().AppDir, "/opt/quilm/");
}

TEST(SharedState, TranscriptSizesAreFixedUp) {
  EXPECT_EQ(Settings{}.TrnSize, 65536);
  EXPECT_EQ(Settings{}.TrnCut, 20480);
  const struct {
    long size, cut, wantSize, wantCut;
  } cases[] = {
      {0, 0, 65536, 20480},         // fields never stored
      {10239, 2047, 65536, 20480},  // just below the limits
      {10240, 2048, 10240, 2048},   // at them
      {20000, 30000, 20000, 6666},  // a cut above the size becomes a third of it
      {100000, 99999, 100000, 99999}, {-5, 50000, 65536, 50000},
  };
  for (const auto& c : cases) {
    Settings s;
    s.TrnSize = c.size;
    s.TrnCut = c.cut;
    FixTranscriptSizes(s);
    EXPECT_EQ(s.TrnSize, c.wantSize) << c.size << "/" << c.cut;
    EXPECT_EQ(s.TrnCut, c.wantCut) << c.size << "/" << c.cut;
  }
}

}  // namespace
}  // namespace quilm
