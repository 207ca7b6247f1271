/*
 * Builds each server packet as a body of fields joined with kWireSep and passes it, with a service
 * byte and optionally a status, to MakePacket. The functions keep no state and do not depend on
 * each other's calls, so they can be called in any order. Room user lists are joined with
 * kListSep, and each entry comes from UserItem. Empty strings still hold their field position,
 * which keeps later fields at fixed places.
 */
#include "loopback/packets.h"

namespace quilm::loopback {

namespace {

// The separator goes only between fields. Empty fields keep their place, so {"a", "", "b"} gives
// a, separator, separator, b.
std::string Join(std::initializer_list<std::string_view> fields) {
  std::string out;
  bool first = true;
  for (std::string_view f : fields) {
    if (!first) out.append(kWireSep);
    out.append(f);
    first = false;
  }
  return out;
}

std::string List(const std::vector<std::string>& items) {
  return JoinFields(items, kListSep);
}

}  // namespace

std::string UserItem(std::string_view name, std::string_view attribute) {
  std::string item(name);
  // Only the first character of the attribute is kept. An empty attribute gives the bare name with
  // no separator.
  if (!attribute.empty()) item.append(kAttrSep).append(attribute.substr(0, 1));
  return item;
}

std::string LoginReply(std::string_view id, std::string_view badWords, std::string_view emotionVerbs) {
  // The third field is always empty.
  return MakePacket(kSvcLogin, Join({id, badWords, "", emotionVerbs}));
}

std::string LoginRefused(std::string_view text) {
  return MakePacket(kSvcLogin, text);
}

std::string JoinReply(const RoomFields& r, const std::vector<std::string>& items) {
  // The user list is followed by an empty field and then the webcam field.
  return MakePacket(kSvcJoin, Join({r.room, r.topic, r.attributes, r.eventId, List(items), "", r.webcam}));
}

std::string AlreadyInReply(std::string_view ownId, const RoomFields& r,
                           const std::vector<std::string>& items) {
  // This has the same fields as JoinReply, but the client's own ID comes first and the status is
  // kStatusAlreadyIn.
  return MakePacket(kSvcJoin,
                    Join({ownId, r.room, r.topic, r.attributes, r.eventId, List(items), "", r.webcam}),
                    kStatusAlreadyIn);
}

std::string EnterNotice(const RoomFields& r, std::string_view item) {
  // A single user item takes the place of the whole list.
  return MakePacket(kSvcJoin, Join({r.room, r.topic, r.attributes, r.eventId, item, "", r.webcam}));
}

std::string LeaveNotice(std::string_view room, std::string_view user) {
  return MakePacket(kSvcLeave, Join({room, user}));
}

std::string InviteNotice(std::string_view message, std::string_view room, std::string_view inviter) {
  return MakePacket(kSvcInvite, Join({message, room, inviter}));
}

std::string RoomOffer(std::string_view question, std::string_view room) {
  // The kSvcJoin service is sent with the kStatusFail status and the question and room as the
  // body.
  return MakePacket(kSvcJoin, Join({question, room}), kStatusFail);
}

std::string AwayNotice(std::string_view user, std::string_view room, std::string_view code,
                       std::string_view message) {
  return MakePacket(kSvcAway, Join({user, room, code, message}));
}

std::string TalkLine(uint8_t service, std::string_view room, std::string_view speaker,
                     std::string_view textAndData) {
  return MakePacket(service, Join({room, speaker, textAndData}));
}

std::string PrivateMessage(std::string_view sender, std::string_view recipient,
                           std::string_view textAndData) {
  return MakePacket(kSvcPM, Join({sender, recipient, textAndData}));
}

std::string BuddyStatus(bool online, const std::vector<std::pair<std::string, char>>& buddies) {
  // The body starts with "1" or "0". Each buddy adds a separator, its name, another separator and
  // its digit, so online with {("ann", '2')} gives 1, separator, ann, separator, 2. An empty
  // vector gives just "1" or "0".
  std::string body = online ? "1" : "0";
  for (const auto& [name, digit] : buddies) {
    body.append(kWireSep).append(name).append(kWireSep);
    body += digit;
  }
  return MakePacket(kSvcBuddyStatus, body);
}

std::string MailCount(std::string_view count) {
  return MakePacket(kSvcMailCount, count);
}

std::string Graffiti(std::string_view room, std::string_view user, std::string_view kindAndData) {
  return MakePacket(kSvcGraffiti, Join({room, user, kindAndData}));
}

std::string EventQA(std::string_view kind, std::string_view user, std::string_view text) {
  return MakePacket(kSvcEventQA, Join({kind, user, text}));
}

// The text is the whole body, with no field splitting.
std::string Notice(uint8_t service, std::string_view text) {
  return MakePacket(service, text);
}

// The status is passed to MakePacket; with the default empty text, the body is empty.
std::string ErrorReply(uint8_t service, uint16_t status, std::string_view text) {
  return MakePacket(service, text, status);
}

}  // namespace quilm::loopback
