// The voice panel: the frame Voice with its mute box vcM and talk picture vcT, shown in voice
// rooms, and the markers that tell a voice room (CLC(3)'s Tag) and the voice lock (LBL(0)'s Tag).
#include "activities/voice_users_window.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "mainwin/quilm.h"
#include "platform/services/voice_chat.h"
#include "render/main_link.h"
#include "render/transcript.h"

namespace quilm {

namespace {

// The window whose handlers the voice control's events reach. An unloaded window is destroyed
// later, possibly after a fresh one took the events over.
const Quilm* voiceOwner = nullptr;

}  // namespace

void Quilm::WireVoicePanel() {
  for (int i = 0; i < 16; ++i) CLC.Add(i).setVisible(false);
  CLC[3].setTag("0");
  LBL.Add(0).setTag("0");
  LBL[0].setVisible(false);
  Voice.setVisible(false);
  vcM.setTag("False");
  vcT.setTag("False");
  vcU.setText("-");
  VCR.setVisible(false);
  vcT.onMouseDown = [this](int b, int s, float x, float y) { vcT_MouseDown(b, s, x, y); };
  vcT.onMouseUp = [this](int b, int s, float x, float y) { vcT_MouseUp(b, s, x, y); };
  vcM.onClick = [this] { vcM_Click(); };
  vcU.onClick = [this] { vcU_Click(); };
  VCR.onDblClick = [this] { VCR_DblClick(); };
  VCR.onLostFocus = [this] { VCR.setVisible(false); };
  VCUlc.onClick = [this] { VCUlc_Click(); };
  // The level bar: the microphone in red on the left, the incoming voice in green on the right.
  vcX.setScaleMode(vbPixels);
  vcX.setAutoRedraw(true);
  vcX.setBackColor(0);
  // The voice users window hosts the voice control and feeds this panel; it is made on demand.
  windowOpeners["VCWnd"] = [this](int mode) {
    VCWndWindow& window = *VCWnd();
    window.Show(mode, this);
    window.SetTopMost(true);
    window.VCUl.setListIndex(-1);
    window.VCUl.SetFocus();
  };
  windowUnloaders["VCWnd"] = [] { VCWnd().Unload(); };
  labelWriters["VCWnd.c"] = [this](const std::string& text) { JoinVoice(text); };
  voiceOwner = this;
  SetVoicePanel({&vcU, &VCR, &vcX, &vcT, &vcM});
}

void Quilm::JoinVoice(const std::string& text) {
  // Without the service's voice control there is no window to join with.
  if (!TheVoiceChat().Available()) {
    AddChat("\x1B[1m*** \x1B[37mVoice chat failed to initialize!\x1B[x1m\r\n");
    Voice.setVisible(false);
    Form_Resize();
    TheMainLink().Beep();
    return;
  }
  VCWnd()->c.setCaption(text);
}

namespace {

TalkState TalkOf(const PictureBox& picture) {
  return {TwipsToPixels(picture.Top()), picture.Tag()};
}

void SetTalk(PictureBox& picture, const TalkState& talk) {
  picture.setTop(PixelsToTwips(talk.offset));
  picture.setTag(talk.tag);
}

}  // namespace

void Quilm::vcT_MouseDown(int button, int, float, float) {
  TalkState talk = TalkOf(vcT);
  if (!TalkPress(talk, button)) return;
  SetTalk(vcT, talk);
  TheVoiceChat().Invoke(VoiceChat::kStartTransmit);
}

void Quilm::vcT_MouseUp(int button, int shift, float, float) {
  // Only the left button talks: another one's release ends nothing it started.
  if (button != kLeftButton) return;
  TalkState talk = TalkOf(vcT);
  if (!TalkRelease(talk, shift)) return;
  TheVoiceChat().Invoke(VoiceChat::kStopTransmit);
  SetTalk(vcT, talk);
}

void Quilm::vcM_Click() {
  TheVoiceChat().PutProperty(VoiceChat::kMuteOutput, vcM.Value() != 0 ? 1 : 0);
}

void Quilm::vcU_Click() {
  VCR.Move(Voice.Left() + PixelsToTwips(2), Voice.Top() + Voice.Height() - PixelsToTwips(2));
  VCR.ZOrder(0);
  VCR.setVisible(true);
  VCR.SetFocus();
}

void Quilm::VCR_DblClick() {
  if (VCR.ListIndex() >= 0) vcU.setText(VCR.Text());
}

void Quilm::VCUlc_Click() {
  if (!TheVoiceChat().Available()) return;
  ShowWindowNamed("VCWnd");
}

void Quilm::ApplyVoiceRoom(const RoomPlan& plan) {
  if (Val(LBL[0].Tag()) != 0) return;  // the voice lock keeps the panel as it is
  if (!plan.alreadyIn) {
    // Leaving the old room leaves its conference; the window's visibility comes back after.
    const VCWndWindow* old = VCWnd().IfLoaded();
    vcM.setTag(old && old->Visible() ? "True" : "False");
    VCWnd().Unload();
  }
  // An "already in" reply leaves the panel's visibility and the talk button as they are.
  if (!plan.alreadyIn) Voice.setVisible(plan.voiceRoom && !Has(TheSettings().OptC, optC::kNoVoiceAtStart));
  if (!plan.voiceRoom) return;
  if (!plan.alreadyIn) {
    vcT.setTop(0);
    vcT.setTag("False");
  }
  // Without the service's voice control the room gets no talk button: the user hears only that
  // voice failed, not how to use the button.
  if (Voice.Visible() && !TheVoiceChat().Available()) {
    if (!plan.alreadyIn) JoinVoice(".");
    return;
  }
  if (Voice.Visible()) {
    AddChat(
        "\x1B[2mThis appears to be a voice chat room. \x1B[x2m\x1B[1mHold down 'Talk' while you want to talk "
        "and let go when done.  Hold down the Shift key while letting go to keep the button depressed "
        "(hands-free).\x1B[x1m\r\n");
  }
  if (plan.alreadyIn || vcM.Value() != 0 || !Voice.Visible()) return;
  JoinVoice(".");
  if (vcM.Tag() == "True" && TheVoiceChat().Available()) VCWnd()->Show(vbModeless, this);
}

void Quilm::ReleaseVoiceControl() {
  if (voiceOwner != this) return;
  voiceOwner = nullptr;
  VCWnd().Unload();
  SetVoicePanel({});
}

}  // namespace quilm
