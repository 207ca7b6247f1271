/*
 * Keeps a bounded list of waiting senders, each with the clock reading of his last turn. Take and
 * Restart first drop every entry whose Interval has reached the gap, so the list only holds
 * senders still waiting.
 */
#include "core/sender_turns.h"

#include <algorithm>

#include "core/clock.h"
#include "core/strings.h"

namespace quilm {

void SenderTurns::Forget(double now) {
  std::erase_if(waiting_, [this, now](const Turn& t) { return Interval(t.at, now) >= gap_; });
}

bool SenderTurns::Waits(std::string_view sender, double now) const {
  for (const Turn& t : waiting_)
    if (EqualsCI(t.sender, sender) && Interval(t.at, now) < gap_) return true;
  return false;
}

bool SenderTurns::Take(std::string_view sender, double now) {
  Forget(now);
  // A new sender is refused while the list is full, even though his own name is not in it.
  if (Waits(sender, now) || waiting_.size() >= most_) return false;
  waiting_.push_back({std::string(sender), now});
  return true;
}

void SenderTurns::Restart(std::string_view sender, double now) {
  Forget(now);
  for (Turn& t : waiting_) {
    if (EqualsCI(t.sender, sender)) {
      t.at = now;
      return;
    }
  }
  // Full, the oldest wait ends first: the list stays bounded.
  if (waiting_.size() >= most_) waiting_.erase(waiting_.begin());
  waiting_.push_back({std::string(sender), now});
}

}  // namespace quilm
