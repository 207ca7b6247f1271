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
#include "platform/prompts.h"
#include "protocol/wire.h"

namespace quilm {

namespace {

// The away-mode icon of each availability item.
constexpr int kAwayIcon[kAwayItems] = {0, 0, 2, 4, 1, 1, 5, 6, 3, 4, 0, 0};

}  // namespace

void Quilm::WireAvailability() {
  mnAw.setEnabled(false);
  for (int i = 0; i < kAwayItems; ++i) AWY.Add(i);
  AWY[0].setChecked(true);
  AWY.ForEach([this](Menu& item, int index) { item.onClick = [this, index] { AWY_Click(index); }; });
}

void Quilm::AWY_Click(int item) {
  if (item < 0 || item >= kAwayItems || AWY[item].Checked()) return;
  Session& s = TheSession();
  Settings& set = TheSettings();
  EntryMark own;
  own.italic = item != 0;
  if (item == 0)
    SetMyA();
  else
    own.icon = IconChoice::At(AwayIcon(kAwayIcon[item]));
  SetEntryLook(0, own);
  std::string message;
  if (item == kAwayAuto) {
    s.LastSendTime = Timer();
    message = set.AwayMsg;
  }
  if (item == kAwayCustom) {
    const std::string answer = InputBox("Enter your away message:", "", set.AwayMsg);
    if (answer.empty()) return;
    set.AwayMsg = answer;
    message = answer;
  }
  for (int i = 0; i < kAwayItems; ++i) AWY[i].setChecked(i == item);
  SendPkt(std::string(1, RawMark) + s.RoomName + std::string(WireSep) + NumText(item) + std::string(WireSep) +
              message,
          Chr(SvcAway));
}

void Quilm::SetMyA() {
  Session& s = TheSession();
  Settings& set = TheSettings();
  if (!set.AvatarTag.empty()) {
    std::string file = set.AvatarTag;
    if (InStr(Right(file, 4), ".") == 0) file += ".bmp";
    const std::string path = s.AppDir + "Avatars/" + file;
    if (LoadPicture(path).Empty())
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
