// The contact windows as the main window uses them: the recent-users window, whose catch boxes
// follow the option bits and which the received joins, talk lines, emotes and private messages feed;
// the ignore editor's changes applied to the room list; the user menu's profile and recent-users
// items, "&View a profile..." and the "Users..." button, and the command words that open them.
#include "contacts/profile_viewer_window.h"
#include "contacts/recent_users_window.h"
#include "contacts/member_search_window.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "mainwin/quilm.h"

namespace quilm {

void Quilm::WireContacts() {
  UVP.onClick = [this] { UVP_Click(); };
  UBA.onClick = [this] { UBA_Click(); };
  UBA.setShortcut("Ctrl+U");
  CVP.onClick = [this] { CVP_Click(); };
  UsrOn.onClick = [this] { UsrOn_Click(); };
  UsrOn.onMouseMove = [this](int, int, float, float) {
    ST.setCaption("This brings on the 'Who's online' list.");
  };
  // The user menu's own set-up runs first, then the contact items'.
  UOM.onClick = [this] {
    UOM_Click();
    ContactItems();
  };
}

void Quilm::ContactItems() {
  const std::string& u = TheSession().CurUser;
  UVP.setCaption("View " + u + "'s profile...");
  UVP.setEnabled(!u.empty());
}

void Quilm::UVP_Click() {
  const std::string& u = TheSession().CurUser;
  if (!u.empty()) LookUpProfile(u);
}

void Quilm::UBA_Click() {
  RecentU()->Show();
}

void Quilm::CVP_Click() {
  ShowProfile();
}

void Quilm::UsrOn_Click() {
  ShowMemberSearch();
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
  ContactItems();
  PopupMenu(UOM);
}

void Quilm::ShowMemberSearch() {
  UserL()->Show();
}

void Quilm::ShowProfile() {
  Profile()->Show();
}

}  // namespace quilm
