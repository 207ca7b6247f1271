// The main window's pools: the ten conversation windows (PMs, with PMWin and PMSlot) that
// arriving private messages and "PM User" open, the client control codes it sends, and the
// questions that received data raises (invitations, room offers, invitations to browse
// together, file offers), which wait in a queue and are asked one at a time after the read
// that brought them, so that a flood of requests never nests boxes and the transcript keeps
// running while one is open.
#include "activities/browse_together_window.h"
#include "activities/disk_file.h"
#include "activities/whiteboard_window.h"
#include "contacts/buddy_list_window.h"
#include "contacts/member_search_window.h"
#include "core/clock.h"
#include "core/file_names.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "mainwin/quilm.h"
#include "markup/tags.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/system.h"
#include "render/controls/file_picker.h"
#include "render/media.h"
#include "render/transcript.h"

namespace quilm {

void Quilm::WirePools() {
  PMU.onClick = [this] { PMU_Click(); };
  PMU.onMouseMove = [this](int, int, float, float) { ST.setCaption("Click to send a PM to a user."); };
  // A double-click on a user writes to him, unless a single click already does (the user
  // list's own business).
  if (!Users.onDblClick)
    Users.onDblClick = [this] {
      if (!Has(TheSettings().OptA, optA::kOneClickPm)) PMU_Click();
    };
  // The smallest interval: the questions are asked as soon as the read has been handled.
  QTmr.setInterval(1);
  QTmr.setEnabled(false);
  QTmr.onTimer = [this] { AskQueued(); };
  // The browse-together window, made when first shown; its Add goes to the online users.
  windowOpeners["WebSurf"] = [this](int mode) { WebSurf()->Show(mode, this); };
  windowUnloaders["WebSurf"] = [] { WebSurf().Unload(); };
  labelWriters["WebSurf.CMD"] = [](const std::string& text) { WebSurf()->CMD.setCaption(text); };
  SetSurfUserFinder([] { UserL()->Show(); });
}

void Quilm::PMU_Click() {
  const std::string& user = TheSession().CurUser;
  PMs.PickFor(Users.ListIndex() >= 0 && !user.empty() ? user : std::string());
}

void Quilm::SendCtlPM(const std::string& target, const std::string& code) {
  if (quilm::Left(code, 5) == "$SURF") {
    // The name as it is asked (the packet goes to it without display codes): its "$SGO" comes
    // from that name.
    const std::string asked = StripCodes(target);
    bool known = false;
    for (const std::string& name : SurfAsked) known = known || EqualsCI(name, asked);
    if (!known) SurfAsked.push_back(asked);
  }
  SendPkt(CtlPMBody(TheSession().OwnID, target, code), "E");
}

PMContext Quilm::PMNow() const {
  PMContext context;
  context.available = AWY[0].Checked();
  const WebSurfWindow* surf = WebSurf().IfLoaded();
  context.surfWindowVisible = surf && surf->Visible();
  context.surfInvited = SurfAsked;
  return context;
}

void Quilm::ApplyPM(const std::string& sender, PMPlan plan, std::string& result) {
  for (const IgnoreOutcome& outcome : plan.ignores) ApplyIgnore(outcome);
  if (plan.soundNow >= 0) PlayEvt(plan.soundNow);
  if (!plan.linkNow.empty()) SendLink(plan.linkNow);
  // An answer to a file offer counts only for a window still waiting for it, from the user it
  // was offered to; anything else is dropped without a word.
  const int answered = plan.unloadTransfer || !plan.transferCommand.empty()
                           ? AnsweredTransferSlot(TransferSlots(), sender)
                           : -1;
  if (plan.unloadTransfer && answered < 0) plan.question.reset();
  if (!plan.forgetInvited.empty())
    std::erase_if(SurfAsked, [&](const std::string& name) { return EqualsCI(name, plan.forgetInvited); });
  if (plan.question) {
    const std::string key = "pm" + std::to_string(plan.question->kind) + " " + LCase(plan.question->sender);
    // The requests have their refusals; the notices of a refusal have none.
    std::function<void()> refuse;
    if (plan.question->kind == PMQuestion::Surf)
      refuse = [this, to = plan.question->sender] { SendCtlPM(to, "$SNO"); };
    else if (plan.question->kind == PMQuestion::File)
      refuse = [this, to = plan.question->sender] { SendCtlPM(to, "$FNO"); };
    const std::string asker = plan.question->sender;
    // The notices of a refusal ask nothing: they take no sender's turn.
    const bool notice =
        plan.question->kind == PMQuestion::SurfDenied || plan.question->kind == PMQuestion::FileDenied;
    QueueQuestion(
        asker, key, [this, q = std::move(*plan.question)] { return Ask(q); }, refuse, notice);
  }
  if (plan.unloadTransfer && answered >= 0) FTWin[static_cast<size_t>(answered)].Unload();
  const std::string address = Mid(plan.transferCommand, 3);
  if (answered >= 0 && IsDottedAddress(address))
    FTWin[static_cast<size_t>(answered)]->CMD.setCaption("RS" + address);
  if (!plan.surfCommand.empty()) WriteLabel("WebSurf.CMD", plan.surfCommand);
  // The conversation windows hold their partners as every window holds names, decoded: as the
  // user list gives them and the user types them.
  const std::string partner = FromUTF8(sender);
  if (plan.typing) PMs.Typing(partner, *plan.typing);
  if (!plan.replyTo.empty() && link_.Admit(plan.replyTo)) {
    WaitAck();
    SendPkt(PMBody(TheSession().OwnID, plan.replyTo, plan.replyText), "E");
  }
  if (!plan.finish) return;
  ReceivedText::SetSender(sender);
  if (plan.toWindow && PMs.Deliver(partner, plan.windowLine)) {
    // A message that reached its window passed the handler's filters: its sender is a recent
    // talker. One that goes on to the finishing step is caught there.
    CatchRecent(RecentEvent::kPrivate, partner);
    if (plan.values.soundSlot >= 0) PlayEvt(plan.values.soundSlot);
    SendLink(plan.windowLink);
    return;
  }
  Finish(std::move(plan.values), result);
}

void Quilm::ApplyBuddies(BuddyPlan plan, std::string& result) {
  for (const auto& [name, change] : plan.changes) BudStat(name, change);
  for (const std::string& link : plan.links) SendLink(link);
  Finish(std::move(plan.values), result);
}

void Quilm::ApplyGraffiti(GraffitiPlan plan, std::string& result) {
  if (plan.draw) Graf()->GrafDraw(plan.data, plan.kind);
  if (plan.rumour) Finish(std::move(plan.values), result);
}

void Quilm::QueueQuestion(const std::string& sender, std::string key,
                          std::function<std::optional<QueuedAsk>()> ask, const std::function<void()>& refuse,
                          bool notice) {
  const std::string asker = LCase(sender);
  const double now = Timer();
  bool take = QuestionsWaiting() < kMaxWaitingQuestions;
  const auto blocks = [&](const std::string& waitingSender, const std::string& waitingKey,
                          bool waitingNotice) {
    // A notice asks nothing: it neither waits for a sender's question nor holds one up.
    return waitingKey == key || (!notice && !waitingNotice && !asker.empty() && waitingSender == asker);
  };
  for (const WaitingQuestion& waiting : questions_)
    if (blocks(waiting.sender, waiting.key, waiting.notice)) take = false;
  for (const OpenQuestion& open : open_)
    if (blocks(open.sender, open.key, open.notice)) take = false;
  // Taking a turn starts his pause; a dropped question does not lengthen it.
  if (!asker.empty() && !notice) take = take && askers_.Take(asker, now);
  if (!take) {
    // Dropped questions get no answer, as a file offer that finds no free window gets none,
    // unless the peer's client understands one.
    if (refuse && !asker.empty() && refused_.Take(asker, now)) refuse();
    return;
  }
  questions_.push_back({asker, std::move(key), std::move(ask), notice});
  QTmr.setEnabled(true);
}

void Quilm::AskQueued() {
  QTmr.setEnabled(false);
  while (!questions_.empty()) {
    WaitingQuestion next = std::move(questions_.front());
    questions_.pop_front();
    std::optional<QueuedAsk> asked = next.ask();
    const bool turn = !next.notice && !next.sender.empty();
    if (!asked) {
      if (turn) askers_.Restart(next.sender, Timer());
      continue;
    }
    open_.push_back({next.sender, next.key, next.notice});
    // Into the program's one queue of such questions: the answer acts when it is given.
    AskRaisedByOthers(
        asked->text, asked->style, "",
        [this, sender = next.sender, key = next.key, turn,
         answered = std::move(asked->answered)](int answer) {
          std::erase_if(open_, [&](const OpenQuestion& open) { return open.key == key; });
          // His pause runs from the answer: a box left open a while does not shorten it.
          if (turn) askers_.Restart(sender, Timer());
          if (answered) answered(answer);
        },
        this);
  }
}

std::optional<QueuedAsk> Quilm::Ask(const PMQuestion& q) {
  switch (q.kind) {
    case PMQuestion::Surf:
      return QueuedAsk{q.text, vbYesNo + vbQuestion + vbDefaultButton2,
                       [this, sender = q.sender](int answer) {
                         if (answer == vbYes) {
                           SendCtlPM(sender, "$SGO");
                           ShowWindowNamed("WebSurf");
                           WriteLabel("WebSurf.CMD", "+" + sender);
                         } else {
                           SendCtlPM(sender, "$SNO");
                         }
                       }};
    case PMQuestion::File:
      return AskFile(q);
    case PMQuestion::SurfDenied:
    case PMQuestion::FileDenied:
      return QueuedAsk{q.text, vbOKOnly, nullptr};
  }
  return std::nullopt;
}

std::vector<TransferSlotView> Quilm::TransferSlots() {
  std::vector<TransferSlotView> views;
  for (auto& holder : FTWin) {
    TransferSlotView view;
    if (FileTWindow* w = holder.IfLoaded(); w && !w->Unloaded() && w->Visible()) {
      view.inUse = true;
      view.waiting = w->Link().Role() == LinkRole::None && w->ST.Caption() == kStWaiting;
      view.user = w->Usr.Caption();
      // A window whose question is still up is the user's yet, however complete its transfer.
      view.finished = w->Link().Completed() && !w->Asking();
    }
    views.push_back(view);
  }
  return views;
}

FileTWindow& Quilm::FreshTransferWindow(int slot) {
  // A window left showing a completed transfer gives its place to the new one.
  FormHolder<FileTWindow>& holder = FTWin[static_cast<size_t>(slot)];
  if (FileTWindow* old = holder.IfLoaded(); old && old->Link().Completed()) holder.Unload();
  return *holder;
}

void Quilm::OfferFile(const std::string& user) {
  const std::string path = PickPath({PickerMode::kAll, "", "*.*", {}, "send file"}, this);
  if (path.empty()) return;
  DiskFile file;
  std::string error;
  if (!file.Open(path, false, error)) {
    // Named as the system names a file it could not open: the user may not have typed the name he
    // meant, or the picker's folder may not be the one he thought.
    MsgBox("The file cannot be sent.\r" + path + ": " + error);
    return;
  }
  const std::int64_t length = file.Length();
  file.Close();
  // With all three windows busy the offer would go out with no window to carry it out.
  const int slot = FreeTransferSlot(TransferSlots());
  if (slot < 0) {
    MsgBox("Too many sessions going on.");
    return;
  }
  SendCtlPM(user, FileOfferCode(path, length));
  FileTWindow& w = FreshTransferWindow(slot);
  w.FL.setCaption(path);
  w.FS.setCaption(std::to_string(length));
  w.Usr.setCaption(user);
  w.Show(vbModeless);
}

namespace {

// The longest name a folder holds, in the system's bytes.
constexpr std::size_t kLongestName = 255;
// How far numbered names are tried for a file whose name is being received.
constexpr int kMostNumbered = 99;

}  // namespace

std::optional<QueuedAsk> Quilm::AskFile(const PMQuestion& q) {
  // The offered name is used only as a bare name inside the chosen folder, and only one that a
  // folder can hold. The refusal is said, or the user would never learn that an offer came.
  if (!IsBareFileName(q.fileName) || !IsOfferedSize(q.fileSize) ||
      SystemPath(SavedFileName(q.fileName)).size() > kLongestName) {
    AddChat("\x1B[2m" + LiteralText(FromUTF8(q.sender)) + " offered you a file that cannot be received (\"" +
            ShownFileName(q.fileName) + "\", " + ShownFileName(q.fileSize) + " bytes); it was refused.\r\n");
    SendCtlPM(q.sender, "$FNO");
    return std::nullopt;
  }
  // Someone else's question, which may come up while the user types; should a key reach it all the
  // same, an Enter answers No.
  return QueuedAsk{q.text, vbYesNo + vbQuestion + vbDefaultButton2, [this, q](int answer) {
                     if (answer == vbYes)
                       AcceptFile(q);
                     else
                       SendCtlPM(q.sender, "$FNO");
                   }};
}

void Quilm::AcceptFile(const PMQuestion& q) {
  if (FreeTransferSlot(TransferSlots()) < 0) {
    MsgBox("Too many sessions going on.");
    SendCtlPM(q.sender, "$FNO");
    return;
  }
  // An untouched OK takes the folder shown: the last one used or the download folder, never the
  // program's current folder.
  const std::string folder =
      PickPath({PickerMode::kFolders, "", "", {DownloadFolder()}, "received files"}, this);
  // A window may have been taken while the picker was open.
  const int slot = FreeTransferSlot(TransferSlots());
  if (folder.empty() || slot < 0) {
    SendCtlPM(q.sender, "$FNO");
    return;
  }
  // A name another window is receiving is taken: this file gets the first free numbered name.
  const std::string saved = SavedFileName(q.fileName);
  std::string target = folder + saved;
  for (int n = 2; PathBeingReceived(target); ++n) {
    const std::string numbered = NumberedFileName(saved, n);
    if (n > kMostNumbered || SystemPath(numbered).size() > kLongestName) {
      MsgBox("The file cannot be received: " + ShownFileName(saved) + " is being received already.");
      SendCtlPM(q.sender, "$FNO");
      return;
    }
    if (!FileLength(folder + numbered)) target = folder + numbered;
  }
  if (target != folder + saved)
    AddChat("\x1B[2m" + ShownFileName(saved) + " is being received already; this one is saved as " +
            ShownFileName(target.substr(folder.size())) + ".\r\n");
  // The disk must hold what is still to come (an existing file is replaced or resumed).
  const std::int64_t size = std::stoll(q.fileSize);
  const std::int64_t needed = size - FileLength(target).value_or(0);
  const std::optional<std::int64_t> room = FreeBytes(folder);
  if (room && needed > *room) {
    MsgBox("The file cannot be received: it needs " + GroupedNumber(needed) +
           " bytes, and the disk holding " + folder + " has " + GroupedNumber(*room) + " bytes free.");
    SendCtlPM(q.sender, "$FNO");
    return;
  }
  // Listening before the answer goes out, so the sender always finds the window ready.
  FileTWindow& w = FreshTransferWindow(slot);
  w.FL.setCaption(target);
  w.FS.setCaption(q.fileSize);
  w.CMD.setCaption("RX");
  w.Usr.setCaption(q.sender);
  if (w.ST.Caption() != kStListening) {
    FTWin[static_cast<size_t>(slot)].Unload();
    MsgBox("The file cannot be received: port " + std::to_string(TheSettings().TransferPort) + " is in use.");
    SendCtlPM(q.sender, "$FNO");
    return;
  }
  w.Show(vbModeless);
  SendCtlPM(q.sender, "$FGO" + EncodeAddress(CS.LocalIP()));
}

}  // namespace quilm
