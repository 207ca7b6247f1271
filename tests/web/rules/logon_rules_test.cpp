// The log-on dialog's own rules: the alias list block, the port text and the server list.
#include <gtest/gtest.h>

#include "web/rules/logon_rules.h"

namespace quilm {
namespace {

TEST(LogonRules, NamesBlockCountsAndInvertsTheAliases) {
  const std::string block = BuildNamesBlock({"Bob", "alice", "carl"});
  ASSERT_EQ(block.size(), 16u);
  EXPECT_EQ(block[0], '\x03');
  EXPECT_EQ(block.substr(1, 4), std::string("\x03") + char(255 - 'B') + char(255 - 'o') + char(255 - 'b'));
  EXPECT_EQ(BuildNamesBlock({}), std::string(1, '\0'));
  // More than a byte can count is cut, not wrapped.
  const std::string big = BuildNamesBlock(std::vector<std::string>(300, std::string(300, 'x')));
  EXPECT_EQ(static_cast<unsigned char>(big[0]), 255);
  EXPECT_EQ(static_cast<unsigned char>(big[1]), 255);
  EXPECT_EQ(big.size(), 1u + 255u * 256u);
}

TEST(LogonRules, PortAndServerList) {
  const struct {
    std::string text;
    int port;
  } ports[] = {{"8001", 8001}, {" 8002 ", 8002}, {"1", 1},      {"65535", 65535}, {"8002x", 0},
               {"x", 0},       {"", 0},          {"8001.5", 0}, {"0", 0},         {"65536", 0},
               {"70000", 0},   {"-1", 0},        {"1e3", 0},    {"008001", 0}};
  for (const auto& c : ports) EXPECT_EQ(PortFromText(c.text), c.port) << c.text;
  EXPECT_EQ(ServerList("chat.example.net"),
            (std::vector<std::string>{"chat.example.net", "chat1.example.net", "chat2.example.net",
                                      "chat3.example.net", "chat4.example.net"}));
}

}  // namespace
}  // namespace quilm
