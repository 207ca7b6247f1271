#pragma once
// The packets the chat service sends, built field by field. Every argument is taken as it goes
// on the wire (the service encodes its names with WireEncode first); each function returns the
// complete framed packet, ready to be written or injected.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loopback/framing.h"

namespace quilm::loopback {

// One entry of a room's user list: the name, the attribute separator and one attribute character.
std::string UserItem(std::string_view name, std::string_view attribute);

// Log-in accepted: the ID as the service spells it, the words to mask, the emotion verbs.
std::string LoginReply(std::string_view id, std::string_view badWords, std::string_view emotionVerbs);
// Log-in refused: a text and no word list, which is how the client tells a refusal.
std::string LoginRefused(std::string_view text);

struct RoomFields {
  std::string room, topic, attributes, eventId, webcam;
};
// The reply to the client's own join: the list holds every user, the client included.
std::string JoinReply(const RoomFields& room, const std::vector<std::string>& items);
// The same user list when the client asks for the room it is in (status "already in"); its
// fields stand one place further on, behind the client's own ID.
std::string AlreadyInReply(std::string_view ownId, const RoomFields& room,
                           const std::vector<std::string>& items);
// Another user enters the room.
std::string EnterNotice(const RoomFields& room, std::string_view item);
std::string LeaveNotice(std::string_view room, std::string_view user);
std::string InviteNotice(std::string_view message, std::string_view room, std::string_view inviter);
// An offer to go to another room (status 00 01): the question and the room.
std::string RoomOffer(std::string_view question, std::string_view room);
std::string AwayNotice(std::string_view user, std::string_view room, std::string_view code,
                       std::string_view message);
std::string TalkLine(uint8_t service, std::string_view room, std::string_view speaker,
                     std::string_view textAndData);
std::string PrivateMessage(std::string_view sender, std::string_view recipient, std::string_view textAndData);
// Buddies coming online (true) or going offline, each with its status digit (4 pager, 2 chat, 1 games).
std::string BuddyStatus(bool online, const std::vector<std::pair<std::string, char>>& buddies);
std::string MailCount(std::string_view count);
std::string Graffiti(std::string_view room, std::string_view user, std::string_view kindAndData);
std::string EventQA(std::string_view kind, std::string_view user, std::string_view text);
// A notice of one of the notice services, the text as its whole body.
std::string Notice(uint8_t service, std::string_view text);
// A failed request: the service asked for, an error status and an optional text.
std::string ErrorReply(uint8_t service, uint16_t status, std::string_view text = {});

}  // namespace quilm::loopback
