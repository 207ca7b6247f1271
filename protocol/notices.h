#pragma once
// The service's notices besides chat lines and private messages (game messages and the plain
// notices are chat_lines.h's): buddy status (0x68), the mail count (0x69), event questions and
// answers (0x7C) and the whiteboard packets that may carry rumour lines (0x80). Each handler
// fills the per-packet values for FinishPacket (chat_lines.h); the buddy and whiteboard plans
// also say what to do to the buddy list and the whiteboard.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/chat_lines.h"
#include "protocol/packet.h"

namespace quilm {

// Swaps the two 4-bit halves of every character; applying it twice gives the input back.
std::string NibSwap(std::string_view text);

// 0x69: "You have N new Yahoo! mail message(s)!" with a link to MailURL and sound 8 when N > 0.
PacketValues MailNotice(const ParsedPacket& packet);

// 0x7C: a question from the audience (kind "1") or a statement of the event's guest.
PacketValues EventQA(const ParsedPacket& packet);

// 0x68.
struct BuddyPlan {
  // BudStat calls, in packet order: a name and its status digit, negated when going offline.
  std::vector<std::pair<std::string, int>> changes;
  std::vector<std::string> links;  // "BC", "BG", "BP" messages, sent before the finishing step
  PacketValues values;             // the lines and their sound
};
// What the client knows of a buddy already: the status digit's bits (4 pager, 2 chat, 1 games)
// the buddy is known to be in; nothing for a name that is no buddy.
using KnownBuddyStatus = std::function<std::optional<int>(std::string_view name)>;
// Every name and digit pair of the body is read, however many the packet holds. A buddy that an
// on-line packet reports where he is known to be already (the service reports everybody again
// after the buddy list is fetched again) is left out of the lines and their sound; his status
// change and the link messages still name him. A packet whose names are all left out shows
// nothing; one without names says that none is on line.
BuddyPlan BuddyStatus(const ParsedPacket& packet, const KnownBuddyStatus& known = {});

// 0x80.
struct GraffitiPlan {
  bool draw = false;  // hand `data` and `kind` to the whiteboard
  std::string data;
  int kind = 0;
  bool rumour = false;  // `values` is a rumour line for the finishing step
  PacketValues values;
};
GraffitiPlan Graffiti(const ParsedPacket& packet, bool rumorView, bool ignoreOthersDrawings, RunState& run);

}  // namespace quilm
