// Availability: the menu mnAw with its twelve items AWY (available, the away states, a custom
// message and auto-away), which mark the user's own entry and tell the server; and the own
// avatar SetMyA shows on that entry while the user is available.
#include "core/clock.h"
#include "core/numbers.h"
#include "core/shared_state.h"
#include "core/status_icons.h"
#include "core/strings.h"
#include "mainwin/quilm.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "prefs/rules/avatar_grid.h"
#include "protocol/wire.h"

namespace quilm {

void Quilm::WireAvailability() {
  mnAw.setEnabled(false);
  for (int i = 0; i < kAwayItems; ++i) AWY.Add(i);
  AWY[0].setChecked(true);
  AWY.ForEach([this](Menu& item, int index) { item.onClick = [this, index] { AWY_Click(index); }; });
}

void Quilm::AWY_Click(int item) {
  int checked = -1;
  for (int i = 0; i < kAwayItems; ++i)
    if (AWY[i].Checked()) checked = i;
  const AvailabilityPlan plan = PlanAvailability(item, checked);
  if (!plan.act) return;
  Session& s = TheSession();
  Settings& set = TheSettings();
  std::string message;
  // The custom message is asked before anything changes: a cancelled or empty answer leaves
  // the icon, the check mark and the server as they were.
  if (plan.askMessage) {
    message = InputBox("Enter your away message:", "", set.AwayMsg);
    if (message.empty()) return;
    set.AwayMsg = message;
  }
  EntryMark own;
  own.italic = !plan.restoreAvatar;
  if (plan.restoreAvatar)
    SetMyA();
  else
    own.icon = IconChoice::At(AwayIcon(plan.iconCode));
  SetEntryLook(0, own);
  if (plan.stampSend) s.LastSendTime = Timer();
  if (plan.useAwayMsg) message = set.AwayMsg;
  for (int i = 0; i < kAwayItems; ++i) AWY[i].setChecked(i == item);
  SendPkt(AwayBody(s.RoomName, item, message), Chr(SvcAway));
}

void Quilm::SetMyA() {
  Session& s = TheSession();
  Settings& set = TheSettings();
  if (!set.AvatarTag.empty()) {
    // Only a bare name inside the avatars folder; any other name does not load and is dropped.
    // A picture picked as "cat.BMP" is kept as "cat": its file is found whatever the case.
    const std::string file = CustomAvatarFileName(set.AvatarTag);
    const std::string path = file.empty() ? file : FileInFolderAnyCase(s.AppDir + "Avatars/", file);
    if (path.empty() || LoadPicture(path).Empty())
      set.AvatarTag.clear();
    else
      Users.setCustomItemIcon(0, path);
  }
  if (set.AvatarTag.empty()) {
    EntryMark own;
    own.icon = IconChoice::At(set.AvatarIdx);
    SetEntryLook(0, own);
  }
}

}  // namespace quilm
