// The main window's shut-down: Form_Unload disconnects, saves, tells a linked program, closes
// the other windows in a fixed order and ends the program. Every step runs whatever the steps
// before it did.
#include <vector>

#include "activities/graf.h"
#include "activities/vc_wnd.h"
#include "activities/web_surf.h"
#include "contacts/pager_b.h"
#include "contacts/pm_en.h"
#include "contacts/profile.h"
#include "contacts/user_l.h"
#include "core/shared_state.h"
#include "editor/cb.h"
#include "editor/dat_ed.h"
#include "mainwin/account_window.h"
#include "mainwin/qm_full.h"
#include "mainwin/quilm.h"
#include "platform/services/sound_device.h"
#include "platform/system.h"
#include "prefs/about_box.h"
#include "prefs/avatars.h"
#include "prefs/char_map.h"
#include "prefs/colors.h"
#include "prefs/disp_raw.h"
#include "prefs/font_c.h"
#include "prefs/opts.h"
#include "prefs/sound_set.h"
#include "prefs/sounds.h"
#include "render/controls/dir_f.h"
#include "render/media.h"
#include "web/c_room.h"
#include "web/club_l.h"
#include "web/eve_l.h"
#include "web/logon.h"
#include "web/proxy_config.h"
#include "web/rooms.h"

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

void Quilm::Form_Unload(int&) {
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
