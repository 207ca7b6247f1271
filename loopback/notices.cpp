/*
 * Turns console lines and script calls into server notices written into one logged-in user's chat
 * connection: each sender builds its packet with the builders in packets.h and passes it to
 * LoopbackService::Inject. Every sender finds its target with FindClient, so a user who is not
 * logged in, or whose connection is already closing, gives false and nothing is written.
 * RunNoticeCommand splits a trimmed line on spaces, picks the command by its first word in any
 * case, checks the word count and answers with a line for the log. SendStroke writes to every chat
 * connection in the user's room, not just to the user's own.
 */
#include "loopback/notices.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/strings.h"
#include "loopback/framing.h"
#include "loopback/packets.h"

namespace quilm::loopback {

namespace {

// The most flood lines one console command may ask for; with IsWholeNumber's nine-digit limit,
// std::stoll never overflows and the accepted count always fits in an int.
constexpr long long kMaxFlood = 100000;

// Only one to nine ASCII digits pass, so the value stays below 1,000,000,000; a sign, a space or
// an empty word fails, and leading zeros such as "007" are accepted.
bool IsWholeNumber(const std::string& word) {
  return !word.empty() && word.size() <= 9 &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// FindClient answers 0 when no user matches, and connection IDs are numbered from 1, so 0 never
// names a real connection.
bool ToUser(LoopbackService& service, std::string_view chatId, const std::string& packet) {
  const ConnectionId id = service.FindClient(chatId);
  return id != 0 && service.Inject(id, packet);
}

}  // namespace

// The text is copied with its full length, so a 00 byte inside it and whatever follows reach the
// body unchanged.
std::string GameMessage(std::string_view sender, std::string_view text) {
  return MakePacket(kSvcGameMsg, std::string(sender) + std::string(kWireSep) + std::string(text));
}

bool SendMail(LoopbackService& service, std::string_view chatId, std::string_view count) {
  return ToUser(service, chatId, MailCount(count));
}

bool SendEventQA(LoopbackService& service, std::string_view chatId, std::string_view kind,
                 std::string_view user, std::string_view text) {
  return ToUser(service, chatId, EventQA(kind, user, text));
}

bool SendGameMessage(LoopbackService& service, std::string_view chatId, std::string_view sender,
                     std::string_view text) {
  return ToUser(service, chatId, GameMessage(sender, text));
}

bool SendNotice(LoopbackService& service, std::string_view chatId, uint8_t notice, std::string_view text) {
  return ToUser(service, chatId, Notice(notice, text));
}

// A count of 0 or less runs the loop zero times; Inject then gets an empty string and still
// returns true, although Send writes nothing.
bool SendFlood(LoopbackService& service, std::string_view chatId, int count) {
  const ConnectionId id = service.FindClient(chatId);
  if (id == 0) return false;
  const std::string room = service.RoomOf(id);
  const std::string total = std::to_string(count);
  std::string bytes;
  // Ten speakers take turns, so that a client's flood rule (one speaker's run of lines) lets
  // every line through.
  for (int i = 1; i <= count; ++i) {
    // The speaker cycles through ten names: i = 1 gives "flooder1", i = 10 gives "flooder10" and i
    // = 11 gives "flooder1" again. All lines go into one string, so they become a single output
    // chunk.
    bytes += TalkLine(kSvcTalk, room, "flooder" + std::to_string((i - 1) % 10 + 1),
                      "flood line " + std::to_string(i) + " of " + total);
  }
  return service.Inject(id, bytes);
}

bool SendStroke(LoopbackService& service, std::string_view chatId, std::string_view sender,
                std::string_view stroke) {
  const ConnectionId id = service.FindClient(chatId);
  if (id == 0) return false;
  const std::string room = service.RoomOf(id);
  // A user who is in no room gets no stroke.
  if (room.empty()) return false;
  // The field "1" goes ahead of the stroke data, behind a wire separator.
  std::string kindAndData = "1";
  kindAndData += kWireSep;
  kindAndData += stroke;
  // Room and sender are wire-encoded here, but the stroke data is not; RunNoticeCommand has
  // already turned each "|" into the byte 01 field separator.
  const std::string packet = Graffiti(WireEncode(room), WireEncode(sender), kindAndData);
  bool sent = false;
  // Every open chat connection whose room matches case-insensitively gets the packet, including
  // the target user. Inject is written first in the `||`, so it runs for every member, and the
  // result is true if any write was queued.
  for (const ConnectionId member : service.Connections())
    if (!service.IsEventConnection(member) && EqualsCI(service.RoomOf(member), room))
      sent = service.Inject(member, packet) || sent;
  return sent;
}

std::string RunNoticeCommand(LoopbackService& service, std::string_view line) {
  // The words, and the rest of the line after the n-th word.
  const std::string text = Trim(line);
  std::vector<std::string> words;
  std::vector<size_t> starts;
  // A run of spaces yields empty pieces, which are skipped. `starts` records each word's offset,
  // so rest(n) returns the line from word n onward with its inner spacing kept. For "game bob ann
  // hi  there", rest(3) is "hi  there".
  for (size_t at = 0; at < text.size();) {
    // find gives npos after the last space; min clamps that to the end of the text.
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) {
      words.push_back(text.substr(at, end - at));
      starts.push_back(at);
    }
    at = end + 1;
  }
  // Asking for a word past the last one gives an empty string.
  auto rest = [&](size_t n) { return n < starts.size() ? text.substr(starts[n]) : std::string(); };
  const std::string word = words.empty() ? std::string() : LCase(words[0]);
  bool sent = false;
  // The count is passed on as typed; it is not checked to be a number.
  if (word == "mail" && words.size() == 3) {
    sent = SendMail(service, words[1], words[2]);
  } else if ((word == "ask" || word == "star") && words.size() >= 4) {
    // "ask" sends kind "1" and "star" sends kind "0"; the asker or guest and the text are
    // wire-encoded first.
    sent =
        SendEventQA(service, words[1], word == "ask" ? "1" : "0", WireEncode(words[2]), WireEncode(rest(3)));
  } else if (word == "game" && words.size() >= 4) {
    sent = SendGameMessage(service, words[1], WireEncode(words[2]), WireEncode(rest(3)));
  } else if (word == "notice" && words.size() >= 3) {
    sent = SendNotice(service, words[1], 0x64, WireEncode(rest(2)));
  } else if (word == "flood" && words.size() == 3 && IsWholeNumber(words[2]) &&
             std::stoll(words[2]) <= kMaxFlood) {
    sent = SendFlood(service, words[1], std::stoi(words[2]));
  } else if (word == "stroke" && words.size() >= 4) {
    std::string stroke = rest(3);
    // The sender stays raw here because SendStroke wire-encodes it.
    std::replace(stroke.begin(), stroke.end(), '|', '\x01');
    sent = SendStroke(service, words[1], words[2], stroke);
  } else {
    // Reached on an unknown word or a wrong word count. Every matched branch needs at least three
    // words, so words[1] exists on the line below.
    return "console: mail USER COUNT | ask USER ASKER TEXT | star USER GUEST TEXT | game USER SENDER TEXT | "
           "notice USER TEXT | flood USER COUNT | stroke USER SENDER DATA";
  }
  return sent ? "console: " + word + " sent to " + words[1] : "console: " + words[1] + " is not on line";
}

}  // namespace quilm::loopback
