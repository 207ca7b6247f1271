#include "contacts/rules/pm_rules.h"

#include <algorithm>

#include "core/clock.h"
#include "core/strings.h"
#include "markup/styles.h"
#include "markup/tags.h"

namespace quilm {

void NoteTarget(std::vector<std::string>& history, std::string_view target) {
  const bool found = std::any_of(history.begin(), history.end(),
                                 [&](const std::string& entry) { return UCase(entry) == UCase(target); });
  // Only a new target makes room: a target used again must not lose its own entry.
  if (found) return;
  if (static_cast<int>(history.size()) >= kPMHistoryMax) history.erase(history.begin());
  history.emplace_back(target);
}

std::vector<std::string> HistoryCopy(const std::vector<std::string>& history) {
  std::vector<std::string> copy(history.begin(),
                                history.begin() + std::min<std::ptrdiff_t>(kPMHistoryMax, history.size()));
  if (static_cast<int>(copy.size()) == kPMHistoryMax) copy.erase(copy.begin());
  return copy;
}

void RemoveTarget(std::vector<std::string>& history, std::string_view name) {
  const auto at = std::find_if(history.begin(), history.end(),
                               [&](const std::string& entry) { return EqualsCI(entry, name); });
  if (at != history.end()) history.erase(at);
}

ComposeCommand LocalCommand(std::string_view compose) {
  if (LCase(Left(compose, 5)) == "/save") return ComposeCommand::Save;
  if (LCase(Left(compose, 4)) == "/cls") return ComposeCommand::Cls;
  return ComposeCommand::None;
}

std::optional<bool> TypingChange(TypingState& state, int windowTag, bool notify, std::string_view composeText,
                                 double now) {
  if (windowTag < 0 || !notify) return std::nullopt;
  const int next = Trim(composeText).empty() ? 0 : 1;
  // A time of 0 means no "typing" notice is standing: any change sends again.
  const bool stale = state.lastTime == 0.0 || Interval(state.lastTime, now) > 5.0;
  if (next == state.lastState && !stale) return std::nullopt;
  state.lastState = next;
  state.lastTime = next == 1 ? now : 0.0;
  return next == 1;
}

int PickPMUSlot(const std::vector<PMSlotView>& slots, std::string_view wanted) {
  // The user's own window wherever it stands, so that no second one opens for him.
  if (!wanted.empty())
    for (size_t i = 0; i < slots.size(); ++i)
      if (EqualsCI(slots[i].partner, wanted)) return static_cast<int>(i);
  // A window on screen with a target is the user's own conversation in the making, even before
  // its first message marks the slot: it is never pointed at someone else.
  for (size_t i = 0; i < slots.size(); ++i) {
    const PMSlotView& s = slots[i];
    if (s.partner.empty() || (!s.inUse && !s.shown)) return static_cast<int>(i);
  }
  return -1;
}

std::string TellCommand(std::string_view target, std::string_view text, bool coloring) {
  return std::string("*") + (coloring ? "" : "\x01") + "/tell " + WireTarget(target) + " " +
         std::string(text);
}

std::string EchoLine(std::string_view text) {
  return "You, \"" + StyleCode(5) + TagsToCodes(text, 1) + StyleCode(0) + "\"\r\n";
}

}  // namespace quilm
