#pragma once
// The script interface's notices: mail counts, event questions and answers, game messages and
// the plain notices, written to a logged-in user's chat connection as the service sends them.
#include <cstdint>
#include <string>
#include <string_view>

#include "loopback/service.h"

namespace quilm::loopback {

// A game message: the sender and the message (which may carry a byte 00 and more after it).
std::string GameMessage(std::string_view sender, std::string_view text);

// Each writes one packet to the chat connection of `chatId`; false when no such user is on line.
bool SendMail(LoopbackService& service, std::string_view chatId, std::string_view count);
bool SendEventQA(LoopbackService& service, std::string_view chatId, std::string_view kind,
                 std::string_view user, std::string_view text);
bool SendGameMessage(LoopbackService& service, std::string_view chatId, std::string_view sender,
                     std::string_view text);
bool SendNotice(LoopbackService& service, std::string_view chatId, uint8_t notice, std::string_view text);
// Talk lines "flood line N of COUNT" in the user's room, from "flooder1" to "flooder10" in turn,
// in one write.
bool SendFlood(LoopbackService& service, std::string_view chatId, int count);
// A whiteboard stroke relayed to everyone in the user's room, the user included, as if `sender`
// (anyone, on line or not) had drawn it; `stroke` is the stroke's text as a client sends it.
bool SendStroke(LoopbackService& service, std::string_view chatId, std::string_view sender,
                std::string_view stroke);

// One typed line of the service's console (loopback-chat reads them from its standard input):
//   mail USER COUNT            new-mail count
//   ask USER ASKER TEXT        an event question from the audience
//   star USER GUEST TEXT       a statement of the event's guest
//   game USER SENDER TEXT      a game message
//   notice USER TEXT           a server notice
//   flood USER COUNT           COUNT numbered talk lines (at most 100,000) in the user's room,
//                              "flooder1" to "flooder10" taking turns, written in one go
//   stroke USER SENDER DATA    a whiteboard stroke from SENDER to everyone in USER's room; each
//                              "|" in DATA stands for the byte 01 between the stroke's fields
//                              ("stroke demo friend 3|-5111808|10|20|false|110|20" draws a red line)
// Returns what happened, for the log.
std::string RunNoticeCommand(LoopbackService& service, std::string_view line);

}  // namespace quilm::loopback
