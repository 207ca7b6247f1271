#pragma once
// Room entry, presence and invitations: the handlers of the log-in reply (0x01), the server
// notice (0x02), the room service (0x11: the own join reply and users entering), leaving
// (0x12), invitations (0x17), away and back notices (0x21) and the "already in" reply. They
// change the session's room values and the line counts themselves, and hand the rest back as
// plans for the main window; each plan's `values` then go to FinishPacket (chat_lines.h).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/strings.h"
#include "protocol/chat_lines.h"
#include "protocol/filters.h"
#include "protocol/packet.h"
#include "protocol/roster.h"

namespace quilm {

struct LoginPlan {
  enum class Outcome {
    Ignored,   // a reply once logged in: nothing at all
    Refused,   // the server refused (values.text shows why)
    Foreign,   // the reply names someone else: the log-in ends (values.text says with what)
    Accepted,  // logged in: the rest of the plan applies
  };
  Outcome outcome = Outcome::Ignored;
  PacketValues values;
  std::string aliasToAdd;        // add to the log-on dialog's names unless one equals it (any case)
  bool replaceEmotions = false;  // clear the emotion list and fill it with `emotions`
  std::vector<std::string> emotions;
  std::string joinBody;  // send as SvcJoin
};
// The reply to a log-in that sent `aliasSent`, while `loggingIn` (no reply taken yet on this
// connection). The server may change only the letter case of the alias, as the log-on dialog
// tells the user: a reply naming anyone else, or no one, is no log-in of his. Sets OwnID and
// BadWords when accepted.
LoginPlan LoginReply(const ParsedPacket& packet, std::string_view aliasSent, bool loggingIn);

// One user the room list receives.
struct RosterAdd {
  std::string name;
  std::int32_t stamp = 0;  // the entry's ItemTag
  bool strike = false;
  bool bold = false;
  bool underline = false;
  IconChoice icon;
};

struct RoomContext {
  // Whether the room list holds the name now (any case). Asked for each name a packet brings, so
  // that a packet costs the same however full the list is: the list is never copied for it.
  std::function<bool(std::string_view name)> listed = [](std::string_view) { return false; };
  bool voiceMarkerZero = true;  // the voice-room marker is "0" (nothing since connect)
  bool voiceLock = false;       // "/vc lock" is on
  bool sigIcons = false;
};

struct RoomPlan {
  bool ended = false;  // a short or repeated own reply: nothing but `values` (speaker only)
  bool ownEntry = false;
  // Own entry and "already in": clear the list, put OwnID at index 0 (bold, red, own avatar).
  bool rebuild = false;
  std::string room;                         // RoomC shows it with "&" doubled
  std::vector<std::string> immediateLinks;  // send at once, in order ("EWX", "EW")
  std::vector<RosterAdd> adds;              // in order, after the rebuild
  std::vector<std::string> leftOut;         // ignored users left out of the list (HiddenUsers)
  // The own entry's continuation.
  bool event = false;       // an event room: show "Ask", connect the event socket
  std::string eventId;      // the event socket's Tag
  std::string voiceMarker;  // new voice-room marker: "1" for every handled packet, then the
                            // position of ".vc=1" for an own entry without the voice lock
  bool voiceRoom = false;   // the marker is not "0" after the own entry
  std::string voiceAuth;    // VoiceAuth for a voice room (also set in the session)
  bool arrival = false;     // greeting (RoomGreeting), "LN" + OwnID, whiteboard cleared
  bool recentJoin = false;  // a user entering: top of the recent joins when they are caught
  // The "already in" reply: the voice panel keeps its visibility and talk button, but the
  // voice-room marker, VoiceAuth, the "Ask" button and the voice hint follow the reply.
  bool alreadyIn = false;
  PacketValues values;
};

RoomPlan RoomService(const ParsedPacket& packet, const RoomContext& context, RunState& run,
                     LineCounts& counts);

// The "already in" reply (status 00 10): the list rebuilt from F6. With the voice lock off the
// handling ends after the list; with it on the greeting and link messages follow as for a join.
RoomPlan AlreadyIn(const ParsedPacket& packet, const RoomContext& context, RunState& run, LineCounts& counts);

struct LeavePlan {
  std::string removeExact;  // remove every entry equal to this text (case kept)
  std::string followUser;   // the followed user, who left: the main window goes after him
  PacketValues values;
};
LeavePlan UserLeaves(const ParsedPacket& packet, RunState& run, LineCounts& counts);

struct InvitePlan {
  std::string inviter;   // who sent the invitation
  std::string question;  // ask this with Yes and No when not empty
  std::string room;      // the room to join on Yes
  PacketValues values;
};
// Nothing when the invitation is ignored (option set, own room, own invitation).
std::optional<InvitePlan> Invitation(const ParsedPacket& packet);

struct AwayPlan {
  std::string name;         // the user, decoded as the user list holds names
  bool touchEntry = false;  // the user is not ignored: mark his first entry (any case)
  bool away = false;
  EntryMark mark;                 // icon and italic of away; highlight, signature icon of back
  std::string ensureInList;       // away: add the user when no entry equals him exactly
  bool refreshOwnAvatar = false;  // back: SetMyA
  PacketValues values;
};
AwayPlan AwayNotice(const ParsedPacket& packet, bool sigIcons);

// A failed request that offers a room (F1 the question, F2 the room).
struct RoomOfferPlan {
  bool ask = false;  // ask `question` with Yes and No; join on Yes
  std::string question;
  std::string joinRoom;  // the room to join; empty when it is not joined
};
// Asks unless the option to take offers without asking is on; with it, joins only when the
// quiet-join option is on as well. The main window's door for received names decides whether
// the room may become a command.
RoomOfferPlan RoomOffer(const ParsedPacket& packet);

// The availability captions by code, "Availiable" to "Auto Away...".
const std::vector<std::string>& AvailabilityCaptions();

}  // namespace quilm
