// The main window's shut-down: Form_Unload disconnects, saves, tells a linked program, closes
// the other windows in a fixed order and ends the program. Every step runs whatever the steps
// before it did.
#include <vector>

#include "activities/whiteboard_window.h"
#include "activities/voice_users_window.h"
#include "activities/browse_together_window.h"
#include "contacts/buddy_list_window.h"
#include "contacts/private_message_window.h"
#include "contacts/profile_viewer_window.h"
#include "contacts/member_search_window.h"
#include "core/shared_state.h"
#include "editor/colour_blender.h"
#include "editor/emotion_macro_editor.h"
#include "mainwin/account_window_hooks.h"
#include "mainwin/full_screen_window.h"
#include "mainwin/quilm.h"
#include "platform/services/sound_device.h"
#include "platform/system.h"
#include "prefs/about_box.h"
#include "prefs/avatar_picker.h"
#include "prefs/character_map_window.h"
#include "prefs/display_styles_window.h"
#include "prefs/raw_data_window.h"
#include "prefs/font_changer_window.h"
#include "prefs/preferences_dialog.h"
#include "prefs/sound_settings_window.h"
#include "prefs/sound_picker.h"
#include "render/controls/file_picker.h"
#include "render/media.h"
#include "web/private_room_dialog.h"
#include "web/club_search_window.h"
#include "web/live_events_window.h"
#include "web/logon_dialog.h"
#include "web/proxy_settings_window.h"
#include "web/room_selector_window.h"

namespace quilm {

namespace {

// The windows the shut-down closes, in its order.
std::vector<FormHolderBase*> ClosingOrder() {
  return {&Avatars(),       &VCWnd(), &WebSurf(), &Profile(), &DispRaw(),  &Logon(),   &PMEn(),
          &AccountWindow(), &CB(),    &Rooms(),   &ProxyC(),  &SoundSet(), &Sounds(),  &PagerB(),
          &UserL(),         &FontC(), &DATEd(),   &ClubL(),   &Colors(),   &CharMap(), &QMFull(),
          &AboutBox(),      &Opts(),  &CRoom(),   &DirF(),    &EveL(),     &Graf()};
}

}  // namespace

void Quilm::WireShutdown() {
  onUnload = [this](int& cancel) { Form_Unload(cancel); };
}

void Quilm::Form_Unload(int& cancel) {
  // The editor keeps its window when a save the user asked for on closing failed, so that the
  // edits are not lost; the program goes on running then, as when the editor itself is closed.
  if (!DATEd().Unload()) {
    cancel = 1;
    return;
  }
  Session& s = TheSession();
  s.ReconnLeft = 0;
  Tmr.setEnabled(false);
  CS.Close();  // nothing is sent to the server first
  ECS.Close();
  PlayEvt(1);
  SavePrefs();
  Hide();
  // Every file the client reads or writes is closed when the step that used it ends; there
  // are none left open here.
  SendLink("!X!");
  for (FormHolderBase* window : ClosingOrder()) window->Unload();
  // Each pooled private-message window that is in use; its own unload frees its slot through
  // the command box, which does not disturb this walk.
  PMs.UnloadAll();
  SoundDevice::Instance().Stop();
  if (EndProgram) EndProgram();
}

}  // namespace quilm
