// A cam viewer window (Viewr).
#include "webcam/cam_viewer_window.h"

#include "core/numbers.h"
#include "core/strings.h"
#include "platform/prompts.h"

namespace quilm {

namespace {
constexpr int kDesignWidth = 2745;
constexpr int kCamWidth = 2700;
}  // namespace

ViewrWindow::ViewrWindow() : WC(*this), AOT(*this, "Always on top"), CMD(*this) {
  setCaption("Wait...");
  setBorderStyle(vbFixedSingle);
  setMaxButton(false);
  Move(Left(), Top(), kDesignWidth, 2730);
  WC.Move(0, 0, kCamWidth, 2445);
  AOT.Move(105, 2430, 2385, 255);
  CMD.setVisible(false);

  CMD.onChange = [this] { CMD_Change(); };
  AOT.onClick = [this] { AOT_Click(); };
  onUnload = [this](int& cancel) { Form_Unload(cancel); };
}

// Only a caption of "U" followed by a user name acts: "Ubob" gives user "bob". An empty caption,
// such as the one this method sets at its end, does nothing. Any other text is just cleared.
void ViewrWindow::CMD_Change() {
  const std::string c = CMD.Caption();
  if (c.empty()) return;
  const std::string user = Mid(c, 2);
  if (quilm::Left(c, 1) == "U") {
    for (const CamProperty& p : ViewerProperties(TheCamState(), user)) WC.PutProperty(p.id, p.value);
    setCaption(user + " - WebCam");
    FitCaption();  // the title bar would shorten the user's name
    // The cam fills the window as it was drawn to, also when the name made the window wider.
    WC.setWidth(Width() - (kDesignWidth - kCamWidth));
    WC.Start();
  }
  CMD.setCaption("");
}

void ViewrWindow::AOT_Click() {
  KeepOnTop(*this, AOT);
}

void ViewrWindow::Form_Unload(int&) {
  // The tag holds the slot number as text, set by OpenViewer. The range check keeps a tag that is
  // no slot from touching the flags.
  const double slot = Val(Tag());
  if (slot >= 0 && slot < kViewSlots) ViewSlots()[static_cast<size_t>(slot)] = false;
}

std::array<bool, kViewSlots>& ViewSlots() {
  static std::array<bool, kViewSlots> flags{};
  return flags;
}

FormHolder<ViewrWindow>& Views(int slot) {
  static std::array<FormHolder<ViewrWindow>, kViewSlots> views;
  return views[static_cast<size_t>(slot)];
}

// Takes the lowest free slot: with slots 0 and 1 open, the viewer goes to slot 2. The tag is set
// before showing, so unloading frees that slot. The command caption is written last, once the
// window is shown.
void OpenViewer(const std::string& user) {
  auto& flags = ViewSlots();
  int slot = 0;
  while (slot < kViewSlots && flags[static_cast<size_t>(slot)]) ++slot;
  if (slot == kViewSlots) {
    MsgBox("Too many webcam views open!");
    return;
  }
  flags[static_cast<size_t>(slot)] = true;
  ViewrWindow& viewer = *Views(slot);
  viewer.setTag(NumText(slot));
  viewer.Show();
  viewer.CMD.setCaption("U" + user);
}

void KeepOnTop(Form& window, const CheckBox& box) {
  window.SetTopMost(box.Value() == vbChecked);
}

}  // namespace quilm
