// A received talk line passes through several texts on its way to the transcript; each must be
// made once. The finishing step shows the display line, so converting the text as well, or
// copying the line once more to end it, would allocate the line's length again. Allocations
// are counted, never timed.
#include <string>

#include "markup/styles.h"
#include "protocol/chat_lines.h"
#include "tests/protocol/rules_fixture.h"
#include "tests/support/counting_new.h"

namespace quilm::test {
namespace {

using ChatLinesCost = RulesTest;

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
  // The converted display line, the shown copy and the stripped text the repeat counter reads.
  EXPECT_LE(made.bytes, 4 * said.size()) << made.bytes << " for " << said.size();
}

}  // namespace
}  // namespace quilm::test
