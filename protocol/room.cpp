#include "protocol/room.h"

#include <array>
#include <unordered_set>

#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/status_icons.h"
#include "core/strings.h"
#include "markup/styles.h"
#include "protocol/wire.h"

namespace quilm {
namespace {

int NameStyle(std::string_view speaker) {
  return IsHighlighted(speaker) ? 9 : 1;
}

// The value of a ".key=" setting in a room's attributes: up to the next "&" or the end.
std::string AttributeValue(std::string_view attributes, std::string_view key) {
  const int at = InStr(attributes, key);
  if (at == 0) return {};
  const int start = at + Len(key);
  const int amp = InStr(start, attributes, "&");
  return amp == 0 ? Mid(attributes, start) : Mid(attributes, start, amp - start);
}

// The user list for the linked program without the user's own item (name, attribute and its
// comma), leaving every other name whole.
std::string ListWithoutOwn(std::string_view list) {
  std::string out;
  bool first = true;
  for (const std::string& item : Split(list, ",")) {
    const int sep = InStr(item, AttrSep);
    // Names are compared as the finishing step shows them: decoded from the wire.
    const std::string name = FromUTF8(sep > 0 ? Left(item, sep - 1) : item);
    if (EqualsCI(LTrim(name), TheSession().OwnID)) continue;
    if (!first) out += ",";
    out += item;
    first = false;
  }
  return out;
}

// `inList` tells whether the room list held a name before this packet (any case).
void UserLoop(const std::string& list, const std::function<bool(std::string_view)>& inList, RoomPlan& plan,
              bool sigIcons, LineCounts& counts) {
  const Session& session = TheSession();
  // Names this packet added, lower-cased: the same test as VUser, without a pass over the whole
  // list for every name a (possibly huge) received list holds.
  std::unordered_set<std::string> listed;
  const long optD = TheSettings().OptD;
  for (const std::string& rawItem : Split(list, ",")) {
    const std::string item = LTrim(rawItem);
    const int sep = InStr(item, AttrSep);
    // Names are compared as the finishing step shows them: decoded from the wire.
    const std::string name = FromUTF8(sep > 0 ? Left(item, sep - 1) : item);
    const std::string attribute = sep > 0 ? Mid(item, sep + 1, 1) : std::string();
    if (name.empty() || name == session.OwnID || listed.contains(LCase(name)) || inList(name)) continue;
    // The linked program reads the character after "EW" as the attribute: "1" adds the user,
    // "X" empties its whole list. Any other attribute, or none (where it would take a name's own
    // "X" or "1" for one), goes as "0", which it reads as a user without a cam.
    if (Has(optD, optD::kForwardUserList))
      plan.immediateLinks.push_back("EW" + std::string(attribute == "1" ? "1" : "0") + name);
    const bool ignored = IsIgnored(name);
    if (Has(optD, optD::kRemoveIgnored) && ignored) {
      plan.leftOut.push_back(name);
      continue;
    }
    RosterAdd add;
    add.name = name;
    add.stamp = ActivityStamp();
    counts.UserLinC(name, "", 9);
    add.strike = ignored;
    const HighlightOutcome lit = HiLite(name, NameListOp::Remark);
    add.bold = lit.mark.bold.value_or(false);
    add.icon = lit.mark.icon;
    if (sigIcons) add.icon = IconChoice::At(StatusIcon(kAvatarSigPlain));
    if (EqualsCI(name, session.FollowedUser) && !session.FollowedUser.empty()) {
      add.icon = IconChoice::At(StatusIcon(kAvatarFollowed));
      add.underline = true;
    }
    listed.insert(LCase(name));
    plan.adds.push_back(add);
  }
}

void Rebuild(RoomPlan& plan, std::string_view f7, LineCounts& counts) {
  plan.rebuild = true;
  if (Has(TheSettings().OptD, optD::kForwardUserList)) plan.immediateLinks.push_back("EWX" + std::string(f7));
  counts.FreeAll();
}

// Steps of an own entry after the user loop: the event room, the voice room, the arrival.
void Arrival(RoomPlan& plan, const std::string& list, std::string_view f4, RunState& run) {
  Session& session = TheSession();
  plan.event = Left(f4, 2) == "ch";
  if (plan.event) plan.eventId = f4;
  plan.arrival = true;
  plan.values.speaker = list;
  plan.values.linkMessage =
      "RM" + session.RoomName + "\x01" + session.RoomTopic + "\x01" + ListWithoutOwn(list);
  plan.values.soundSlot = 2;
  plan.values.repeatText = "move";
  // A new room: nobody's lines there follow on from those said before.
  run.StartNew("");
}

std::string RoomList(std::string_view field) {
  return Replace(field, ListSep, ",");
}

}  // namespace

LoginPlan LoginReply(const ParsedPacket& packet, std::string_view aliasSent, bool loggingIn) {
  LoginPlan plan;
  plan.values.service = packet.service;
  // Another reply later in the session would log in again: the join and the rest each time.
  if (!loggingIn) return plan;
  if (packet.F(2).empty()) {
    plan.outcome = LoginPlan::Outcome::Refused;
    plan.values.text = packet.F(1);
    return plan;
  }
  // The ID as every name is held: decoded from the wire.
  const std::string id = FromUTF8(packet.F(1));
  if (id.empty() || !EqualsCI(id, aliasSent)) {
    plan.outcome = LoginPlan::Outcome::Foreign;
    plan.values.text = "*** The chat server answered the log-in as \"" + packet.F(1) + "\", not as \"" +
                       ToUTF8(aliasSent) + "\": you are not logged on.";
    return plan;
  }
  plan.outcome = LoginPlan::Outcome::Accepted;
  Session& session = TheSession();
  plan.aliasToAdd = std::string(aliasSent);
  session.OwnID = id;
  session.BadWords = packet.F(2) + ",";
  const std::string verbs = packet.F(4) + ",";
  if (InStr(5, verbs, ",") > 0) {
    plan.replaceEmotions = true;
    for (const std::string& verb : Split(packet.F(4), ","))
      if (!verb.empty()) plan.emotions.push_back(verb);
  }
  plan.joinBody = session.RoomName;
  return plan;
}

RoomPlan RoomService(const ParsedPacket& packet, const RoomContext& context, RunState& run,
                     LineCounts& counts) {
  Session& session = TheSession();
  RoomPlan plan;
  plan.values.service = packet.service;
  std::array<std::string, 8> f;
  for (int k = 1; k <= 8; ++k) f[static_cast<size_t>(k - 1)] = packet.FieldView(k);
  if (f[1] == session.RoomName) {
    for (int k = 0; k < 5; ++k) f[k] = f[k + 1];
    f[5].clear();
  }
  plan.room = f[0];
  std::string list = RoomList(f[4]);

  plan.ownEntry =
      InStr("," + LCase(list) + std::string(AttrSep), "," + LCase(session.OwnID) + std::string(AttrSep)) > 0;
  if (plan.ownEntry) {
    const bool repeated =
        EqualsCI(plan.room, session.RoomName) && !context.voiceMarkerZero && packet.status == 0;
    if (Len(f[2]) < 4 || repeated) {
      plan.ended = true;
      plan.values.speaker = list;
      return plan;
    }
    session.RoomName = plan.room;
  }
  plan.room = session.RoomName;
  plan.voiceMarker = "1";
  session.RoomTopic = f[1];
  const int c0 = InStr(list, "\xC0");
  if (c0 >= 3) list = Left(list, c0 - 1);

  // After a rebuild the list holds the user alone.
  const auto ownAlone = [&session](std::string_view name) { return EqualsCI(name, session.OwnID); };
  if (plan.ownEntry) Rebuild(plan, f[6], counts);
  UserLoop(list, plan.ownEntry ? std::function<bool(std::string_view)>(ownAlone) : context.listed, plan,
           context.sigIcons, counts);

  if (plan.ownEntry) {
    if (!context.voiceLock) {
      plan.voiceMarker = NumText(InStr(f[2], ".vc=1"));
      plan.voiceRoom = plan.voiceMarker != "0";
      if (plan.voiceRoom) {
        plan.voiceAuth = AttributeValue(f[2], ".rmspace=") + "\x01" + AttributeValue(f[2], ".vcauth=");
        session.VoiceAuth = plan.voiceAuth;
      }
    }
    Arrival(plan, list, f[3], run);
    return plan;
  }

  const int sep = InStr(list, AttrSep);
  plan.values.speaker = sep > 0 ? Left(list, sep - 1) : list;
  const std::string& speaker = plan.values.speaker;
  if (!Has(TheSettings().OptA, optA::kIgnoreMovement))
    plan.values.displayLine = StyleCode(NameStyle(speaker)) + speaker + StyleCode(6) + " enters.";
  plan.values.linkMessage = "EN" + speaker;
  plan.recentJoin = true;
  plan.values.soundSlot = 3;
  plan.values.repeatText = "move";
  run.EndFor(speaker);
  return plan;
}

RoomPlan AlreadyIn(const ParsedPacket& packet, const RoomContext& context, RunState& run,
                   LineCounts& counts) {
  const Session& session = TheSession();
  RoomPlan plan;
  plan.values.service = packet.service;
  plan.ownEntry = true;
  plan.room = session.RoomName;
  plan.alreadyIn = true;
  const std::string list = RoomList(packet.F(6));
  Rebuild(plan, packet.F(8), counts);
  UserLoop(
      list, [&session](std::string_view name) { return EqualsCI(name, session.OwnID); }, plan,
      context.sigIcons, counts);
  // The own entry's room facts, with F4 in the place of F3: the "Ask" button of an event
  // room, and unless the voice lock is on, the voice-room marker and the voice values.
  const std::string attributes = packet.F(4);
  plan.event = Left(packet.F(4), 2) == "ch";
  if (!context.voiceLock) {
    plan.voiceMarker = NumText(InStr(attributes, ".vc=1"));
    plan.voiceRoom = plan.voiceMarker != "0";
    if (plan.voiceRoom) {
      plan.voiceAuth =
          AttributeValue(attributes, ".rmspace=") + "\x01" + AttributeValue(attributes, ".vcauth=");
      TheSession().VoiceAuth = plan.voiceAuth;
    }
  }
  if (context.voiceLock) Arrival(plan, list, packet.F(4), run);
  return plan;
}

LeavePlan UserLeaves(const ParsedPacket& packet, RunState& run, LineCounts& counts) {
  LeavePlan plan;
  PacketValues& v = plan.values;
  v.service = packet.service;
  v.speaker = packet.F(2);
  if (!Has(TheSettings().OptA, optA::kIgnoreMovement))
    v.displayLine = StyleCode(NameStyle(v.speaker)) + v.speaker + StyleCode(7) + " leaves.";
  v.linkMessage = "LV" + v.speaker;
  const std::string name = FromUTF8(v.speaker);
  plan.removeExact = name;
  v.soundSlot = 4;
  const std::string& followed = TheSession().FollowedUser;
  if (!followed.empty() && EqualsCI(name, followed)) {
    plan.followUser = name;
  }
  run.EndFor(v.speaker);
  counts.UserLinC(v.speaker, "", 2);
  v.repeatText = "move";
  return plan;
}

std::optional<InvitePlan> Invitation(const ParsedPacket& packet) {
  InvitePlan plan;
  plan.values.service = packet.service;
  if (packet.F(2).empty()) {
    plan.values.text = packet.Body();
    return plan;
  }
  if (Has(TheSettings().OptA, optA::kIgnoreInvites)) return std::nullopt;
  if (packet.F(2) == TheSession().RoomName || packet.F(3) == TheSession().OwnID) return std::nullopt;
  plan.inviter = packet.F(3);
  if (!packet.F(1).empty()) {
    plan.values.text = "Invitation from " + packet.F(3) + " to join " + packet.F(2);
    plan.question = packet.F(1);
    plan.room = packet.F(2);
  }
  plan.values.linkMessage = "IV" + packet.F(3) + "\x01" + packet.F(2);
  plan.values.soundSlot = 6;
  plan.values.repeatText = "invite";
  return plan;
}

RoomOfferPlan RoomOffer(const ParsedPacket& packet) {
  const long optB = TheSettings().OptB;
  RoomOfferPlan plan;
  plan.ask = !Has(optB, optB::kIgnoreRoomFull);
  if (plan.ask) plan.question = packet.F(1);
  if (plan.ask || Has(optB, optB::kRoomFullNext)) plan.joinRoom = packet.F(2);
  return plan;
}

const std::vector<std::string>& AvailabilityCaptions() {
  static const std::vector<std::string> captions = {"Availiable",   "Be Right Back",     "Busy",
                                                    "Not at Home",  "Not at my Desk",    "Not in the Office",
                                                    "On the Phone", "On Vacation",       "Out to Lunch",
                                                    "Stepped Out",  "Custom message...", "Auto Away..."};
  return captions;
}

AwayPlan AwayNotice(const ParsedPacket& packet, bool sigIcons) {
  static constexpr std::array<int, 10> kOffsets = {0, 0, 2, 4, 1, 1, 5, 6, 3, 4};
  AwayPlan plan;
  PacketValues& v = plan.values;
  v.service = packet.service;
  v.speaker = packet.F(1);
  // Rounded and clamped: a received number out of the int range must not be cast as it is.
  const int code = CLng(Val(packet.F(3)));
  std::string message = packet.F(4);
  if (Trim(message).empty() && code >= 0 && code < static_cast<int>(AvailabilityCaptions().size()))
    message = AvailabilityCaptions()[code];

  std::string status = code != 0 ? "away." : "back!";
  plan.name = FromUTF8(v.speaker);
  if (!IsIgnored(plan.name)) {
    plan.touchEntry = true;
    plan.away = code != 0;
    if (plan.away) {
      if (!Trim(message).empty()) status += " (" + StyleCode(2) + message + StyleCode(0) + ")";
      const int offset = (code > 0 && code < static_cast<int>(kOffsets.size())) ? kOffsets[code] : 0;
      plan.mark.apply = true;
      plan.mark.icon = IconChoice::At(AwayIcon(offset));
      plan.mark.italic = true;
      plan.ensureInList = plan.name;
    } else {
      plan.mark = HiLite(plan.name, NameListOp::Remark).mark;
      if (sigIcons) plan.mark.icon = IconChoice::At(StatusIcon(kAvatarSigPlain));
      plan.mark.italic = false;
      plan.refreshOwnAvatar = true;
    }
  }
  v.displayLine = StyleCode(NameStyle(v.speaker)) + v.speaker + StyleCode(0) + " is " + status;
  v.repeatText = status;
  if (Has(TheSettings().OptA, optA::kIgnoreAway)) {
    v.speaker.clear();
    v.text.clear();
    v.displayLine.clear();
  }
  return plan;
}

}  // namespace quilm
