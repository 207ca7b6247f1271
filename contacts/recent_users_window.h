#pragma once
// The recent-users window: who recently entered the room, talked or sent a private message,
// newest first, at most 20, so the user menu can reach them after they scrolled away. The main
// window's packet handling fills it (AddRecent) also while it is hidden; closing it only hides
// it, so the list lasts the whole run.
#include <string>
#include <string_view>

#include "contacts/rules/recent_users.h"
#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/list_box.h"

namespace quilm {

class RecentUWindow : public Form {
 public:
  RecentUWindow();

  ListBox Usr;   // the recent users, newest first
  CheckBox AOT;  // "Always on Top" (not stored)
  CheckBox Tal;  // "Catch recent talkers": OptD 0x80 set
  CheckBox Joi;  // "Catch recent joins": OptD 0x100 clear

  // Ticks the two catch boxes from OptD, as the main window does at start.
  void LoadCatchBoxes();
  // A join, talk line or private message from `sender`: caught at the top as the boxes say.
  void AddRecent(RecentEvent event, std::string_view sender);

  void Joi_Click();
  void Tal_Click();
  void AOT_Click();
  void Form_Resize();
  void Usr_MouseDown(int button, int shift, float x, float y);
};

// The one recent-users window of the program.
FormHolder<RecentUWindow>& RecentU();

}  // namespace quilm
