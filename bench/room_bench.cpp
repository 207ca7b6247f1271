// Reading a room's user list on entry: tens of thousands of names in one body. Each name is
// checked against the names listed before it, which must cost about the same per name however
// many there are. The benchmark reads lists of growing size and reports the fitted complexity;
// the time per name at the largest size against the smallest is the ratio to watch (about 1
// when linear, growing with the size when not).
#include <benchmark/benchmark.h>

#include <string>

#include "core/shared_state.h"
#include "markup/styles.h"
#include "protocol/packet.h"
#include "protocol/room.h"
#include "protocol/wire.h"

namespace {

// `count` distinct names of three characters after the user's own, separated as the wire does.
std::string NameList(int count) {
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string list = "me";
  for (int i = 0; i < count; ++i)
    list += std::string("\x01") + digits[i / 1296 % 36] + digits[i / 36 % 36] + digits[i % 36];
  return list;
}

void BM_RoomEntryList(benchmark::State& state) {
  quilm::ResetSharedState();
  quilm::IntColors();
  quilm::TheSession().OwnID = "me";
  quilm::TheSession().AvatarCount = 100;
  const std::string sep(quilm::WireSep);
  const quilm::ParsedPacket packet = quilm::ParsePacket(
      quilm::MakePkt("Music" + sep + "Tunes" + sep + "abcd" + sep + sep +
                         NameList(static_cast<int>(state.range(0))) + sep + sep + "cam" + sep,
                     0x11));
  const quilm::RoomContext context;
  for (auto _ : state) {
    quilm::RunState run;
    quilm::LineCounts counts;
    benchmark::DoNotOptimize(quilm::RoomService(packet, context, run, counts));
  }
  state.SetComplexityN(state.range(0));
  state.counters["per name"] =
      benchmark::Counter(static_cast<double>(state.range(0)),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoomEntryList)->RangeMultiplier(4)->Range(1000, 16000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
