#pragma once
// What the packet reader does with one read packet: the status codes with their messages, and
// which handler a service code goes to.
#include <string>
#include <string_view>

#include "protocol/packet.h"

namespace quilm {

inline constexpr int StatusOK = 0x0000;
inline constexpr int StatusFail = 0x0001;
inline constexpr int StatusAlreadyIn = 0x0010;
// Statuses from 0xFF00 up are errors; those with a text are listed in StatusErrorText.
inline constexpr int StatusIgnored = 0xFFF0;

// The handler of each received service.
enum class Handler {
  LoginReply,   // 0x01
  Notice02,     // 0x02
  Join,         // 0x11: own room entry and users entering
  Leave,        // 0x12
  Invite,       // 0x17
  Away,         // 0x21: away and back notices
  Notice25,     // 0x25
  Talk,         // 0x41
  Emotion,      // 0x42
  Emote,        // 0x43
  PM,           // 0x45: private messages and client control codes
  GameMsg,      // 0x47
  Notice64,     // 0x64
  BuddyStatus,  // 0x68
  MailCount,    // 0x69
  Notice7A,     // 0x7A
  EventQA,      // 0x7C
  Graffiti,     // 0x80: whiteboard and rumours
  Unknown,      // any other service, 0x00 included
};

Handler HandlerFor(int service);

// The message of an error status (0xFFDE, 0xFFDF, 0xFFE0, 0xFFF1 to 0xFFFF); empty for any
// other status, 0xFFF0 included.
std::string StatusErrorText(int status);

// What the reader does with a packet once it is read.
enum class Action {
  Dispatch,   // hand it to `handler`
  ShowError,  // show ErrorLine(errorText) through the finishing step; not dispatched
  RoomOffer,  // a failed request that offers the room in F2 (question text F1)
  AlreadyIn,  // rebuild the user list from F6 (the "already in" handling)
  ShowRaw,    // an unknown service seen by a privileged ID: show RawPacketText
  Drop,       // nothing more happens
};

struct PacketPlan {
  Action action = Action::Drop;
  Handler handler = Handler::Unknown;
  std::string errorText;
  // A line (ending in CR LF) the reader shows at once, before acting, when not empty: the
  // "already in" notice and the text of an unlisted status.
  std::string notice;
};

// Decides a packet's fate from its status, service and fields. `ownID` and `roomName` are the
// session's; the privileged IDs come from the settings.
PacketPlan PlanPacket(const ParsedPacket& packet, std::string_view ownID, std::string_view roomName);

// Whether a chat ID sees packets of unknown services raw.
bool SeesRawPackets(std::string_view ownID);

// The failed-request line and its link message.
std::string ErrorLine(std::string_view errorText);
std::string ErrorLinkMessage(std::string_view errorText);

// A packet shown raw: header and body, each byte 00 written "*".
std::string RawPacketText(const ParsedPacket& packet);

}  // namespace quilm
