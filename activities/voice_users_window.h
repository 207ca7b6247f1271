#pragma once
// The voice users window: hosts the service's voice control, joins the room's conference when
// "." is written into its command label, lists who is in the conference and who is talking,
// feeds the main window's voice panel, and mutes single users. Unloading it leaves the
// conference. The main window hands it its voice panel's controls before first touching it.
#include <string>

#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/menu.h"
#include "platform/picture_box.h"
#include "platform/services/voice_chat.h"
#include "platform/text_box.h"

namespace quilm {

// The main window's voice panel, as the voice users window writes and reads it.
struct VoicePanel {
  TextBox* vcU = nullptr;     // who is speaking
  ListBox* VCR = nullptr;     // the five most recent speakers
  PictureBox* vcX = nullptr;  // the level bar, 116 x 2 pixels
  PictureBox* vcT = nullptr;  // the talk picture: its top selects the frame
  CheckBox* vcM = nullptr;    // "Mute": all voice output
};
void SetVoicePanel(const VoicePanel& panel);

class VCWndWindow : public Form {
 public:
  VCWndWindow();
  ~VCWndWindow() override;

  Label UC;      // "VC Users: " + count
  ListBox VCUl;  // the conference; selected while talking; item data 1 while muted here
  CommandButton Cl;
  CommandButton Tlk;
  Label c;  // command label: "." joins
  Menu mmm;
  Menu mUI;
  VoiceChat& JAC;

  void Form_Load();
  void Form_Resize();
  void Form_Unload();
  void c_Change();
  void Cl_Click();
  void Tlk_MouseDown();
  void Tlk_MouseUp();
  void VCUl_MouseDown(int button);
  void VCUl_MouseUp();
  void mUI_Click();

  // The control's events.
  void JAC_onSystemConnect();
  void JAC_onSystemConnectFailure(const std::string& message);
  void JAC_onAudioError(const std::string& message);
  void JAC_onSourceEntry(long source, const std::string& name);
  void JAC_onSourceExit(const std::string& name);
  void JAC_onRemoteSourceOnAir(const std::string& name);
  void JAC_onRemoteSourceOffAir(const std::string& name);
  void JAC_onLocalOnAir();
  void JAC_onLocalOffAir();
  void JAC_onInputLevelChange(double level);
  void JAC_onOutputLevelChange(double level);

 private:
  void Join();
  void CountUsers();
  void PushRecent(const std::string& name);
  int FindUser(const std::string& name) const;
  // The talking marks, put back after a click has toggled the list's selection.
  void MarkTalking();
  std::vector<std::string> talking_;
  bool left_ = false;
};

FormHolder<VCWndWindow>& VCWnd();

}  // namespace quilm
