#pragma once
// A cam viewer: one per cam watched, up to ten at once in slots taken lowest first. "U" + user
// written into its command label configures the service's viewer control and starts it.
#include <array>
#include <string>

#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/services/webcam/cam_controls.h"
#include "webcam/rules/cam_settings.h"

namespace quilm {

class ViewrWindow : public Form {
 public:
  ViewrWindow();

  WcViewer WC;
  CheckBox AOT;  // "Always on top"
  Label CMD;

  void CMD_Change();
  void AOT_Click();
  void Form_Unload(int& cancel);
};

// The flags of the ten slots (set while the slot's viewer is open) and their windows.
std::array<bool, kViewSlots>& ViewSlots();
FormHolder<ViewrWindow>& Views(int slot);

// Opens a viewer for `user` in the lowest free slot ("Too many webcam views open!" when none).
void OpenViewer(const std::string& user);

// "Always on top" for a cam window: its topmost state follows the box; place and size stay.
void KeepOnTop(Form& window, const CheckBox& box);

}  // namespace quilm
