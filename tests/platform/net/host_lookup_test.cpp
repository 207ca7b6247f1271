// Host names looked up through the system's resolver, the answer coming from the event loop.
#include "platform/net/host_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/pump.h"

namespace quilm::test {
namespace {

TEST(HostLookup, AnswersFromTheEventLoopAndNotAfterItHasGone) {
  std::vector<std::string> found;
  bool answered = false;
  HostLookup lookup("localhost", [&](const std::vector<std::string>& a) {
    found = a;
    answered = true;
  });
  EXPECT_FALSE(answered) << "answered inside the call that started it";
  ASSERT_TRUE(PumpUntil([&] { return answered; }));
  EXPECT_TRUE(std::find(found.begin(), found.end(), "127.0.0.1") != found.end() ||
              std::find(found.begin(), found.end(), "::1") != found.end());

  // A name that cannot be had is answered with no address.
  answered = false;
  HostLookup none("no-such-host.invalid", [&](const std::vector<std::string>& a) {
    found = a;
    answered = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return answered; }));
  EXPECT_TRUE(found.empty());

  // Dropped lookups answer nothing; one started after them still is answered.
  int late = 0;
  for (int i = 0; i < 50; ++i) HostLookup("localhost", [&](const std::vector<std::string>&) { ++late; });
  answered = false;
  HostLookup last("localhost", [&](const std::vector<std::string>&) { answered = true; });
  ASSERT_TRUE(PumpUntil([&] { return answered; }));
  ASSERT_TRUE(PumpTimerTicks(1, 3));
  EXPECT_EQ(late, 0);
}

}  // namespace
}  // namespace quilm::test
