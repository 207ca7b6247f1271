#pragma once
// Tests never sleep: they run the event loop until what they wait for has happened. A check
// that something did NOT happen first waits for a positive event that proves the loop had every
// chance to make it happen: a timer of the same interval firing, a byte making a round trip
// over a socket, or a marker packet arriving behind the bytes in question.
#include <functional>

namespace quilm::test {

// Runs the event loop until `condition` holds; returns the condition. The limit only ends a
// test that would otherwise hang, and is generous enough for a slow sanitizer build.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 60000);

// Runs the event loop until a timer of `intervalMs` has fired `ticks` times.
bool PumpTimerTicks(int intervalMs, int ticks);

// Runs the event loop until a byte has gone out and come back over a fresh connection on
// 127.0.0.1: network events that were ready before it have been handled by then.
bool PumpRoundTrip();

// Delivers the events already posted, deferred deletions included, without waiting for more.
void PumpPosted();

}  // namespace quilm::test
