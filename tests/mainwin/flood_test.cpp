// A flood of talk lines through the main window's received-data path against the loopback
// chat service: however the service's writes cut the stream, every line is shown, whole, once
// and in order.
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/memory_release.h"
#include "protocol/packet.h"
#include "tests/mainwin/session_fixture.h"
#include "tests/support/relay.h"

namespace quilm::test {
namespace {

constexpr int kLines = 10000;

std::string LineText(int i) {
  return "flood line " + std::to_string(100000 + i) + " ends here";
}

class FloodTest : public SessionTest {
 protected:
  // Every line once, in order, each on a line of its own.
  void ExpectEveryLine() {
    const std::string shown = Shown();
    size_t at = 0;
    int found = 0;
    for (int i = 0; i < kLines; ++i) {
      const std::string want = Says("bob", LineText(i)) + "\r\n";
      const size_t next = shown.find(want, at);
      if (next == std::string::npos || (next > 0 && shown[next - 1] != '\n')) {
        ADD_FAILURE() << "line " << i << " missing, cut or joined to the one before";
        return;
      }
      at = next + want.size();
      ++found;
    }
    EXPECT_EQ(found, kLines);
    int says = 0;
    for (size_t i = shown.find("bob says"); i != std::string::npos; i = shown.find("bob says", i + 1)) ++says;
    EXPECT_EQ(says, kLines);
  }

  // A relay between the window and the service, when a test wants one; it passes the bytes
  // from the service as they come, or `whole_` of them (when set) only all together.
  std::unique_ptr<Relay> relay_;
  size_t whole_ = 0;
  // The reads the window is offered, by their size (when a test counts them).
  std::vector<long> reads_;
};

TEST_F(FloodTest, TenThousandTalkLinesInOneWriteAndInManyAllShow) {
  TheSettings().TrnSize = 1L << 30;  // no trimming: the whole flood stays to be read back
  const ConnectionId id = LogIn();
  ASSERT_NE(id, 0);
  std::string stream;
  for (int i = 0; i < kLines; ++i) stream += Talk("bob", LineText(i));

  const struct {
    const char* name;
    size_t piece;  // bytes per write (0: one write)
  } cases[] = {{"one write", 0}, {"writes that cut packets", 777}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    q_->TXT.setTextRTF("");
    if (c.piece == 0) {
      ASSERT_TRUE(service_->Inject(id, stream));
    } else {
      for (size_t at = 0; at < stream.size(); at += c.piece)
        ASSERT_TRUE(service_->Inject(id, std::string_view(stream).substr(at, c.piece)));
    }
    // The last line ends the flood; the box's length tells cheaply whether it may be there.
    const std::string last = Says("bob", LineText(kLines - 1));
    ASSERT_TRUE(PumpUntil([&] { return q_->TXT.TextLength() >= kLines * Len(last) && Shows(last); }, 600000));
    ExpectEveryLine();
  }
}

// Once a flood has gone quiet, the room its largest reads took goes back: the socket's read
// buffer, the packet batches' arrays and the transcript's text on its way in. The test holds the
// quiet back and ends it itself, with nothing read in between, so that no later read and no
// moment of the machine's load can move what it sees. A pause near a flood's end lets the
// release come early; the rest of the flood, less than a burst, still gives its room back. The
// service's bytes come through a relay, which hands that rest over in the one write the case
// needs, however the service's write reached it.
TEST_F(FloodTest, AFloodsReadRoomGoesBackOnceQuiet) {
  relay_ = std::make_unique<Relay>(service_->ChatPort(), [](size_t waiting) { return waiting; });
  relay_->CutReplies([this](size_t waiting) {
    if (whole_ == 0) return waiting;
    if (waiting < whole_) return size_t{0};
    return std::exchange(whole_, size_t{0});
  });
  const ConnectionId id = LogIn("Lobby", relay_->Port());
  ASSERT_NE(id, 0);
  const auto handler = q_->CS.onDataArrival;
  q_->CS.onDataArrival = [this, handler](long bytes) {
    reads_.push_back(bytes);
    handler(bytes);
  };
  ReleaseAfterBurst& release = q_->ChatReleaseForTests();
  release.setQuietForTests(std::numeric_limits<int>::max());
  auto lines = [](int from, int to) {
    std::string stream;
    for (int i = from; i < to; ++i) stream += Talk("bob", LineText(i));
    return stream;
  };
  auto flood = [&](int from, int to) {
    ASSERT_TRUE(service_->Inject(id, lines(from, to)));
    const std::string last = Says("bob", LineText(to - 1));
    ASSERT_TRUE(PumpUntil([&] { return Shows(last); }, 600000));
  };
  auto expectRoomBack = [&] {
    ASSERT_TRUE(release.Waiting()) << "no release waits for the quiet";
    ASSERT_TRUE(release.EndQuietForTests());
    EXPECT_LT(q_->CS.ReadRoom(), 1024u);
    EXPECT_EQ(PacketBatch::SpareCapacity(), 0u);
    EXPECT_LT(q_->TXT.ScratchRoomForTests(), 1024u);
  };
  {
    SCOPED_TRACE("a flood");
    flood(0, 2000);
    expectRoomBack();
  }
  {
    SCOPED_TRACE("a flood whose release came in a pause before its last lines");
    flood(2000, 3800);
    ASSERT_TRUE(release.EndQuietForTests());
    // The rest comes in one read, less than a burst (16 kB) but large.
    const size_t rest = lines(3800, 4000).size();
    ASSERT_GT(rest, 8u * 1024);
    ASSERT_LT(rest, 16u * 1024);
    whole_ = rest;
    reads_.clear();
    flood(3800, 4000);
    EXPECT_EQ(reads_, std::vector<long>{static_cast<long>(rest)});
    expectRoomBack();
  }
  // The next lines still come through.
  ASSERT_TRUE(service_->Inject(id, Talk("bob", "after the quiet")));
  EXPECT_TRUE(PumpUntil([&] { return Shows(Says("bob", "after the quiet")); }));
}

}  // namespace
}  // namespace quilm::test
