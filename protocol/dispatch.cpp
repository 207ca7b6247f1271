/*
 * Turns one read packet into a PacketPlan for the reader. HandlerFor maps the service code to its
 * handler and StatusErrorText maps error statuses to their messages. PlanPacket runs the status
 * checks first, then picks dispatch, raw view or drop for the service. ErrorLine, ErrorLinkMessage
 * and RawPacketText build the texts the reader shows for the ShowError and ShowRaw actions.
 */
#include "protocol/dispatch.h"

#include "core/numbers.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "protocol/wire.h"

namespace quilm {

Handler HandlerFor(int service) {
  switch (service) {
    case SvcLogin:
      return Handler::LoginReply;
    case SvcNotice02:
      return Handler::Notice02;
    case SvcJoin:
      return Handler::Join;
    case SvcLeave:
      return Handler::Leave;
    case SvcInvite:
      return Handler::Invite;
    case SvcAway:
      return Handler::Away;
    case SvcNotice25:
      return Handler::Notice25;
    case SvcTalk:
      return Handler::Talk;
    case SvcEmotion:
      return Handler::Emotion;
    case SvcEmote:
      return Handler::Emote;
    case SvcPM:
      return Handler::PM;
    case SvcGameMsg:
      return Handler::GameMsg;
    case SvcNotice64:
      return Handler::Notice64;
    case SvcBuddyStatus:
      return Handler::BuddyStatus;
    case SvcMailCount:
      return Handler::MailCount;
    case SvcNotice7A:
      return Handler::Notice7A;
    case SvcEventQA:
      return Handler::EventQA;
    case SvcGraffiti:
      return Handler::Graffiti;
    default:
      return Handler::Unknown;
  }
}

std::string StatusErrorText(int status) {
  switch (status) {
    case 0xFFDE:
      return "Room is full.  Please try another one.";
    case 0xFFDF:
      return "Room is private.  You must be invited to join.";
    case 0xFFE0:
      return "You cannot join room.";
    case 0xFFF1:
      return "The user name is either incorrect or does not exist.";
    case 0xFFF2:
      return "The user name is too long.";
    case 0xFFF3:
      return "The room name is too long.";
    case 0xFFF4:
      return "You are not in room.";
    case 0xFFF5:
      return "User isn't online right now.";
    case 0xFFF6:
      return "You have exceeded the maximum length of a message.  Try typing something shorter.";
    case 0xFFF7:
      return "You can't talk in room.";
    case 0xFFF8:
      return "User isn't accepting messages from anyone.";
    case 0xFFF9:
      return "You have to be in room to talk there.";
    case 0xFFFA:
      return "The room does not exist, please try another one.";
    case 0xFFFB:
      return "The room is either incorrect or does not exist.";
    case 0xFFFC:
      return "Your request has been refused.";
    case 0xFFFD:
      return "There was a communications error.  Please try again.";
    case 0xFFFE:
      return "Your request has in incorrect format.  Please try again.";
    case 0xFFFF:
      return "General chat error.  Please try again.";
    default:
      return {};
  }
}

// RawViewID must equal the ID exactly, while PrivID is compared with the ID lower-cased: own ID
// "Bob" matches a PrivID of "bob".
bool SeesRawPackets(std::string_view ownID) {
  const Settings& s = TheSettings();
  if (!s.RawViewID.empty() && ownID == s.RawViewID) return true;
  // An empty setting names nobody (an empty ID must not match it).
  return !s.PrivID.empty() && LCase(ownID) == s.PrivID;
}

PacketPlan PlanPacket(const ParsedPacket& packet, std::string_view ownID, std::string_view roomName) {
  PacketPlan plan;
  plan.handler = HandlerFor(packet.service);
  // An ignored packet keeps its handler but leaves with the default Drop action, before any status
  // is looked at.
  if (packet.ignored) return plan;

  const int status = packet.status;
  // A failed PM takes its error text from F3, and a failed leave or 0x02 from F1. A failed
  // invitation keeps an empty error text, so it reaches the dispatch choice below. Any other
  // failed service becomes a room offer.
  if (status == StatusFail) {
    switch (packet.service) {
      case SvcPM:
        plan.errorText = packet.F(3);
        break;
      case SvcLeave:
      case SvcNotice02:
        plan.errorText = packet.F(1);
        break;
      case SvcInvite:
        break;  // goes on as an invitation
      default:
        plan.action = Action::RoomOffer;
        return plan;
    }
  } else if (status == StatusAlreadyIn) {
    plan.action = Action::AlreadyIn;
    plan.notice = "*** You are already in " + std::string(roomName) + "\r\n";
    return plan;
  } else if (status == StatusIgnored) {
    return plan;
  } else if (status != StatusOK) {
    // A listed status becomes ShowError below. An unlisted one only gets a notice of F1 followed
    // by the status in hex in parentheses; its error text stays empty, so the packet still goes on
    // to dispatch, raw view or drop.
    plan.errorText = StatusErrorText(status);
    if (plan.errorText.empty()) {
      const std::string hex = Hex(status);
      const std::string_view first = packet.FieldView(1);
      // The 5 extra bytes are " (" plus ")\r\n".
      plan.notice.reserve(first.size() + hex.size() + 5);
      plan.notice.append(first).append(" (").append(hex).append(")\r\n");
    }
  }

  if (!plan.errorText.empty()) {
    plan.action = Action::ShowError;
    return plan;
  }
  // Reached with an empty error text: after OK, after a failed invitation, or after an unlisted
  // status.
  if (plan.handler == Handler::Unknown)
    plan.action = SeesRawPackets(ownID) ? Action::ShowRaw : Action::Drop;
  else
    plan.action = Action::Dispatch;
  return plan;
}

std::string ErrorLine(std::string_view errorText) {
  return "**** " + std::string(errorText);
}

std::string ErrorLinkMessage(std::string_view errorText) {
  return "MS" + ErrorLine(errorText);
}

std::string RawPacketText(const ParsedPacket& packet) {
  std::string text;
  text.reserve(packet.Header().size() + packet.Body().size());
  text.append(packet.Header()).append(packet.Body());
  // Each search starts one byte past the last hit, so every byte 00 in header and body becomes
  // "*".
  for (size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at + 1)) text[at] = '*';
  return text;
}

}  // namespace quilm
