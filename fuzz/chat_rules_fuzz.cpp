// Fuzzes the rules a received packet goes through: framing, the dispatch plan, the service's
// own rule (room entry, leave, invitation, away, talk, emotion, emote, private messages and
// their control codes, buddy status, mail, event and whiteboard notices) and the finishing step,
// with the room state and the conversation windows' slots carried from packet to packet as the
// main window keeps them.
// Any byte stream from a server must pass without fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/shared_state.h"
#include "markup/styles.h"
#include "protocol/chat_lines.h"
#include "protocol/dispatch.h"
#include "protocol/notices.h"
#include "protocol/packet.h"
#include "protocol/private_messages.h"
#include "protocol/room.h"
#include "protocol/roster.h"

namespace {

struct Room {
  quilm::RunState run;
  quilm::LineCounts counts;
  // The room list, which the room rules ask about one name at a time, as the main window's list
  // is read in place: no copy of it is made for each packet.
  quilm::RosterTexts entries{"me"};
  quilm::RoomContext context{[this](std::string_view name) { return quilm::VUser(entries, name); }, true,
                             false, false};
  std::vector<quilm::PMSlotView> slots = std::vector<quilm::PMSlotView>(10);
  quilm::PMContext pm;
};

// What the main window does with a private message's plan, as far as state goes.
void ApplyPM(Room& room, const std::string& sender, quilm::PMPlan plan);

void Finish(Room& room, quilm::PacketValues values) {
  quilm::FinishContext context;
  context.patternFile = "";  // no pattern file: the fuzzer must not read the disk
  const quilm::FinishResult r = quilm::FinishPacket(std::move(values), room.run, room.counts, context);
  quilm::RosterTexts& entries = room.entries;
  if (!r.ensureInList.empty() && entries.size() < 256) entries.push_back(r.ensureInList);
}

void Handle(Room& room, const quilm::ParsedPacket& p) {
  using quilm::Handler;
  const quilm::PacketPlan plan = quilm::PlanPacket(p, "me", "Lobby:1");
  switch (plan.action) {
    case quilm::Action::AlreadyIn: {
      quilm::RoomPlan r = quilm::AlreadyIn(p, room.context, room.run, room.counts);
      Finish(room, std::move(r.values));
      return;
    }
    case quilm::Action::Dispatch:
      break;
    default:
      return;
  }
  switch (plan.handler) {
    case Handler::LoginReply:
      (void)quilm::LoginReply(p, "me", true);
      break;
    case Handler::Join: {
      quilm::RoomPlan r = quilm::RoomService(p, room.context, room.run, room.counts);
      quilm::RosterTexts& entries = room.entries;
      if (r.rebuild) entries = {"me"};
      for (const auto& add : r.adds)
        if (entries.size() < 256) entries.push_back(add.name);
      Finish(room, std::move(r.values));
      break;
    }
    case Handler::Leave:
      Finish(room, quilm::UserLeaves(p, room.run, room.counts).values);
      break;
    case Handler::Invite:
      if (auto r = quilm::Invitation(p)) Finish(room, std::move(r->values));
      break;
    case Handler::Away:
      Finish(room, quilm::AwayNotice(p, false).values);
      break;
    case Handler::Talk:
      if (auto v = quilm::TalkLine(p, room.run)) Finish(room, std::move(*v));
      break;
    case Handler::Emotion:
      Finish(room, quilm::EmotionLine(p, room.run));
      break;
    case Handler::Emote:
      Finish(room, quilm::EmoteLine(p, room.run));
      break;
    case Handler::Notice02:
    case Handler::Notice25:
      Finish(room, quilm::ServerNotice(p));
      break;
    case Handler::GameMsg:
      Finish(room, quilm::GameLine(p));
      break;
    case Handler::Notice64:
      Finish(room, quilm::CodeFreeNotice(p));
      break;
    case Handler::Notice7A:
      Finish(room, quilm::BodyNotice(p));
      break;
    case Handler::PM:
      ApplyPM(room, p.F(1), quilm::PrivateMessage(p, room.pm));
      break;
    case Handler::BuddyStatus:
      Finish(room, quilm::BuddyStatus(p).values);
      break;
    case Handler::MailCount:
      Finish(room, quilm::MailNotice(p));
      break;
    case Handler::EventQA:
      Finish(room, quilm::EventQA(p));
      break;
    case Handler::Graffiti: {
      quilm::GraffitiPlan g = quilm::Graffiti(p, room.pm.available, !room.pm.available, room.run);
      if (g.rumour) Finish(room, std::move(g.values));
      break;
    }
    default:
      break;
  }
}

void ApplyPM(Room& room, const std::string& sender, quilm::PMPlan plan) {
  if (plan.question && plan.question->kind == quilm::PMQuestion::File)
    (void)quilm::DecodeAddress(plan.question->fileName);
  if (plan.typing) (void)quilm::PartnerSlot(room.slots, sender);
  if (!plan.finish) return;
  if (plan.toWindow) {
    const int slot = quilm::IncomingSlot(room.slots, sender);
    if (slot >= 0) {
      room.slots[static_cast<size_t>(slot)] = {true, sender};
      return;
    }
  }
  Finish(room, std::move(plan.values));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quilm::ResetSharedState();
  quilm::IntColors();
  quilm::TheSession().OwnID = "me";
  quilm::TheSession().RoomName = "Lobby:1";
  // The filter and display options, and whether the user is available.
  if (size > 0) quilm::TheSettings().OptD = data[0];
  if (size > 1) quilm::TheSettings().OptB = data[1] << 4;
  if (size > 2) quilm::TheSettings().OptA = data[2] << 6;

  Room room;
  room.pm.available = size > 3 && (data[3] & 1) != 0;
  room.pm.surfInvited = {"bob"};
  quilm::TheSession().BuddyNames[0] = "bob";
  quilm::PacketReader reader;
  quilm::BodyRules rules;
  rules.nameStyle = quilm::StyleCode(1);
  rules.emotionStyle = quilm::StyleCode(4);
  const std::string_view stream(reinterpret_cast<const char*>(data), size);
  // The packets are taken and read the way the main window takes them: as views of the read,
  // into one packet read again and again.
  quilm::PacketBatch batch(reader, stream);
  quilm::ParsedPacket parsed;
  for (size_t i = 0; i < batch.size(); ++i) {
    quilm::ParsePacketInto(parsed, batch, i, rules);
    Handle(room, parsed);
  }
  return 0;
}
