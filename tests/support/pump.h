#pragma once
// Tests never sleep: they run the event loop until what they wait for has happened.
#include <functional>

namespace quilm::test {

// Runs the event loop until `condition` holds or `timeoutMs` passes; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Runs the event loop for about `ms` milliseconds (to show that something does NOT happen).
void PumpFor(int ms);

}  // namespace quilm::test
