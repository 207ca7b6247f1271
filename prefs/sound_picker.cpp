// The sound picker "Insert Sound:" (Sounds).
#include "prefs/sound_picker.h"

#include "core/shared_state.h"
#include "markup/media_rules.h"
#include "platform/services/sound_device.h"
#include "prefs/rules/sound_entry.h"
#include "prefs/sound_settings_window.h"
#include "render/main_link.h"
#include "render/media.h"

namespace quilm {

namespace {

void Hint(const std::string& text) {
  TheMainLink().SetStatusText(text);
}

// The file list takes a folder without its final "/" (the root keeps it).
std::string FolderOf(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

SoundsWindow::SoundsWindow()
    : LBL(*this, "Select a sound:"),
      SD(*this, "Sound Settings..."),
      RFH(*this, "Refresh"),
      SND(*this),
      WAVs(*this),
      Tst(*this, "Test"),
      XP(*this, "Stop"),
      GO(*this, "OK"),
      Cncl(*this, "Cancel"),
      Skin(*this) {
  setCaption("Insert Sound:");
  // The controls stand where the layout puts them in twips; a smaller face keeps their captions
  // within them.
  setFontSize(8);
  setBorderStyle(vbFixedToolWindow);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpOwner);
  Move(Left(), Top(), 4155, 1500);
  LBL.Move(60, 60, 1400, 240);
  SD.Move(1500, 30, 1455, 300);
  RFH.Move(3000, 30, 1035, 300);
  SND.Move(60, 360, 3975, 315);
  WAVs.setVisible(false);
  Tst.Move(60, 735, 735, 330);
  XP.Move(840, 735, 735, 330);
  GO.Move(2040, 735, 975, 330);
  GO.setFontBold(true);
  GO.setDefault(true);
  GO.setEnabled(false);
  Cncl.Move(3060, 735, 975, 330);
  Cncl.setCancel(true);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Skin.Refresh(); };
  // The close box drops the name as Cancel does.
  onQueryUnload = [this](int&, int mode) {
    if (mode == vbFormControlMenu) SND.setText("");
  };
  RFH.onClick = [this] { RFH_Click(); };
  SND.onChange = [this] { CheckGO(); };
  SND.onClick = [this] { CheckGO(); };
  SND.onKeyPress = [this](int&) { CheckGO(); };
  SND.onGotFocus = [this] {
    CheckGO();
    Hint("This is the list of all your sounds.");
  };
  Tst.onClick = [this] { Tst_Click(); };
  XP.onClick = [this] { XP_Click(); };
  SD.onClick = [this] { SoundSet()->Show(vbModal, this); };
  GO.onClick = [this] { Hide(); };
  Cncl.onClick = [this] { Cncl_Click(); };
  Cncl.onMouseMove = [](int, int, float, float) { Hint("Don't insert the sound."); };
  GO.onMouseMove = [](int, int, float, float) { Hint("Insert the sound!"); };
  RFH.onMouseMove = [](int, int, float, float) { Hint("Click this to refresh the sound list."); };
}

void SoundsWindow::Form_Load() {
  WAVs.setHidden(true);
  WAVs.setSystem(true);
  WAVs.setPattern("*.wav");
  folderRead_ = WAVs.setPath(FolderOf(TheSettings().SoundDir));
  RFH_Click();
}

void SoundsWindow::RFH_Click() {
  SND.Clear();
  SND.setText("");
  // A folder that cannot be read leaves the list empty.
  std::vector<std::string> files;
  if (folderRead_) {
    WAVs.Refresh();
    for (int i = 0; i < WAVs.ListCount(); ++i) files.push_back(WAVs.List(i));
  }
  for (const std::string& name : SoundNames(files)) SND.AddItem(name);
  CheckGO();
}

void SoundsWindow::CheckGO() {
  GO.setEnabled(!SND.Text().empty());
}

void SoundsWindow::Tst_Click() {
  PlayWav(SoundTagFile(TheSettings().SoundDir, SND.Text()));
}

void SoundsWindow::XP_Click() {
  SoundDevice::Instance().Stop();
}

void SoundsWindow::Cncl_Click() {
  SND.setText("");
  Unload();
}

FormHolder<SoundsWindow>& Sounds() {
  static FormHolder<SoundsWindow> holder;
  return holder;
}

std::string PickSound(Form* owner) {
  Sounds()->Show(vbModal, owner);
  // Cancel, the close box and the sound settings' OK leave no picker to read.
  const SoundsWindow* picker = Sounds().IfLoaded();
  return picker ? picker->SND.Text() : std::string();
}

}  // namespace quilm
