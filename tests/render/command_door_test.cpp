// The command box's door for text that came from outside: a received value with a line break or
// another control byte never reaches the typed-command parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/main_link.h"
#include "tests/support/fake_main_link.h"

namespace quilm::test {
namespace {

TEST(CommandDoor, OnlyValuesWithoutControlBytesPass) {
  const struct {
    const char* name;
    std::string value;
    bool runs;
  } cases[] = {
      {"a plain name", "bob", true},
      {"blanks and letters of the code page", "J\xE9r\xF4me le Gris", true},
      {"a line break that would type /quit", "bob\r\nquit", false},
      {"a lone line feed", "bob\n/quit", false},
      {"the field separator", "bob\x01x", false},
      {"an escape", "bob\x1B[1m", false},
      {"the delete byte", "bob\x7F", false},
      {"a zero byte", std::string("bo\0b", 4), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMainLink link;
    EXPECT_EQ(link.CommandWith("*/goto " + c.value, c.value), c.runs);
    const std::vector<std::string> expected =
        c.runs ? std::vector<std::string>{"command */goto " + c.value}
               : std::vector<std::string>{"status " + std::string(kRefusedReceivedValue)};
    EXPECT_EQ(link.calls, expected);
  }
}

}  // namespace
}  // namespace quilm::test
