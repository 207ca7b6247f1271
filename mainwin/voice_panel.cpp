// The voice panel: the frame Voice with its mute box vcM and talk picture vcT, shown in voice
// rooms, and the markers that tell a voice room (CLC(3)'s Tag) and the voice lock (LBL(0)'s Tag).
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "mainwin/quilm.h"
#include "render/transcript.h"

namespace quilm {

namespace {}  // namespace

void Quilm::WireVoicePanel() {
  for (int i = 0; i < 16; ++i) CLC.Add(i).setVisible(false);
  CLC[3].setTag("0");
  LBL.Add(0).setTag("0");
  LBL[0].setVisible(false);
  Voice.setVisible(false);
  vcM.setTag("False");
  vcT.setTag("False");
}

void Quilm::ApplyVoiceRoom(const RoomPlan& plan) {
  // TODO(voice): unload and restart the voice users window at each room entry.
  if (Val(LBL[0].Tag()) != 0) return;  // the voice lock keeps the panel as it is
  // An "already in" reply leaves the panel's visibility and the talk button as they are.
  if (!plan.alreadyIn) Voice.setVisible(plan.voiceRoom && !Has(TheSettings().OptC, optC::kNoVoiceAtStart));
  if (!plan.voiceRoom) return;
  if (!plan.alreadyIn) {
    vcT.setTop(0);
    vcT.setTag("False");
  }
  if (Voice.Visible()) {
    AddChat(
        "\x1B[2mThis appears to be a voice chat room. \x1B[x2m\x1B[1mHold down 'Talk' while you want to talk "
        "and let go when done.  Hold down the Shift key while letting go to keep the button depressed "
        "(hands-free).\x1B[x1m\r\n");
  }
}

}  // namespace quilm
