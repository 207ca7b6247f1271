// Received packets: the packet reader CheckCMD cuts the bytes of a connection into packets and
// ProcessPacket handles each one. A case is one line: a pure decision of protocol/ (PlanPacket,
// then the handler's rule: RoomService, TalkLine, ...) and an apply here that does to the
// window's controls what the decision says, ending in the finishing step Finish.
//
// To handle a new service: give protocol/dispatch.h's Handler its value, write the rule in
// protocol/ (a function from the packet, and the run and counts it needs, to a plan), add its
// case below as `case Handler::X: return ApplyX(Rule(p, ...), result);`, and write ApplyX here
// (or Finish directly when the rule's plan is plain PacketValues).
#include <utility>

#include "activities/whiteboard_window.h"
#include "contacts/buddy_list_window.h"
#include "contacts/recent_users_window.h"
#include "core/file_names.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "mainwin/quilm.h"
#include "markup/styles.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/services/avatar_library.h"
#include "platform/services/voice_chat.h"
#include "protocol/dispatch.h"
#include "protocol/wire.h"
#include "render/media.h"
#include "render/transcript.h"
#include "web/logon_dialog.h"

namespace quilm {

namespace {

// The look of a user the room list receives; only the marks he has are set.
EntryMark AddedLook(const RosterAdd& add) {
  EntryMark look;
  if (add.strike) look.strike = true;
  if (add.bold) look.bold = true;
  if (add.underline) look.underline = true;
  look.icon = add.icon;
  return look;
}

}  // namespace

void Quilm::CheckCMD(std::string& data, Conn from) {
  std::string shown;
  ReadPackets(data, from, [&shown](const std::string& text) { shown += text; });
  data = std::move(shown);
}

void Quilm::ReadPackets(const std::string& data, Conn from,
                        const std::function<void(const std::string&)>& show) {
  if (WaitNotice) {
    AddChat("\x1B[2mPlease wait, retrieving information from the server...\r\n");
    WaitNotice = false;
  }
  BodyRules rules;
  PacketReader* reader = &eventReader_;
  if (from == Conn::Chat) {
    reader = &chatReader_;
    rules.nameStyle = StyleCode(1);
    rules.emotionStyle = StyleCode(4);
  } else {
    rules.lfToCr = false;
  }
  // The packets are taken out of the reader before any is handled: a handler that shows a
  // box lets further reads in, and they continue the stream behind these packets. The batch
  // keeps them readable meanwhile (views of `data`, which the caller holds, or its own copies).
  const PacketBatch packets(*reader, data);
  // The user list is drawn once for the whole read: each change a packet makes to it would draw
  // every row in view again, and a read of many users entering would draw them over and over.
  const bool drawList = Users.Draw();
  Users.setDraw(false);
  // Each packet's text is shown by itself, in order, before the next packet is handled. The
  // packets are read into one ParsedPacket, whose views point into the batch and whose buffers
  // keep their room from one packet to the next; it belongs to this call, as a further read
  // handled inside a box needs its own (and would overwrite its views).
  std::string result;
  ParsedPacket parsed;
  // A packet that ended the connection (a log-in gone wrong) ends its read: what followed it
  // belonged to that connection.
  const unsigned ends = chatEnds_;
  for (size_t i = 0; i < packets.size() && (from != Conn::Chat || chatEnds_ == ends); ++i) {
    // What the packet shows is another user's (or the service's) text, with his sounds.
    ReceivedText received(sentSounds_);
    ParsePacketInto(parsed, packets, i, rules);
    ProcessPacket(parsed, result);
    if (!result.empty()) show(std::exchange(result, std::string()));
  }
  if (drawList) Users.ResumeDraw();
  class Timer& settle = from == Conn::Chat ? chatSettle_ : eventSettle_;
  settle.setEnabled(reader->HoldsWholePacket());
}

void Quilm::ProcessPacket(const ParsedPacket& p, std::string& result) {
  const Session& s = TheSession();
  const PacketPlan plan = PlanPacket(p, s.OwnID, s.RoomName);
  if (!plan.notice.empty()) AddChat(plan.notice);
  switch (plan.action) {
    case Action::Drop:
      return;
    case Action::RoomOffer:
      return ApplyRoomOffer(RoomOffer(p));
    case Action::ShowError:
      return Finish(ErrorNotice(p, plan.errorText), result);
    case Action::AlreadyIn:
      return ApplyRoom(AlreadyIn(p, RoomNow(), run_, counts_), result);
    case Action::ShowRaw:
      return Finish(RawNotice(p), result);
    case Action::Dispatch:
      break;
  }

  switch (plan.handler) {
    case Handler::LoginReply:
      return ApplyLogin(LoginReply(p, s.LogonID, stage_ == ChatStage::LoggingIn), result);
    case Handler::Notice02:
      return Finish(ServerNotice(p), result);
    case Handler::Notice25:
      return Finish(ServerNotice(p), result);
    case Handler::Join:
      return ApplyRoom(RoomService(p, RoomNow(), run_, counts_), result);
    case Handler::Leave:
      return ApplyLeave(UserLeaves(p, run_, counts_), result);
    case Handler::Invite:
      return ApplyInvite(Invitation(p), result);
    case Handler::Away:
      return ApplyAway(AwayNotice(p, SigIcons), result);
    case Handler::Talk:
      return Finish(TalkLine(p, run_), result);
    case Handler::Emotion:
      return Finish(EmotionLine(p, run_), result);
    case Handler::Emote:
      return Finish(EmoteLine(p, run_), result);
    case Handler::GameMsg:
      return Finish(GameLine(p), result);
    case Handler::Notice64:
      return Finish(CodeFreeNotice(p), result);
    case Handler::Notice7A:
      return Finish(BodyNotice(p), result);
    case Handler::PM:
      return ApplyPM(p.F(1), PrivateMessage(p, PMNow()), result);
    case Handler::BuddyStatus:
      return ApplyBuddies(BuddyStatus(p, BuddyKnownStatus), result);
    case Handler::MailCount:
      return Finish(MailNotice(p), result);
    case Handler::EventQA:
      return Finish(EventQA(p), result);
    case Handler::Graffiti:
      // Reading the whiteboard's ignore item makes the whiteboard (hidden) when there is none yet.
      return ApplyGraffiti(Graffiti(p, RumorView, Graf()->EID.Checked(), run_), result);
    case Handler::Unknown:
      return;
  }
}

RoomContext Quilm::RoomNow() const {
  // The entries are compared where they are: the list is not copied for every packet.
  const auto listed = [this](std::string_view name) {
    for (int i = 0; i < Users.ListCount(); ++i)
      if (EqualsCI(Users.ListView(i), name)) return true;
    return false;
  };
  return RoomContext{listed, CLC[3].Tag() == "0", Val(LBL[0].Tag()) != 0, SigIcons};
}

void Quilm::ApplyLogin(LoginPlan login, std::string& result) {
  using Outcome = LoginPlan::Outcome;
  if (login.outcome == Outcome::Ignored) return;
  LogInWait.setEnabled(false);
  if (login.outcome == Outcome::Foreign) {
    // Shown before the log-on dialog comes up: the user must see why he is asked again.
    Finish(std::move(login.values), result);
    EndLogIn(std::exchange(result, std::string()));
    return;
  }
  if (login.outcome == Outcome::Accepted) {
    stage_ = ChatStage::LoggedIn;
    Session& s = TheSession();
    if (!login.aliasToAdd.empty()) {
      ComboBox& names = Logon()->Names;
      bool listed = false;
      for (int i = 0; i < names.ListCount() && !listed; ++i)
        listed = EqualsCI(names.List(i), login.aliasToAdd);
      if (!listed) names.AddItem(login.aliasToAdd);
    }
    setCaption(MainCaption(s.OwnID));
    // The hints of the log-on and account windows were about logging on, which is done now.
    ST.setCaption("");
    if (login.replaceEmotions) {
      Emote.Clear();
      for (const std::string& verb : login.emotions) Emote.AddItem(verb);
    }
    SendPkt(login.joinBody, Chr(SvcJoin));
    s.ReconnLeft = 3;
  }
  Finish(std::move(login.values), result);
}

void Quilm::ApplyRoomOffer(const RoomOfferPlan& offer) {
  const auto join = [this](const std::string& room) {
    if (!room.empty() && link_.Admit(room)) ProcInput("/join " + room);
  };
  if (offer.ask) {
    // The service offers rooms: one offer waits at a time.
    QueueQuestion("", "offer", [this, offer, join] {
      if (MsgBox(offer.question, vbYesNo | vbDefaultButton2 | vbRaisedByOthers) == vbYes)
        join(offer.joinRoom);
    });
  } else {
    join(offer.joinRoom);
  }
}

void Quilm::ApplyRoom(const RoomPlan& plan, std::string& result) {
  Session& s = TheSession();
  // The server's answer to the join: from now on typed lines go to the room.
  if (plan.ownEntry && stage_ == ChatStage::LoggedIn) stage_ = ChatStage::InRoom;
  if (plan.ended) {
    Finish(plan.values, result);
    return;
  }
  if (!plan.voiceMarker.empty()) CLC[3].setTag(plan.voiceMarker);
  RoomC.setCaption(Replace(s.RoomName, "&", "&&"));
  for (const std::string& link : plan.immediateLinks) SendLink(link);
  if (plan.rebuild) {
    Users.Clear();
    hidden_.Clear();
    Users.InsertItem(s.OwnID, 0);
    SetMyA();
    EntryMark own;
    own.bold = true;
    SetEntryLook(0, own);
    Users.setItemColor(0, 255);
  }
  if (plan.rebuild) listFullSaid_ = false;
  for (const RosterAdd& add : plan.adds) {
    Users.AddItem(add.name);
    const int i = Users.NewIndex();
    if (i < 0) {
      // The list has its 256 rows: the room's further users are not listed, and the user is
      // told so once in each room.
      if (!listFullSaid_)
        AddChat("\x1B[2m*** The user list is full: it shows " + NumText(GListModel::kSlots) +
                " users, and more are in this room.\r\n");
      listFullSaid_ = true;
      continue;
    }
    Users.setItemTag(i, add.stamp);
    SetEntryLook(i, AddedLook(add));
  }
  for (const std::string& name : plan.leftOut) hidden_.Hide(name);

  if (plan.ownEntry && (plan.arrival || plan.alreadyIn)) {
    Say[1].setVisible(plan.event);
    ApplyVoiceRoom(plan);
  }
  if (plan.ownEntry && plan.arrival) {
    ApplyEventRoom(plan);
    Form_Resize();
    if (GrafWindow* board = Graf().IfLoaded()) board->PC.Cls();
    LookInRoom();
    SendLink("LN" + s.OwnID);
    // The entry sound plays here: the entry shows no line of its own for the finishing step.
    PlayEvt(plan.values.soundSlot);
  }
  if (plan.recentJoin) CatchRecent(RecentEvent::kJoin, plan.values.speaker);
  Finish(plan.values, result);
}

void Quilm::ApplyLeave(const LeavePlan& leave, std::string& result) {
  // Every index present at the start is tested once, upwards, as the list shrinks.
  const int last = Users.ListCount() - 1;
  for (int i = 0; i <= last; ++i)
    if (Users.List(i) == leave.removeExact) Users.RemoveItem(i);
  // A user left out of the list for being ignored is gone from the room too.
  hidden_.Take(leave.removeExact);
  if (!leave.followUser.empty() && link_.Admit(leave.followUser)) ProcInput("/goto " + leave.followUser);
  Finish(leave.values, result);
}

void Quilm::ApplyInvite(std::optional<InvitePlan> invite, std::string& result) {
  if (!invite) return;
  // A room that may not become a command is not offered.
  if (!invite->question.empty() && link_.Admit(invite->room)) {
    QueueQuestion(invite->inviter, "invite " + LCase(invite->inviter),
                  [this, question = invite->question, join = "/join " + invite->room] {
                    if (MsgBox(question, vbYesNo | vbDefaultButton2 | vbRaisedByOthers) == vbYes)
                      ProcInput(join);
                  });
  }
  Finish(std::move(invite->values), result);
}

void Quilm::ApplyAway(const AwayPlan& away, std::string& result) {
  // The list changes stand even when away notices are not shown. Only the user's first entry
  // (any case) changes its look.
  if (away.touchEntry && away.mark.apply) {
    for (int i = 0; i < Users.ListCount(); ++i) {
      if (EqualsCI(Users.List(i), away.name)) {
        SetEntryLook(i, away.mark);
        break;
      }
    }
  }
  if (!away.ensureInList.empty()) EnsureInList(away.ensureInList);
  if (away.refreshOwnAvatar) SetMyA();
  Finish(away.values, result);
}

void Quilm::Finish(std::optional<PacketValues> values, std::string& result) {
  if (values) Finish(std::move(*values), result);
}

void Quilm::Finish(PacketValues values, std::string& result) {
  FinishContext context;
  context.sigIcons = SigIcons;
  // Recent talkers are caught here, after the filters: an ignored user, a guest or a line
  // the pattern filter drops never enters the list. The option bit is what the recent-users
  // window's box shows and sets, so a line leaves that window unmade until a talker is caught.
  context.catchRecentTalkers = Has(TheSettings().OptD, optD::kCatchRecentTalkers);
  ReceivedText::SetSender(values.speaker, values.speaker == TheSession().OwnID);
  const FinishResult r = FinishPacket(std::move(values), run_, counts_, context);
  if (!r.recentTalker.empty()) CatchRecent(RecentEvent::kTalk, r.recentTalker);
  if (!r.ensureInList.empty()) EnsureInList(r.ensureInList);
  if (r.avatar) ApplyAvatar(*r.avatar);
  if (!r.link.empty()) SendLink(r.link);
  if (r.sound >= 0) PlayEvt(r.sound);
  for (const IgnoreOutcome& outcome : r.ignores) ApplyIgnore(outcome);
  // Otherwise a conversation would just go quiet, on both sides, with no word why.
  if (!r.autoIgnored.empty()) PMs.Notice(r.autoIgnored, AutoIgnoredWindowLine(r.autoIgnored));
  result += r.shown;
}

void Quilm::ApplyIgnore(const IgnoreOutcome& outcome) {
  // The filters only ever add to the list, whose link message is "I1" + the name.
  if (quilm::Left(outcome.link, 2) == "I1" || quilm::Left(outcome.link, 2) == "I0")
    ApplyIgnore(Mid(outcome.link, 3), outcome);
}

void Quilm::ApplyIgnore(const std::string& name, const IgnoreOutcome& outcome) {
  // Taken off the list (a typed command or the list's editor), he starts afresh: the lines that
  // got him ignored must not get him ignored again with his next one.
  if (quilm::Left(outcome.link, 2) == "I0") Forgive(run_, counts_, name);
  ApplyMark(name, outcome.mark);
  if (outcome.voice != VoiceAction::None && Voice.Visible())
    TheVoiceChat().Invoke(
        outcome.voice == VoiceAction::Mute ? VoiceChat::kMuteSource : VoiceChat::kUnmuteSource, {name, "0"});
  SendLink(outcome.link);
}

void Quilm::ApplyAvatar(const AvatarUpdate& update) {
  // Asked for every line a user says: the entries are compared where they are, byte by byte in
  // capitals, without a copy of each.
  const std::string speaker = UCase(Trim(update.speaker));
  auto isSpeaker = [&speaker](std::string_view entry) {
    entry = TrimView(entry);
    if (entry.size() != speaker.size()) return false;
    for (std::size_t k = 0; k < entry.size(); ++k)
      if (UpperByte(static_cast<unsigned char>(entry[k])) != static_cast<unsigned char>(speaker[k]))
        return false;
    return true;
  };
  int index = -1;
  for (int i = 0; i < Users.ListCount() && index < 0; ++i)
    if (isSpeaker(Users.ListView(i))) index = i;
  if (index < 0) return;
  Users.setItemTag(index, ActivityStamp());
  if (!update.customFile.empty()) {
    const std::string path = FileInFolderAnyCase(TheSession().AppDir + "Avatars/", update.customFile);
    const quilm::Picture picture = LoadPicture(path);
    if (!picture.Empty() && picture.Width() <= 20 && picture.Height() <= 16) {
      Users.setCustomItemIcon(index, path);
      return;
    }
  }
  EntryMark look;
  if (update.sigIcon) {
    look.icon = IconChoice::At(*update.sigIcon);
  } else if (!update.standardCode.empty()) {
    const int icon = QMAGetIndexByName(update.standardCode, Len(update.standardCode));
    if (icon >= 0) look.icon = IconChoice::At(icon);
  }
  SetEntryLook(index, look);
}

}  // namespace quilm
