// Browsing together for long must cost no new memory per page: the history reuses the buffers
// of the addresses that drop out of it, and a partner's announcement is planned over the
// command's own text. Allocations are counted, never timed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/rules/surf_rules.h"
#include "tests/support/counting_new.h"

namespace quilm {
namespace {

TEST(SurfRulesCost, AFullHistoryAndAnnouncementsTakeNoNewMemory) {
  // Addresses too long to sit inside a string object, all written before counting.
  std::vector<std::string> addresses, commands;
  for (int i = 0; i < 400; ++i) {
    addresses.push_back("http://h.example/" + std::string(64, 'x') + std::to_string(1000 + i));
    commands.push_back("~bob,." + addresses.back());
  }
  SurfState s;
  s.Command("+bob");
  for (size_t i = 0; i < SurfState::kMaxHistory; ++i) s.BeforeNavigate(addresses[i], false, "");
  size_t followed = 0;
  const test::Allocations cost = test::AllocationsOf([&] {
    for (size_t i = SurfState::kMaxHistory; i < addresses.size(); ++i) {
      // A frame's navigation: the history takes it, no partner is told.
      s.BeforeNavigate(addresses[i], false, "");
      // A visited address again moves to the end of the history.
      s.BeforeNavigate(addresses[i - 50], false, "");
      followed += s.Command(commands[i]).navigate == addresses[i] ? 1 : 0;
    }
  });
  EXPECT_EQ(cost.count, 0u);
  EXPECT_EQ(followed, addresses.size() - SurfState::kMaxHistory);
  const std::vector<std::string> history = s.History();
  ASSERT_EQ(history.size(), SurfState::kMaxHistory);
  EXPECT_EQ(history.front(), addresses[addresses.size() - 100]);
  EXPECT_EQ(history.back(), addresses.back());
}

}  // namespace
}  // namespace quilm
