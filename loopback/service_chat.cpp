// The loopback service's chat side: what it does with each packet a client sends (log-in, joins,
// talk, private messages, away, commands, whiteboard) and the buddy notices that follow.
#include <optional>
#include <string_view>

#include "core/strings.h"
#include "loopback/packets.h"
#include "loopback/service_parts.h"

namespace quilm::loopback {

using namespace service_parts;

namespace {

// The markers a sender puts around an emotion's target name; the receiving client turns them
// into its name style (and "you" for itself).
constexpr std::string_view kTargetOpen = "\x1B[%m\x1B[38m\x1B[1m";
constexpr std::string_view kTargetClose = "\x1B[*m\x1B[36m\x1B[x1m";

// What the room reads for one of the service's emotions: "waves", "waves at friend".
std::optional<std::string> EmotionText(const std::string& verbs, std::string_view verb,
                                       std::string_view target) {
  // A verb counts only if it is one of the comma-separated entries in the service's verb list,
  // compared case-insensitively after trimming, with empty entries skipped. With the list "wave,
  // hug", "HUG" is known and "bow" gives nullopt.
  bool known = false;
  for (const std::string& v : Split(verbs, ",")) known = known || (!v.empty() && EqualsCI(Trim(v), verb));
  if (!known) return std::nullopt;
  struct Phrase {
    std::string_view verb, alone, toward;
  };
  static constexpr Phrase kPhrases[] = {
      {"agree", "agrees", "agrees with "}, {"bow", "bows", "bows to "},
      {"cheer", "cheers", "cheers for "},  {"hug", "hugs everyone", "hugs "},
      {"laugh", "laughs", "laughs at "},   {"grin", "grins", "grins at "},
  };
  // Verbs missing from kPhrases get the plain form: "wave" reads "waves" alone and "waves at "
  // toward someone. A matching table entry replaces both forms, as "hug" does with "hugs everyone"
  // and "hugs ".
  std::string alone = LCase(verb) + "s";
  std::string toward = alone + " at ";
  for (const Phrase& p : kPhrases) {
    if (EqualsCI(p.verb, verb)) {
      alone = p.alone;
      toward = p.toward;
    }
  }
  // A target is wrapped in the two markers after the phrase, so "hug" with a target gives "hugs "
  // + kTargetOpen + the name + kTargetClose.
  if (target.empty()) return alone;
  return toward + std::string(kTargetOpen) + std::string(target) + std::string(kTargetClose);
}

}  // namespace

// Answers the packet's own service with a status code and leaves the session open; callers return
// right after it.
void LoopbackService::Fail(Connection& c, uint8_t service, uint16_t status) {
  Send(c, ErrorReply(service, status));
}

void LoopbackService::Handle(Connection& c, const Packet& p) {
  const std::string head = Label(c) + " <- 0x" + Hex2(p.service) + ": ";
  // Event-port connections run no chat service at all, not even log-in; their packets are only
  // logged.
  if (c.event) {
    Log(head + Printable(p.body) + " (ignored on the event port)");
    return;
  }
  if (p.service == kSvcLogin) {
    // The cookie is a secret: the log shows the ID only.
    const size_t sep = p.body.find('\x01');
    Log(head + (sep == std::string::npos ? std::string("log-in without a cookie")
                                         : "log-in as " + Printable(WireDecode(p.body.substr(0, sep)))));
  } else {
    Log(head + Printable(p.body));
  }
  // Log-in and ping are the only services a connection may use before it has a chat ID. Ping gets
  // no answer, and every other service is refused until log-in.
  if (p.service == kSvcLogin) return HandleLogin(c, p);
  if (p.service == kSvcPing) return;
  if (c.chatId.empty()) return Fail(c, p.service, kStatusRefused);
  switch (p.service) {
    case kSvcJoin:
      return HandleJoin(c, p.body, kSvcJoin);
    case kSvcTalk:
    case kSvcEmotion:
    case kSvcEmote:
      return HandleLine(c, p);
    case kSvcPM:
      return HandlePM(c, p);
    case kSvcAway:
      return HandleAway(c, p);
    case kSvcCommand:
      return HandleCommand(c, p);
    case kSvcGraffiti:
      return HandleGraffiti(c, p);
    // An unknown service is only logged; the client gets no error reply.
    default:
      Log(Label(c) + ": unknown service 0x" + Hex2(p.service) + " ignored");
  }
}

void LoopbackService::HandleLogin(Connection& c, const Packet& p) {
  // A connection that is already logged in cannot log in again. Only a log-in on another
  // connection replaces a session.
  if (!c.chatId.empty()) return Fail(c, kSvcLogin, kStatusRefused);
  const size_t sep = p.body.find('\x01');
  if (sep == std::string::npos) return Fail(c, kSvcLogin, kStatusBadFormat);
  const std::string id = WireDecode(p.body.substr(0, sep));
  std::string spelling;
  // FindAccount also hands back the ID as the tables spell it, and that spelling, not the typed
  // one, becomes the session's chat ID.
  const Account* account = directory_.FindAccount(id, &spelling);
  // The cookie must belong to the very account named. A cookie that is valid for a different
  // account is refused the same way as an unknown one.
  if (!account || directory_.CookieOwner(p.body.substr(sep + 1)) != account) {
    Log(Label(c) + ": log-in refused for " + Printable(id));
    // The client shows this text and nothing else, so it says what to do next.
    Send(c, LoginRefused("Log-in refused: the ID or the log-in cookie is not valid. Choose \"Log Out...\" "
                         "in the Chat menu, then \"Change/Update account\" in the log-on window to fetch "
                         "a new cookie, and log on again."));
    return;
  }
  // One session per chat ID: a new log-in ends the older one.
  if (const ConnectionId older = FindClient(spelling)) {
    if (Connection* o = Find(older)) {
      // The older connection gets the notice first, and CloseAfterOutput lets it be written before
      // that connection closes.
      Send(*o, Notice(kSvcNotice02, "You have logged in from another place."));
      CloseAfterOutput(*o, "the same ID logged in again");
    }
  }
  // These fields must be set before TellBuddies, which matches other users' buddy lists against
  // c.chatId and looks up c.accountId.
  c.chatId = spelling;
  c.accountId = account->id;
  c.attribute = account->attribute;
  Log(Label(c) + ": logged in");
  // The reply carries the ID's spelling, the bad-word list and the emotion verbs, each
  // wire-encoded, so the client can apply them locally.
  Send(c, LoginReply(WireEncode(spelling), WireEncode(options_.badWords), WireEncode(options_.emotionVerbs)));
  TellBuddies(c, true);
}

void LoopbackService::TellBuddies(const Connection& c, bool online) {
  for (const auto& [id, other] : connections_) {
    // Closed, closing, event and not-yet-logged-in connections hear nothing, and neither does c
    // itself.
    if (!other->socket || other->closing || other->event || other->chatId.empty() || other.get() == &c)
      continue;
    // The other user hears about this one when this one is on his buddy list.
    if (const Account* theirs = directory_.FindAccount(other->accountId)) {
      for (const std::string& buddy : theirs->buddies) {
        if (EqualsCI(buddy, c.chatId)) {
          Send(*other, BuddyStatus(online, {{WireEncode(c.chatId), '2'}}));
          // The break sends each listener one notice even if the chat ID appears twice in his
          // list.
          break;
        }
      }
    }
  }
  // Only on coming on line does c also learn which of its own buddies are there; going off line
  // sends nothing back to c.
  if (online) TellOnlineBuddies(c.accountId);
}

void LoopbackService::TellOnlineBuddies(const std::string& accountId) {
  const Account* mine = directory_.FindAccount(accountId);
  if (!mine) return;
  std::vector<std::pair<std::string, char>> online;
  std::vector<ConnectionId> own;
  for (const auto& [id, other] : connections_) {
    if (!other->socket || other->closing || other->event || other->chatId.empty()) continue;
    // Every live connection of the account gets the list, and the account's own sessions are never
    // counted among its buddies.
    if (other->accountId == accountId) own.push_back(id);
    if (other->accountId == accountId) continue;
    for (const std::string& buddy : mine->buddies) {
      // Matched case-insensitively against each buddy entry, so a buddy listed twice appears twice
      // in the notice.
      if (EqualsCI(buddy, other->chatId)) online.emplace_back(WireEncode(other->chatId), '2');
    }
  }
  // Nothing is sent when no buddy is on line.
  if (online.empty()) return;
  for (const ConnectionId id : own)
    if (Connection* c = Find(id)) Send(*c, BuddyStatus(true, online));
}

void LoopbackService::TellAddedBuddy(const std::string& owner, const std::string& buddy) {
  const ConnectionId to = FindClient(owner);
  const ConnectionId there = FindClient(buddy);
  Connection* c = to ? Find(to) : nullptr;
  const Connection* b = there ? Find(there) : nullptr;
  // Only the owner hears of the new buddy, and only when both are logged in. The buddy gets no
  // notice.
  if (c && b) Send(*c, BuddyStatus(true, {{WireEncode(b->chatId), '2'}}));
}

void LoopbackService::HandleJoin(Connection& c, const std::string& wireRoom, uint8_t service) {
  // The decoded name is trimmed, so "  lobby " joins "lobby". An empty name or one with control
  // bytes is a bad room, and one longer than kMaxRoomName is too long.
  const std::string name = Trim(WireDecode(wireRoom));
  if (name.empty() || HasControlBytes(name)) return Fail(c, service, kStatusBadRoom);
  if (name.size() > kMaxRoomName) return Fail(c, service, kStatusRoomNameTooLong);
  if (!directory_.FindRoom(name)) {
    // An unknown room is made on the spot only when createRooms is set; it gets a fixed topic and
    // is added before the lookup below.
    if (!options_.createRooms) return Fail(c, service, kStatusNoSuchRoom);
    Room made;
    made.name = name;
    made.topic = "A room made on the loopback chat service.";
    directory_.AddRoom(std::move(made));
    Log("room " + name + " made");
  }
  // Held by value, so the fields below are read from this copy rather than from the directory.
  const Room room = *directory_.FindRoom(name);
  RoomFields fields{WireEncode(room.name), WireEncode(room.topic),
                    room.attributes.empty() ? std::string(kDefaultRoomAttributes) : room.attributes,
                    room.eventId, room.webcam};
  auto items = [&](const std::vector<Connection*>& members) {
    std::vector<std::string> list;
    for (const Connection* m : members) list.push_back(UserItem(WireEncode(m->chatId), {&m->attribute, 1}));
    return list;
  };
  // Joining the room one is already in sends the current state again, with no leave or enter
  // notices. The private and capacity checks are skipped.
  if (EqualsCI(c.room, room.name)) {
    Send(c, AlreadyInReply(WireEncode(c.chatId), fields, items(Members(room.name))));
    return;
  }
  // A private room lets in those invited to it and the account that made it.
  if (room.isPrivate && !EqualsCI(roomPages_.OwnerOf(room.name), c.accountId) &&
      std::none_of(c.invitedTo.begin(), c.invitedTo.end(),
                   [&](const std::string& r) { return EqualsCI(r, room.name); })) {
    return Fail(c, service, kStatusRoomPrivate);
  }
  std::vector<Connection*> members = Members(room.name);
  // A capacity of 0 or less means no limit. With capacity 10 and 10 members, the eleventh is
  // refused.
  if (room.capacity > 0 && static_cast<int>(members.size()) >= room.capacity) {
    return Fail(c, service, kStatusRoomFull);
  }
  // The member list was taken before c joins. LeaveRoom tells the old room first, and pushing c
  // afterwards puts c last in the join reply.
  LeaveRoom(c);
  c.room = room.name;
  // The counter is shared by all connections, so each join gets a larger number than every earlier
  // one.
  c.joinedAt = ++joinSequence_;
  members.push_back(&c);
  Send(c, JoinReply(fields, items(members)));
  const std::string item = UserItem(WireEncode(c.chatId), {&c.attribute, 1});
  for (Connection* m : members) {
    // Only the others get the enter notice; c learns of its own entry from the join reply.
    if (m != &c) Send(*m, EnterNotice(fields, item));
  }
  // Buddies heard of the log-in already: entering a room does not change a chat status.
}

void LoopbackService::LeaveRoom(Connection& c) {
  if (c.room.empty()) return;
  // The name is kept because c.room is cleared before the leave notices go out.
  const std::string room = c.room;
  c.room.clear();
  for (Connection* m : Members(room)) Send(*m, LeaveNotice(WireEncode(room), WireEncode(c.chatId)));
}

void LoopbackService::HandleLine(Connection& c, const Packet& p) {
  const size_t sep = p.body.find('\x01');
  // The body is the room name, a 0x01 byte, then the text. The name must match the current room
  // case-insensitively, or the sender is told he is not in that room.
  if (sep == std::string::npos) return Fail(c, p.service, kStatusBadFormat);
  if (c.room.empty() || !EqualsCI(WireDecode(p.body.substr(0, sep)), c.room)) {
    return Fail(c, p.service, kStatusNotInRoom);
  }
  std::string text = p.body.substr(sep + 1);
  // An emotion packet names one of the service's emotions; the room reads what it does.
  if (p.service == kSvcEmotion)
    if (const auto phrase = EmotionText(options_.emotionVerbs, WireDecode(text), ""))
      text = WireEncode(*phrase);
  // The line goes back to its sender too: the client shows its own lines as the service echoes them.
  const std::string packet = TalkLine(p.service, WireEncode(c.room), WireEncode(c.chatId), text);
  for (Connection* m : Members(c.room)) Send(*m, packet);
}

void LoopbackService::HandlePM(Connection& c, const Packet& p) {
  const std::vector<std::string> parts = Fields(p.body, kListSep);
  // The body needs at least three fields: the claimed sender, the recipient and the text.
  if (parts.size() < 3) return Fail(c, kSvcPM, kStatusBadFormat);
  // The sender is the session's own ID, whatever the packet claims.
  if (!EqualsCI(WireDecode(parts[0]), c.chatId)) {
    Log(Label(c) + ": private message claims another sender; sent as " + c.chatId);
  }
  // The recipient's ID is trimmed; if nobody is logged in under it, the sender gets
  // kStatusNotOnline.
  const ConnectionId to = FindClient(Trim(WireDecode(parts[1])));
  Connection* target = to ? Find(to) : nullptr;
  if (!target) return Fail(c, kSvcPM, kStatusNotOnline);
  // The text starts after the first two fields and two one-byte separators, and the rest goes on
  // raw, so separators inside the text survive. For "a", "bb" and "hi", it starts at 1+2+2=5.
  const size_t textStart = parts[0].size() + parts[1].size() + 2;
  // The recipient is named as his session spells the ID, not as the sender typed it.
  Send(*target, PrivateMessage(WireEncode(c.chatId), WireEncode(target->chatId),
                               std::string_view(p.body).substr(textStart)));
}

void LoopbackService::HandleAway(Connection& c, const Packet& p) {
  const std::vector<std::string> f = Fields(p.body);
  // The away code must be one to three decimal digits: "5" and "12" pass, while "", "1234" and
  // "1a" are refused.
  const bool codeOk = f.size() >= 2 && !f[1].empty() && f[1].size() <= 3 &&
                      std::all_of(f[1].begin(), f[1].end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  if (!codeOk) return Fail(c, kSvcAway, kStatusBadFormat);
  // The message begins after the first two fields and two kWireSep separators. If the body ends
  // before that point, the message is empty.
  const size_t messageStart = f[0].size() + f[1].size() + 2 * kWireSep.size();
  const std::string message = messageStart <= p.body.size() ? p.body.substr(messageStart) : std::string();
  const std::string packet = AwayNotice(WireEncode(c.chatId), WireEncode(c.room), f[1], message);
  for (Connection* m : Members(c.room)) Send(*m, packet);
}

void LoopbackService::HandleCommand(Connection& c, const Packet& p) {
  const std::string text = WireDecode(p.body);
  // The first word is lower-cased and the rest is trimmed: "JOIN  lobby " gives the word "join"
  // and the argument "lobby".
  const size_t space = text.find(' ');
  const std::string word = LCase(text.substr(0, space));
  const std::string arg = space == std::string::npos ? std::string() : Trim(text.substr(space + 1));
  // Runs the same path as a join packet, but errors are reported under the command service.
  if (word == "join") return HandleJoin(c, WireEncode(arg), kSvcCommand);
  // Any word that begins with "log" ends the session, such as "log", "logout" or "logoff".
  if (Left(word, 3) == "log") return Logout(c);
  // Joins the room the named user is in, under the usual private and capacity rules. A user who is
  // not logged in gives kStatusNotOnline, and one in no room gives kStatusRefused.
  if (word == "goto") {
    const ConnectionId to = FindClient(arg);
    const Connection* target = to ? Find(to) : nullptr;
    if (!target) return Fail(c, kSvcCommand, kStatusNotOnline);
    if (target->room.empty()) return Fail(c, kSvcCommand, kStatusRefused);
    return HandleJoin(c, WireEncode(target->room), kSvcCommand);
  }
  if (word == "invite") {
    const ConnectionId to = FindClient(arg);
    Connection* target = to ? Find(to) : nullptr;
    if (!target) return Fail(c, kSvcInvite, kStatusNotOnline);
    if (c.room.empty()) return Fail(c, kSvcCommand, kStatusYouAreNotInRoom);
    // The invitation is recorded before the notice goes out, so the target can enter a private
    // room at once. Each invite appends another entry.
    target->invitedTo.push_back(c.room);
    const std::string message = c.chatId + " invites you to join " + c.room + ". Go there now?";
    Send(*target, InviteNotice(WireEncode(message), WireEncode(c.room), WireEncode(c.chatId)));
    return;
  }
  if (word == "ask") {
    const Room* room = c.room.empty() ? nullptr : directory_.FindRoom(c.room);
    // The question goes only to event connections whose event ID matches the room's, not to the
    // room's chat members. A room with no event ID refuses it.
    if (!room || room->eventId.empty()) return Fail(c, kSvcCommand, kStatusRefused);
    const std::string packet = EventQA("1", WireEncode(c.chatId), WireEncode(arg));
    for (auto& [id, e] : connections_) {
      if (e->socket && e->event && e->eventId == room->eventId) Send(*e, packet);
    }
    return;
  }
  // "/wave", "/hug friend": the service's own emotions, performed in the user's room.
  if (const auto phrase = EmotionText(options_.emotionVerbs, word, arg)) {
    // The emotion needs a room; the target comes from the argument and may be empty.
    if (c.room.empty()) return Fail(c, kSvcCommand, kStatusYouAreNotInRoom);
    const std::string packet =
        TalkLine(kSvcEmotion, WireEncode(c.room), WireEncode(c.chatId), WireEncode(*phrase));
    for (Connection* m : Members(c.room)) Send(*m, packet);
    return;
  }
  // Unknown commands are only logged; the client gets no reply.
  Log(Label(c) + ": command \"" + Printable(word) + "\" not known here; ignored");
}

void LoopbackService::Logout(Connection& c) {
  Log(Label(c) + ": logged out");
  // Drop ends the connection by its ID; no buddy notice is sent from here.
  Drop(c.id, "log-out");
}

void LoopbackService::HandleGraffiti(Connection& c, const Packet& p) {
  // The body must contain at least one kWireSep and is forwarded unchanged to every room member,
  // including the sender.
  if (p.body.find(kWireSep) == std::string::npos) return Fail(c, kSvcGraffiti, kStatusBadFormat);
  if (c.room.empty()) return Fail(c, kSvcGraffiti, kStatusNotInRoom);
  const std::string packet = Graffiti(WireEncode(c.room), WireEncode(c.chatId), p.body);
  for (Connection* m : Members(c.room)) Send(*m, packet);
}

}  // namespace quilm::loopback
