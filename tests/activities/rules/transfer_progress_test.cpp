// The progress update: percentage, bar, bytes, rate and time left.
#include <gtest/gtest.h>

#include "activities/rules/transfer_progress.h"

namespace quilm {
namespace {

TEST(UpDS, TheWindowsFiguresFromItsSamples) {
  struct Row {
    const char* name;
    TransferProgress p;
    double now;
    std::optional<std::string> percent;
    std::optional<int> bar;
    std::string bytes, rate, remaining;
  };
  const std::vector<Row> rows = {
      {"an empty file",
       {0, 0, 0, 5, 0, 0, 0},
       6,
       std::nullopt,
       std::nullopt,
       "0 Bytes",
       "0.0 Kb/s",
       "Unknown."},
      {"half way at 100 Kb/s",
       {1'000'000, 500'000, 500'000 - 102'400, 9, 102'400, 1, 0},
       10,
       "50%",
       167,
       "500,000 Bytes",
       "100.0 Kb/s",
       "00:00:04"},
      {"5,000 seconds left",
       {1024 * 5000 + 1024, 1024, 0, 0, 1024, 1, 0},
       1,
       std::nullopt,
       std::nullopt,
       "1,024 Bytes",
       "1.0 Kb/s",
       "01:23:20"},
      {"a resumed transfer's first update",
       {10'240, 5'120, 5'120, 0, 0, 0, 0},
       0,
       "50%",
       167,
       "5,120 Bytes",
       "0.0 Kb/s",
       "Unknown."},
      {"the same percentage again",
       {1000, 500, 500, 0, 0, 0, 50},
       0,
       std::nullopt,
       167,
       "500 Bytes",
       "0.0 Kb/s",
       "Unknown."},
      {"across midnight",
       {2048, 1024, 0, 86399.5, 1024, 1, 50},
       0.5,
       std::nullopt,
       167,
       "1,024 Bytes",
       "1.0 Kb/s",
       "00:00:01"},
      {"over 4 GiB",
       {6'000'000'000, 3'000'000'000, 3'000'000'000, 0, 0, 0, 0},
       0,
       "50%",
       167,
       "3,000,000,000 Bytes",
       "0.0 Kb/s",
       "Unknown."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TransferProgress p = row.p;
    const ProgressShown shown = UpDS(p, row.now, 335);
    EXPECT_EQ(shown.percent, row.percent);
    EXPECT_EQ(shown.barWidth, row.bar);
    EXPECT_EQ(shown.bytes, row.bytes);
    EXPECT_EQ(shown.rate, row.rate);
    EXPECT_EQ(shown.remaining, row.remaining);
    EXPECT_EQ(p.prevBytes, p.xBytes);
    EXPECT_EQ(p.prevTime, row.now);
  }
}

// Once the transfer has ended, its figure is its own bytes over its own time, whatever the
// samples were, and it stays so at later updates.
TEST(UpDS, AnEndedTransferShowsItsOwnAverage) {
  TransferProgress p;
  p.size = 400'000;
  StartTransfer(p, 100'000, 50);
  EXPECT_EQ(p.xBytes, 100'000);
  // A standstill of idle samples, then everything within one sample.
  for (double t : {51.0, 52.0, 53.0}) UpDS(p, t, 335);
  p.xBytes = 400'000;
  EXPECT_NE(UpDS(p, 53.01, 335).rate, "96.4 Kb/s");
  p.ended = true;
  EXPECT_EQ(UpDS(p, 53.04, 335).rate, "96.4 Kb/s");  // 300,000 bytes in 3.04 s
  const ProgressShown later = UpDS(p, 90, 335);
  EXPECT_EQ(later.rate, "96.4 Kb/s");
  EXPECT_EQ(later.remaining, "00:00:00");
  // Within the clock's resolution: a figure, never a division by nothing.
  TransferProgress quick;
  quick.size = 1024;
  StartTransfer(quick, 0, 7);
  quick.xBytes = 1024;
  quick.ended = true;
  EXPECT_EQ(UpDS(quick, 7, 335).rate, "1,000.0 Kb/s");
  // Samples a moment apart never overflow the figure.
  TransferProgress odd{1'000'000'000'000, 1'000'000'000'000, 0, 0, 0, 1e-11, 0};
  EXPECT_EQ(UpDS(odd, 0, 335).rate, "1,000,000,000.0 Kb/s");
}

}  // namespace
}  // namespace quilm
