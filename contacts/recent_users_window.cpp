// The recent-users window (RecentU).
#include "contacts/recent_users_window.h"

#include <algorithm>

#include "core/options.h"
#include "core/shared_state.h"
#include "platform/keys.h"
#include "render/main_link.h"

namespace quilm {

RecentUWindow::RecentUWindow()
    : Usr(*this),
      AOT(*this, "Always on Top"),
      Tal(*this, "Catch recent talkers"),
      Joi(*this, "Catch recent joins") {
  setCaption("Recent Users");
  setBorderStyle(vbSizableToolWindow);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpWindowsDefault);
  Move(Left(), Top(), 3990, 3990);
  setScaleMode(vbPixels);
  for (CheckBox* box : {&AOT, &Tal, &Joi}) box->Move(0, 0, 200, 17);
  Joi.setValue(vbChecked);

  // Esc puts the window away as its close box does.
  onKeyDown = [this](int& key, int) {
    if (key != vbKeyEscape) return;
    key = 0;
    Unload(vbFormControlMenu);
  };
  onResize = [this] { Form_Resize(); };
  // The close box only hides the window; the program's end still unloads it.
  onQueryUnload = [this](int& cancel, int mode) {
    if (mode != vbFormControlMenu) return;
    cancel = 1;
    Hide();
  };
  Joi.onClick = [this] { Joi_Click(); };
  Tal.onClick = [this] { Tal_Click(); };
  AOT.onClick = [this] { AOT_Click(); };
  Usr.onMouseDown = [this](int button, int shift, float x, float y) { Usr_MouseDown(button, shift, x, y); };
  Form_Resize();
  // Made when first needed: the boxes show the option bits as they stand (only the boxes change
  // them once the preferences are read), and write the same bits back.
  LoadCatchBoxes();
}

void RecentUWindow::LoadCatchBoxes() {
  const long word = TheSettings().OptD;
  Tal.setValue(Has(word, optD::kCatchRecentTalkers) ? vbChecked : vbUnchecked);
  Joi.setValue(Has(word, optD::kNoRecentJoins) ? vbUnchecked : vbChecked);
}

void RecentUWindow::AddRecent(RecentEvent event, std::string_view sender) {
  const std::string name =
      RecentCatch(event, sender, TheSession().OwnID, Joi.Value() == vbChecked, Tal.Value() == vbChecked);
  if (name.empty()) return;
  Usr.AddItem(name, 0);
  Usr.RemoveItem(kRecentMax);
}

void RecentUWindow::Joi_Click() {
  long& word = TheSettings().OptD;
  word |= optD::kNoRecentJoins;
  if (Joi.Value() == vbChecked) word &= ~optD::kNoRecentJoins;
}

void RecentUWindow::Tal_Click() {
  long& word = TheSettings().OptD;
  word &= ~optD::kCatchRecentTalkers;
  if (Tal.Value() == vbChecked) word |= optD::kCatchRecentTalkers;
}

void RecentUWindow::AOT_Click() {
  SetTopMost(AOT.Value() == vbChecked);
}

void RecentUWindow::Form_Resize() {
  // Pixels: the list takes what the three boxes below it leave.
  const int sw = static_cast<int>(ScaleWidth());
  const int sh = static_cast<int>(ScaleHeight());
  const int boxHeight = std::max(1, AOT.Height());
  const int listHeight = std::max(0, sh - 3 * boxHeight - 2);
  Usr.Move(0, 0, sw, listHeight);
  AOT.Move(0, listHeight, sw, boxHeight);
  Tal.Move(0, AOT.Top() + boxHeight, sw, boxHeight);
  Joi.Move(0, Tal.Top() + boxHeight, sw, boxHeight);
}

void RecentUWindow::Usr_MouseDown(int button, int, float, float) {
  if (button != kRightButton) return;
  // The selected entry, not the one under the pointer.
  TheSession().CurUser = Usr.Text();
  TheMainLink().Command("UOM");
}

FormHolder<RecentUWindow>& RecentU() {
  static FormHolder<RecentUWindow> holder;
  return holder;
}

}  // namespace quilm
