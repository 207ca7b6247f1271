// The main window's shut-down: Form_Unload.
#include "core/shared_state.h"
#include "mainwin/quilm.h"

namespace quilm {

void Quilm::WireShutdown() {
  onUnload = [this](int& cancel) { Form_Unload(cancel); };
}

void Quilm::Form_Unload(int&) {
  // TODO(shutdown): stop the sound, save the preferences and unload the other windows. Today
  // the connections end here without reconnecting.
  TheSession().ReconnLeft = 0;
  Tmr.setEnabled(false);
  CS.Close();
  ECS.Close();
}

}  // namespace quilm
