// The main window's shut-down: Form_Unload. Closing the main window, by its close box or the
// Exit item, ends the program.
#include "core/shared_state.h"
#include "mainwin/quilm.h"
#include "platform/services/sound_device.h"
#include "platform/system.h"
#include "render/media.h"
#include "web/c_room.h"
#include "web/club_l.h"
#include "web/eve_l.h"
#include "web/logon.h"
#include "web/proxy_config.h"
#include "web/rooms.h"

namespace quilm {

namespace {
constexpr int kShutDownSound = 1;
}  // namespace

void Quilm::WireShutdown() {
  onUnload = [this](int& cancel) { Form_Unload(cancel); };
}

void Quilm::Form_Unload(int&) {
  // The unload always goes ahead: no reconnection follows, nothing more is sent.
  TheSession().ReconnLeft = 0;
  Tmr.setEnabled(false);
  CS.Close();
  PlayEvt(kShutDownSound);
  // TODO(prefs): SavePrefs here, once the preferences file is written.
  Hide();
  SendLink("!X!");
  // The other windows in their fixed order; one that is not open is skipped.
  Logon().Unload();
  Rooms().Unload();
  ProxyC().Unload();
  ClubL().Unload();
  CRoom().Unload();
  EveL().Unload();
  ECS.Close();
  PMs.UnloadAll();
  SoundDevice::Instance().Stop();
  EndProgram();
}

}  // namespace quilm
