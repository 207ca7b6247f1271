// What reading received bytes costs, counted in allocations and their bytes, never timed. Both
// the packet reader and the talk line's way to the transcript must make each text once: a large
// packet gathered over many reads is not copied again when it completes, and a talk line is not
// converted, or copied to end it, once more than the transcript needs.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "markup/styles.h"
#include "protocol/chat_lines.h"
#include "protocol/packet.h"
#include "protocol/wire.h"
#include "tests/protocol/rules_fixture.h"
#include "tests/support/counting_new.h"

namespace quilm::test {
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
    const Allocations cost = AllocationsOf([&] {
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

using ChatLinesCost = RulesTest;

// The finishing step shows the display line: the converted display line, the shown copy and the
// stripped text the repeat counter reads are all it may make.
TEST_F(ChatLinesCost, ATalkLineIsConvertedOnceOnItsWayToTheTranscript) {
  std::string said;
  while (said.size() < 40000) said += "a <b>long</b> line of " + E("31") + "talk ";
  RunState run;
  LineCounts counts;
  PacketValues values = TalkDisplay(SvcTalk, "bob", said, run);
  FinishContext context;
  context.patternFile = "";
  FinishResult r;
  const Allocations made = AllocationsOf([&] { r = FinishPacket(std::move(values), run, counts, context); });
  ASSERT_FALSE(r.dropped);
  EXPECT_NE(r.shown.find(E("1") + "long" + E("x1")), std::string::npos);
  EXPECT_LE(made.bytes, 4 * said.size()) << made.bytes << " for " << said.size();
}

// A talk line's display is put together from the kept style codes without a copy of each, and
// the replacement for line breaks inside the text is made only for a text that has one: a flood
// brings thousands of lines, and each copy was an allocation.
TEST_F(ChatLinesCost, ATalkLineIsDisplayedWithAFewAllocations) {
  IntColors();
  RunState run;
  const std::string said = "flood line 1234 of 10000, a line long enough for a string of its own";
  TalkDisplay(SvcTalk, "flooder1", said, run);  // the style codes are made once, first
  PacketValues v;
  const Allocations made = AllocationsOf([&] { v = TalkDisplay(SvcTalk, "flooder1", said, run); });
  const std::string tail =
      "flooder1" + StyleCode(0) + " says, \"" + StyleCode(2) + said + StyleCode(0) + "\"";
  ASSERT_GT(v.displayLine.size(), tail.size());
  EXPECT_EQ(v.displayLine.substr(v.displayLine.size() - tail.size()), tail);
  EXPECT_EQ(v.displayLine.rfind("\x1B[", 0), 0u);  // the name's style first
  // The prefix, the text, the display line, the repeated text and the link message.
  EXPECT_LE(made.count, 5u) << made.count;

  // A text with line breaks still shows each of its lines as said.
  const PacketValues two = TalkDisplay(SvcTalk, "flooder1", "one\rtwo", run);
  EXPECT_NE(two.displayLine.find("one\"\r\n"), std::string::npos);
}

}  // namespace
}  // namespace quilm::test
