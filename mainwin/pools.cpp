// The main window's pools: the ten conversation windows (PMs, with PMWin and PMSlot) that
// arriving private messages and "PM User" open, the client control codes it sends, and the
// questions that received data raises (invitations, room offers, invitations to browse
// together, file offers), which wait in a queue and are asked one at a time after the read
// that brought them, so that a flood of requests never nests boxes and the transcript keeps
// running while one is open.
#include "activities/web_surf.h"
#include "contacts/pager_b.h"
#include "contacts/user_l.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "mainwin/quilm.h"
#include "platform/prompts.h"
#include "render/media.h"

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
    bool known = false;
    for (const std::string& name : SurfAsked) known = known || EqualsCI(name, target);
    if (!known) SurfAsked.push_back(target);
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
  if (plan.question) QueueQuestion([this, q = std::move(*plan.question)] { Ask(q); });
  if (!plan.surfCommand.empty()) WriteLabel("WebSurf.CMD", plan.surfCommand);
  // TODO(transfer): plan.unloadTransfer and plan.transferCommand go to the file-transfer windows.
  if (plan.typing) PMs.Typing(sender, *plan.typing);
  if (!plan.replyTo.empty()) {
    WaitAck();
    SendPkt(PMBody(TheSession().OwnID, plan.replyTo, plan.replyText), "E");
  }
  if (!plan.finish) return;
  if (plan.toWindow && PMs.Deliver(sender, plan.windowLine)) {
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
  // TODO(whiteboard): plan.draw hands plan.data and plan.kind to the whiteboard.
  if (plan.rumour) Finish(std::move(plan.values), result);
}

void Quilm::QueueQuestion(std::function<void()> ask) {
  questions_.push_back(std::move(ask));
  QTmr.setEnabled(true);
}

void Quilm::AskQueued() {
  QTmr.setEnabled(false);
  // Questions that arrive while one is open join the queue and are asked by this loop.
  while (!questions_.empty()) {
    const std::function<void()> ask = std::move(questions_.front());
    questions_.pop_front();
    ask();
  }
}

void Quilm::Ask(const PMQuestion& q) {
  switch (q.kind) {
    case PMQuestion::Surf:
      if (MsgBox(q.text, vbYesNo + vbQuestion + vbDefaultButton2) == vbYes) {
        SendCtlPM(q.sender, "$SGO");
        ShowWindowNamed("WebSurf");
        WriteLabel("WebSurf.CMD", "+" + q.sender);
      } else {
        SendCtlPM(q.sender, "$SNO");
      }
      return;
    case PMQuestion::File:
      if (MsgBox(q.text, vbYesNo + vbQuestion) == vbYes) {
        // TODO(transfer): the first free transfer window takes the offer. Until the transfer
        // windows exist none is free, and the offer is refused so that the sender is not left
        // waiting.
        MsgBox("Too many sessions going on.");
      }
      SendCtlPM(q.sender, "$FNO");
      return;
    case PMQuestion::SurfDenied:
    case PMQuestion::FileDenied:
      MsgBox(q.text);
      return;
  }
}

}  // namespace quilm
