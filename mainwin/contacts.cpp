// The contact windows as the main window uses them: the recent-users window, whose catch boxes
// the start-up sets and which the received joins, talk lines and emotes feed; the ignore
// editor's changes applied to the room list; and the windows the command words open.
#include "contacts/profile.h"
#include "contacts/recent_u.h"
#include "contacts/user_l.h"
#include "core/strings.h"
#include "mainwin/quilm.h"

namespace quilm {

void Quilm::WireContacts() {
  // Setting the boxes creates the window, hidden, and writes the same option bits back.
  RecentU()->LoadCatchBoxes();
}

void Quilm::CatchRecent(RecentEvent event, const std::string& sender) {
  RecentU()->AddRecent(event, sender);
}

void Quilm::ApplyIgnoreEdit(const std::string& name, bool added) {
  IgnoreOutcome outcome = IgnoreU(name, NameListOp::Remark);
  if (!outcome.mark.apply) return;  // the user's own ID is never marked
  outcome.link = (added ? "I1" : "I0") + name;
  outcome.voice = added ? VoiceAction::Mute : VoiceAction::Unmute;
  ApplyIgnore(name, outcome);
}

void Quilm::ShowUserMenu() {
  UOM_Click();
  PopupMenu(UOM);
}

void Quilm::ShowMemberSearch() {
  UserL()->Show();
}

void Quilm::ShowProfile() {
  Profile()->Show();
}

}  // namespace quilm
