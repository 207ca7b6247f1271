// What reading large packets costs: allocations and their bytes are counted, never timed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "protocol/packet.h"
#include "protocol/wire.h"
#include "tests/support/counting_new.h"

namespace quilm {
namespace {

// A large packet that comes in many small reads is gathered in the reader once; the batch that
// completes it takes those bytes instead of a copy of them, with or without a small packet
// behind it in the same read.
TEST(PacketCost, ALargePacketInManyReadsIsNotCopiedAgainWhenComplete) {
  const std::string large = MakePkt(std::string(60000, 'x'), SvcTalk);
  const std::string small = MakePkt("hi", SvcTalk);
  for (const bool smallBehind : {false, true}) {
    PacketReader reader;
    const std::string_view stream(large);
    size_t at = 0;
    for (; at + 1000 < stream.size(); at += 1000)
      EXPECT_EQ(PacketBatch(reader, stream.substr(at, 1000)).size(), 0u);
    const std::string last = std::string(stream.substr(at)) + (smallBehind ? small : "");
    const test::Allocations cost = test::AllocationsOf([&] {
      const PacketBatch batch(reader, last);
      ASSERT_EQ(batch.size(), smallBehind ? 2u : 1u);
      EXPECT_EQ(batch[0], large);
      if (smallBehind) {
        EXPECT_EQ(batch[1], small);
      }
    });
    EXPECT_LT(cost.bytes, large.size() / 10) << (smallBehind ? "small packet behind" : "alone");
    // The reader goes on as before.
    EXPECT_EQ(reader.Feed(small), std::vector<std::string>{small});
  }
}

}  // namespace
}  // namespace quilm
