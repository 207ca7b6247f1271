#pragma once
// Common ground for the markup tests: fresh settings with the default colours and look-alikes,
// the real clock and random source, nothing else installed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/random.h"
#include "core/shared_state.h"
#include "markup/outgoing.h"
#include "markup/styles.h"

namespace quilm::test {

// ESC "[" + code + "m", written out here rather than taken from the code under test.
inline std::string E(std::string_view code) {
  return "\x1B[" + std::string(code) + "m";
}

class MarkupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    IntColors();
    IntScrew();
  }
  void TearDown() override {
    SetRandomForTests({});
    SetClockForTests({});
    ResetSharedState();
  }
};

}  // namespace quilm::test
