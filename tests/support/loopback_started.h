#pragma once
// The loopback chat service as a test starts it: on ports of 127.0.0.1 that the system picks,
// so that test programs running at once never meet, and listening before the test goes on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "loopback/service.h"

namespace quilm::test {

// The service with `options` (their ports set to any free one), started; nothing, and a failure
// of the test with the reason, when it cannot listen.
inline std::unique_ptr<loopback::LoopbackService> StartedLoopback(loopback::ServiceOptions options = {}) {
  options.chatPort = options.eventPort = options.webPort = 0;
  auto service = std::make_unique<loopback::LoopbackService>(options);
  std::string why;
  if (service->Start(&why)) return service;
  ADD_FAILURE() << "the loopback service does not start: " << why;
  return nullptr;
}

}  // namespace quilm::test
