// Fuzzes the rules a received packet goes through: framing, the dispatch plan, the service's
// own rule (room entry, leave, invitation, away, talk, emotion, emote, notices) and the
// finishing step, with the room state carried from packet to packet as the main window keeps it.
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
#include "protocol/packet.h"
#include "protocol/room.h"
#include "protocol/roster.h"

namespace {

struct Room {
  quilm::RunState run;
  quilm::LineCounts counts;
  quilm::RosterTexts entries{"me"};
};

void Finish(Room& room, quilm::PacketValues values) {
  quilm::FinishContext context;
  context.patternFile = "";  // no pattern file: the fuzzer must not read the disk
  const quilm::FinishResult r = quilm::FinishPacket(std::move(values), room.run, room.counts, context);
  if (!r.ensureInList.empty() && room.entries.size() < 256) room.entries.push_back(r.ensureInList);
}

void Handle(Room& room, const quilm::ParsedPacket& p) {
  using quilm::Handler;
  const quilm::PacketPlan plan = quilm::PlanPacket(p, "me", "Lobby:1");
  const quilm::RoomContext context{room.entries, true, false, false};
  switch (plan.action) {
    case quilm::Action::AlreadyIn: {
      quilm::RoomPlan r = quilm::AlreadyIn(p, context, room.run, room.counts);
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
      (void)quilm::LoginReply(p);
      break;
    case Handler::Join: {
      quilm::RoomPlan r = quilm::RoomService(p, context, room.run, room.counts);
      if (r.rebuild) room.entries = {"me"};
      for (const auto& add : r.adds)
        if (room.entries.size() < 256) room.entries.push_back(add.name);
      Finish(room, std::move(r.values));
      break;
    }
    case Handler::Leave:
      Finish(room, quilm::UserLeaves(p, room.run, room.counts).values);
      break;
    case Handler::Invite:
      if (auto r = quilm::Invitation(p, room.run)) Finish(room, std::move(r->values));
      break;
    case Handler::Away:
      Finish(room, quilm::AwayNotice(p, false, room.run).values);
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
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quilm::ResetSharedState();
  quilm::IntColors();
  quilm::TheSession().OwnID = "me";
  quilm::TheSession().RoomName = "Lobby:1";
  if (size > 0) quilm::TheSettings().OptD = data[0];  // the filter and display options

  Room room;
  quilm::PacketReader reader;
  quilm::BodyRules rules;
  rules.nameStyle = quilm::StyleCode(1);
  rules.emotionStyle = quilm::StyleCode(4);
  const std::string_view stream(reinterpret_cast<const char*>(data), size);
  for (const std::string& packet : reader.Feed(stream)) Handle(room, quilm::ParsePacket(packet, rules));
  return 0;
}
