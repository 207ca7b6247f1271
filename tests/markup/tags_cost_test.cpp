// A received line's conversion must cost what its length costs, however many tags it holds: a
// conversion that copied or lower-cased the whole line once per tag would allocate the line's
// length squared. The bytes allocated are counted, never timed.
#include <string>

#include "core/options.h"
#include "core/shared_state.h"

#include "markup/tags.h"
#include "markup_fixture.h"
#include "tests/support/counting_new.h"

namespace quilm::test {
namespace {

// A bounded number of buffers, each a bounded multiple of the line (colour runs grow their text
// about tenfold): a line of thousands of tags that copied itself per tag would allocate
// thousands of times its length.
constexpr std::size_t kBytesPerLineByte = 64;

// The bytes allocated while converting `line` (mode 1 converts every tag).
std::size_t BytesFor(const std::string& line, std::string& out) {
  return AllocationsOf([&] { out = TagsToCodes(line, 1); }).bytes;
}

using TagsCost = MarkupTest;

TEST_F(TagsCost, ALineOfManyTagsAllocatesInProportionToItsLength) {
  const std::string units[] = {
      "<b>x</b> ",
      "<RED>x</red><grey>y</grey> ",
      "<#ff0000>x</#> ",
      "<#a<#b>c> ",
      "<font size=\"9\">x</font> ",
      "<fade #ff0000,#0000ff>ab</fade> ",
      "<alt #ff0000,#00ff00>ab</alt> ",
      "www.a.com <fade #ff0000>",
  };
  for (const std::string& unit : units) {
    std::string line;
    for (int i = 0; i < 4000; ++i) line += unit;
    std::string out;
    const std::size_t bytes = BytesFor(line, out);
    EXPECT_NE(out, line) << unit;
    EXPECT_LE(bytes, kBytesPerLineByte * line.size()) << unit << ": " << bytes << " for " << line.size();
  }
}

TEST_F(TagsCost, NestedRawColourTagsAllocateInProportion) {
  // Each "<#" inside a code starts a tag that takes in the rest of that code, so every tag of
  // "<#<#...>>" ends inside the code of the one before it.
  constexpr std::size_t n = 4000;
  std::string line;
  for (std::size_t i = 0; i < n; ++i) line += "<#";
  line += std::string(n, '>');
  std::string want;  // E("#" + E("#" + ... E("#")))
  for (std::size_t i = 0; i < n; ++i) want += "\x1B[#";
  want += std::string(n, 'm');
  std::string out;
  const std::size_t bytes = BytesFor(line, out);
  EXPECT_EQ(out, want);
  EXPECT_LE(bytes, kBytesPerLineByte * line.size()) << bytes << " for " << line.size();
}

TEST_F(TagsCost, ColouringThatCannotFitStopsOnceItOutgrowsTheRoom) {
  // A line near the longest a packet carries, packed with fades too long to colour in the room
  // left: each colouring is thrown away, so it must stop as soon as it has outgrown that room
  // rather than colour its whole text first.
  std::string line;
  while (line.size() < 65000) line += "<fade #ff0000,#00ff00,#0000ff>" + std::string(400, 'x') + "</fade>";
  std::string out;
  const std::size_t bytes = BytesFor(line, out);
  EXPECT_LE(out.size(), 65535u);
  EXPECT_LE(bytes, 24 * line.size()) << bytes << " for " << line.size();
}

TEST_F(TagsCost, FadesColourIntoBuffersOfTheLineNotOnePerRun) {
  // A thousand coloured runs, and as many that no longer fit once the line nears its limit:
  // each run's colouring goes into one buffer kept for the whole line.
  for (const std::size_t units : {1000u, 2000u}) {
    std::string line;
    for (std::size_t i = 0; i < units; ++i) line += "<fade #ff0000,#0000ff>ab</fade> ";
    std::string out;
    const Allocations made = AllocationsOf([&] { out = TagsToCodes(line, 1); });
    EXPECT_NE(out, line);
    EXPECT_LE(made.count, 16u) << units;
  }
}

TEST_F(TagsCost, ALongLineConvertedAgainReusesTheBuffersOfItsPasses) {
  // Every pass of the conversion rewrites this line (an address to link, style, font, fade, raw
  // colour and colour tags, line breaks). The passes write into buffers kept from one conversion
  // to the next, so once those have grown to the line a conversion allocates a few buffers of
  // its length, not a new one per pass (nor one grown step by step).
  std::string line;
  while (line.size() < 60000)
    line +=
        "<b>a</b> www.a.com <font size=\"9\">b</font> <fade #ff0000,#0000ff>fading</fade> "
        "<#00ff00>c</#> <red>d</red>\r\n";
  for (const bool plain : {false, true}) {
    TheSettings().OptA = plain ? optA::kNoTextStyling : 0;
    std::string out = TagsToCodes(line, 1);
    const Allocations made = AllocationsOf([&] { out = TagsToCodes(line, 1); });
    EXPECT_NE(out, line);
    EXPECT_LE(made.count, 8u) << plain;
    EXPECT_LE(made.bytes, 5 * line.size()) << plain << ": " << made.bytes << " for " << line.size();
  }
}

}  // namespace
}  // namespace quilm::test
