// Framing and field split of received chat packets (the packet reader, then the body rules and
// eight fields of every packet) against a memchr scan over the same bytes in the same run. Prints the
// bandwidth ratio (goal: at least 0.3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "markup/styles.h"
#include "protocol/packet.h"
#include "protocol/wire.h"

namespace {

std::string Stream() {
  std::string stream;
  const std::string sep = std::string(quilm::WireSep);
  for (int i = 0; stream.size() < (8u << 20); ++i) {
    const std::string body = "Lobby" + sep + "speaker" + std::to_string(i % 50) + sep +
                             "a line of chat number " + std::to_string(i) +
                             " with some words, <b>tags</b> and more" +
                             (i % 10 == 0 ? sep + "\x1B[#7m" : std::string());
    stream += quilm::MakePkt(body, quilm::SvcTalk);
  }
  return stream;
}

// The fastest of many rounds of each, taken in turns: on a shared machine the slower rounds
// measure the neighbours too, and taking turns lets both sides meet the same neighbours.
std::pair<double, double> FastestInTurns(const std::function<void()>& first,
                                         const std::function<void()>& second, int rounds) {
  auto seconds = [](const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  double a = 1e9, b = 1e9;
  for (int i = 0; i < rounds; ++i) {
    a = std::min(a, seconds(first));
    b = std::min(b, seconds(second));
  }
  return {a, b};
}

}  // namespace

int main() {
  quilm::IntColors();
  const std::string stream = Stream();
  quilm::BodyRules rules;
  rules.nameStyle = quilm::StyleCode(1);
  rules.emotionStyle = quilm::StyleCode(4);
  size_t fields = 0, found = 0;
  // What the main window does with each read: take its packets out of the reader together,
  // then read each into one reused packet and look at all eight fields (as views: a handler
  // makes strings only of the fields it keeps).
  const auto [ours, scan] = FastestInTurns(
      [&] {
        quilm::PacketReader reader;
        // Summed in a local: adding into the captured total at every field made a chain of
        // stores and loads that cost more than the fields themselves.
        size_t sum = 0;
        for (size_t at = 0; at < stream.size(); at += 4096) {
          const quilm::PacketBatch packets(reader, std::string_view(stream).substr(at, 4096));
          quilm::ParsedPacket p;
          for (size_t i = 0; i < packets.size(); ++i) {
            quilm::ParsePacketInto(p, packets, i, rules);
            for (int k = 1; k <= 8; ++k) sum += p.FieldView(k).size();
          }
        }
        fields += sum;
      },
      [&] {
        const char* p = stream.data();
        const char* end = p + stream.size();
        while ((p = static_cast<const char*>(std::memchr(p, 'Y', static_cast<size_t>(end - p))))) {
          ++found;
          ++p;
        }
      },
      200);
  benchmark::DoNotOptimize(fields);
  benchmark::DoNotOptimize(found);
  const double mb = static_cast<double>(stream.size()) / (1 << 20);
  std::printf("P2 framing and field split: %.0f MB/s; memchr scan: %.0f MB/s; ratio %.2f (goal >= 0.3)\n",
              mb / ours, mb / scan, scan / ours);
  return 0;
}
