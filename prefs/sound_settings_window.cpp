// The sound settings window "Sound settings" (SoundSet).
#include "prefs/sound_settings_window.h"

#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "platform/files.h"
#include "prefs/preferences_dialog.h"
#include "prefs/rules/sound_entry.h"
#include "prefs/sound_picker.h"
#include "render/controls/file_picker.h"
#include "render/media.h"

namespace quilm {

SoundSetWindow::SoundSetWindow()
    : Lst(*this),
      GO(*this, "OK"),
      Cncl(*this, "Cancel"),
      FRM(*this, "Opt"),
      En(FRM, "Enabled"),
      Op([this](int i) { return std::make_unique<OptionButton>(FRM, i == 0 ? "Play sound" : "Beep"); }),
      Snd(FRM),
      Tst(FRM, "Test"),
      PSF(FRM, "..."),
      PSS(*this, "Play sounds sent by others"),
      PSB(*this, "Beep for ones I don't have"),
      LBL(*this, "User Sound Path:"),
      SoundP(*this),
      SndP(*this, "..."),
      Skin(*this) {
  setCaption("Sound settings");
  // The controls stand where the layout puts them in twips; a smaller face keeps their captions
  // within them.
  setFontSize(8);
  setBorderStyle(vbFixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpOwner);
  Move(Left(), Top(), 5310, 4320);
  Lst.Move(120, 120, 3735, 1860);
  for (std::string_view caption : SoundRowCaptions()) Lst.AddItem(std::string(caption));
  GO.Move(3975, 120, 1215, 375);
  GO.setFontBold(true);
  Cncl.Move(3975, 570, 1215, 375);
  FRM.Move(120, 2040, 5070, 1140);
  En.Move(120, 240, 1200, 255);
  Op.Add(0).Move(1440, 240, 1500, 255);
  Op.Add(1).Move(3000, 240, 1000, 255);
  Snd.Move(120, 600, 3855, 315);
  Tst.Move(4020, 600, 555, 315);
  PSF.Move(4620, 600, 375, 315);
  PSS.Move(120, 3240, 2600, 255);
  PSB.Move(2760, 3240, 2500, 255);
  LBL.Move(120, 3600, 1500, 255);
  SoundP.Move(1620, 3540, 3120, 315);
  // The preferences file keeps the folder in one length byte.
  SoundP.setMaxLength(255);
  SndP.Move(4800, 3540, 375, 315);
  for (Control* c : std::initializer_list<Control*>{&Op[0], &Op[1], &Snd, &Tst, &PSF}) c->setEnabled(false);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Skin.Refresh(); };
  Lst.onClick = [this] { Lst_Click(); };
  En.onClick = [this] { En_Click(); };
  for (int i = 0; i < 2; ++i) Op[i].onClick = [this, i] { Op_Click(i); };
  // The path counts once it is typed, not only when the box is left: Enter may close the
  // dialog from inside the box.
  Snd.onChange = [this] {
    if (!showing_) UPo(row_);
  };
  Snd.onLostFocus = [this] {
    if (!showing_) UPo(row_);
  };
  Tst.onClick = [this] { PlayWav(Snd.Text()); };
  PSF.onClick = [this] { PSF_Click(); };
  SndP.onClick = [this] { SndP_Click(); };
  GO.onClick = [this] { GO_Click(); };
  Cncl.onClick = [this] { Unload(); };
}

void SoundSetWindow::Form_Load() {
  const Settings& set = TheSettings();
  SoundP.setText(set.SoundDir);
  PSS.setValue(Has(set.OptA, optA::kPlaySentSounds) ? vbChecked : vbUnchecked);
  PSB.setValue(Has(set.OptB, optB::kBeepMissingSounds) ? vbChecked : vbUnchecked);
  work_ = set.SoundEvents;
  row_ = 0;
}

void SoundSetWindow::Lst_Click() {
  const int row = Lst.ListIndex();
  if (row < 0) return;
  row_ = row;
  FRM.setCaption("Settings for " + Lst.List(row));
  const SoundEntryView entry = ReadSoundEntry(work_[static_cast<std::size_t>(row)]);
  showing_ = true;
  Snd.setText(entry.path);
  En.setValue(entry.enabled ? vbChecked : vbUnchecked);
  // An action that names no button leaves the buttons as they were.
  if (entry.action == 0 || entry.action == 1) Op[entry.action].setValue(true);
  showing_ = false;
  Rule();
}

void SoundSetWindow::Rule() {
  const SoundControlsEnabled on = SoundEnabledState(En.Value() == vbChecked, Op[1].Value());
  Op[0].setEnabled(on.actions);
  Op[1].setEnabled(on.actions);
  for (Control* c : std::initializer_list<Control*>{&Snd, &Tst, &PSF}) c->setEnabled(on.path);
}

void SoundSetWindow::En_Click() {
  Rule();
  if (!showing_) UPo(row_);
}

void SoundSetWindow::Op_Click(int) {
  Rule();
  // Chosen by the mouse or the keys alike.
  if (!showing_) UPo(row_);
}

void SoundSetWindow::UPo(int index) {
  if (index < 0 || index >= static_cast<int>(work_.size())) return;
  const int action = Op[1].Value() && !Op[0].Value() ? 1 : 0;
  work_[static_cast<std::size_t>(index)] = SoundEntry(En.Value() == vbChecked, action, Snd.Text());
}

void SoundSetWindow::PSF_Click() {
  // Until the user has picked a sound here, the picker starts in the deepest folder along the
  // sound's path, else in the user sound path beside it.
  const std::string path = PickPath({PickerMode::kAll,
                                     "",
                                     "*.WAV",
                                     {WalkFolderPrefixes(Snd.Text(), FolderExists), SoundP.Text()},
                                     "event sound"},
                                    this);
  if (path.empty()) return;
  Snd.setText(path);
  UPo(row_);
}

void SoundSetWindow::SndP_Click() {
  const std::string path = PickPath(
      {PickerMode::kFolders, "", "", {WalkFolderPrefixes(SoundP.Text(), FolderExists)}, "sound folder"},
      this);
  if (!path.empty()) SoundP.setText(path);
}

void SoundSetWindow::GO_Click() {
  Settings& set = TheSettings();
  const bool play = PSS.Value() == vbChecked;
  const bool beep = PSB.Value() == vbChecked;
  set.OptA = play ? set.OptA | optA::kPlaySentSounds : set.OptA & ~optA::kPlaySentSounds;
  set.OptB = beep ? set.OptB | optB::kBeepMissingSounds : set.OptB & ~optB::kBeepMissingSounds;
  // The preferences dialog would otherwise put back the bits it took when it opened.
  if (OptsWindow* opts = Opts().IfLoaded(); opts && opts->Visible()) {
    auto patch = [](Control& holder, long bit, bool on) {
      const long carried = static_cast<long>(Val(holder.Tag())) & ~bit;
      holder.setTag(NumText(on ? carried | bit : carried));
    };
    patch(opts->AAW, optA::kPlaySentSounds, play);
    patch(opts->AIG, optB::kBeepMissingSounds, beep);
  }
  set.SoundDir = SoundP.Text();
  Hide();
  Sounds().Unload();
  set.SoundEvents = work_;
  Unload();
}

FormHolder<SoundSetWindow>& SoundSet() {
  static FormHolder<SoundSetWindow> holder;
  return holder;
}

}  // namespace quilm
