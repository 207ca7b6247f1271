// Turns per sender: a sender's turn comes back after the gap, across midnight too; the senders
// waiting at a time are bounded, and the oldest wait gives way to a restart when they are many.
#include "core/sender_turns.h"

#include <gtest/gtest.h>

#include <string>

namespace quilm {
namespace {

TEST(SenderTurns, OneTurnPerSenderInAGap) {
  SenderTurns turns(5, 3);
  EXPECT_TRUE(turns.Take("bob", 100));
  EXPECT_FALSE(turns.Take("BOB", 104.9));  // any case
  EXPECT_TRUE(turns.Take("carol", 104.9));
  EXPECT_TRUE(turns.Take("bob", 105));
  // Across midnight the gap is counted on.
  EXPECT_TRUE(turns.Take("dee", 86399));
  EXPECT_FALSE(turns.Take("dee", 2));
  EXPECT_TRUE(turns.Take("dee", 4));
  // A restart makes him wait from then on.
  turns.Restart("bob", 200);
  EXPECT_TRUE(turns.Waits("bob", 204));
  EXPECT_FALSE(turns.Take("bob", 204));
  EXPECT_TRUE(turns.Take("bob", 205));
}

TEST(SenderTurns, TheWaitingAreBounded) {
  SenderTurns turns(5, 3);
  for (const char* user : {"a", "b", "c"}) EXPECT_TRUE(turns.Take(user, 10));
  // Three wait: a fourth gets no turn, and none is taken from him.
  EXPECT_FALSE(turns.Take("d", 11));
  EXPECT_FALSE(turns.Waits("d", 11));
  // Once the gaps are over there is room again.
  for (const char* user : {"d", "e", "f"}) EXPECT_TRUE(turns.Take(user, 15));
  // A restart of one more, while three wait, ends the oldest wait.
  turns.Restart("g", 16);
  EXPECT_TRUE(turns.Waits("g", 16));
  EXPECT_FALSE(turns.Waits("d", 16));
  EXPECT_TRUE(turns.Waits("e", 16));
}

}  // namespace
}  // namespace quilm
