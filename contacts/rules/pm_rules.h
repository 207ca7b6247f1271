#pragma once
// The private-message windows' pure rules: the target history, the compose box's local
// commands, when a typing notice goes out, and which pool window "PM User" opens.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/private_messages.h"

namespace quilm {

inline constexpr int kPMHistoryMax = 100;

// Send's bookkeeping of the history: a target that no entry equals (any case) is appended, also
// when it is empty, after the oldest entry made room when there are 100 or more. A known target
// leaves the history as it is (it is never pushed out by its own use).
void NoteTarget(std::vector<std::string>& history, std::string_view target);

// What a conversation window copies at load: the first 100 entries, then the first of those
// dropped when there are 100, so a copy holds at most 99.
std::vector<std::string> HistoryCopy(const std::vector<std::string>& history);

// "Remove": the entry equal to `name` (any case) leaves the history; the rest keep their order.
void RemoveTarget(std::vector<std::string>& history, std::string_view name);

// The compose box's two local commands, by their first characters in any case.
enum class ComposeCommand { None, Save, Cls };
ComposeCommand LocalCommand(std::string_view compose);

// The typing-notice rule of the compose box.
struct TypingState {
  int lastState = 0;      // the compose box's Tag: the last state sent
  double lastTime = 0.0;  // LastTypingTime
};
// The state to send for a change of the compose box, or nothing. Windows that are not pool
// conversations (negative tag) and boxes with notices off send nothing. Updates `state`.
std::optional<bool> TypingChange(TypingState& state, int windowTag, bool notify, std::string_view composeText,
                                 double now);

// The "PM User" picker: the slot whose window talks with `wanted` (any case, when a user is
// wanted), wherever it stands; else the lowest slot that has no target, or is free and hidden
// (a window shown with a target is busy before its first message); -1 when all ten are busy.
int PickPMUSlot(const std::vector<PMSlotView>& slots, std::string_view wanted);

// The "/tell" road of a window without two-way boxes: the line for the main window's command
// box. The text is styled once, by the typed-input processor; without "Use coloring" the line
// starts with the byte 01 so that it goes unstyled.
std::string TellCommand(std::string_view target, std::string_view text, bool coloring);

// The echo of a message sent from a two-way window.
std::string EchoLine(std::string_view text);

}  // namespace quilm
