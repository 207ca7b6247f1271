// The pool of ten private-message conversation windows.
#include "contacts/private_message_pool.h"

#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"

namespace quilm {

std::vector<PMSlotView> PMPool::Views() const {
  std::vector<PMSlotView> views(kSlots);
  for (int i = 0; i < kSlots; ++i) {
    views[static_cast<size_t>(i)].inUse = PMSlot[static_cast<size_t>(i)] != 0;
    if (const PMEnWindow* w = PMWin[static_cast<size_t>(i)].IfLoaded()) {
      views[static_cast<size_t>(i)].partner = w->Users.Text();
      views[static_cast<size_t>(i)].shown = w->Visible();
      views[static_cast<size_t>(i)].draft = !Trim(w->MSG.Text()).empty();
    }
  }
  return views;
}

bool PMPool::Deliver(const std::string& sender, const std::string& line) {
  const int slot = IncomingSlot(Views(), sender);
  if (slot < 0) return false;
  const auto i = static_cast<size_t>(slot);
  PMEnWindow& w = *PMWin[i];
  const long flags = TheSettings().OptD;
  if (PMSlot[i] == 0) {
    if ((flags & optD::kPmTakesFocus) == 0 && !w.Visible()) {
      w.setWindowState(vbMinimized);
      w.Show();
    }
    w.Users.setText(sender);
    PMSlot[i] = 1;
    w.setTag(std::to_string(slot));
  }
  if ((flags & optD::kPmTakesFocus) != 0) {
    w.Show();
    w.SetFocus();
  }
  w.ShowIncoming(line);
  // The caret waits in the compose box, also for a window restored later: the user answers,
  // and a reply typed into "Send to" would rename the partner.
  w.MSG.SetFocus();
  if ((flags & optD::kFlashPm) != 0) w.Flash();
  return true;
}

void PMPool::Typing(const std::string& sender, bool typing) {
  const int slot = PartnerSlot(Views(), sender);
  if (slot >= 0) PMWin[static_cast<size_t>(slot)]->ShowTyping(typing);
}

bool PMPool::Notice(const std::string& partner, const std::string& line) {
  const int slot = PartnerSlot(Views(), partner);
  if (slot < 0) return false;
  PMEnWindow* w = PMWin[static_cast<size_t>(slot)].IfLoaded();
  if (!w || !w->Visible()) return false;
  w->ShowNotice(line);
  return true;
}

void PMPool::PickFor(const std::string& wanted) {
  // A window not loaded has no target; only the chosen one is loaded.
  const int slot = PickPMUSlot(Views(), wanted);
  if (slot < 0) return;
  PMEnWindow& w = *PMWin[static_cast<size_t>(slot)];
  // A minimized window would stay out of sight: it comes back as the user left it.
  if (w.WindowState() == vbMinimized) w.setWindowState(vbNormal);
  w.Show();
  w.SetFocus();
  if (!wanted.empty()) {
    w.MSG.SetFocus();
    w.Users.setText(wanted);
  } else {
    w.Users.SetFocus();
    w.Users.setText("");
  }
}

void PMPool::Free(int slot) {
  if (slot >= 0 && slot < kSlots) PMSlot[static_cast<size_t>(slot)] = 0;
}

void PMPool::UnloadAll() {
  for (int i = 0; i < kSlots; ++i)
    if (PMSlot[static_cast<size_t>(i)] != 0) PMWin[static_cast<size_t>(i)].Unload();
}

}  // namespace quilm
