// The preferences, appearance and sound windows as the main window uses them: the menu items,
// buttons and command words that open them, the sound picker behind "&Insert Sound..." (here and
// in the private-message windows), and what the main window shows once they have changed the
// settings: the back colour, the emotion list in front, the format bar's boxes, the input line's
// font, the skins and the room list without ignored users.
#include "contacts/private_message_window.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "mainwin/account_window_hooks.h"
#include "mainwin/full_screen_window.h"
#include "mainwin/quilm.h"
#include "platform/colors.h"
#include "prefs/display_styles_window.h"
#include "prefs/font_changer_window.h"
#include "prefs/preferences_dialog.h"
#include "prefs/sound_settings_window.h"
#include "prefs/sound_picker.h"
#include "web/logon_dialog.h"

namespace quilm {

void Quilm::WirePrefsWindows() {
  windowOpeners["Opts"] = [this](int mode) { Opts()->Show(mode, this); };
  windowOpeners["SoundSet"] = [this](int mode) { SoundSet()->Show(mode, this); };
  windowOpeners["FontC"] = [this](int mode) { FontC()->Show(mode, this); };
  windowOpeners["Colors"] = [this](int mode) { Colors()->Show(mode, this); };
  soundPicker = [this] { return PickSound(this); };
  SetSoundPicker([](Form& owner) { return PickSound(&owner); });
}

void Quilm::ApplyBackColor() {
  Settings& set = TheSettings();
  if (set.ChatBackColor == 0) set.ChatBackColor = vbWhite;
  const long back = set.OptC & optC::kSystemBackColor ? vbWindowBackground : set.ChatBackColor;
  TXT.setBackColor(back);
  IPt.setBackColor(back);
  Users.setBackColor(back);
  for (ListBox* list : {&Emote, &CEmo, &Macros, &URLs}) list->setBackColor(back);
  if (QMFullWindow* full = QMFull().IfLoaded()) {
    full->CHT.setBackColor(back);
    full->IPt.setBackColor(back);
  }
  // The send box takes the colour when it is first needed; nothing makes it for this.
  PMEn().Apply([back](PMEnWindow& sendBox) {
    sendBox.TXT.setBackColor(back);
    sendBox.MSG.setBackColor(back);
    sendBox.Users.setBackColor(back);
  });
}

void Quilm::ApplyDialogPrefs() {
  const Settings& set = TheSettings();
  ArmTmr();  // the away and keep-alive options and times may have changed
  (set.OptA & optA::kUseCustomEmotions ? CEmo : Emote).ZOrder(0);
  ApplyBackColor();
  Fnt.setEnabled(!(set.OptC & optC::kKeepFontName));
  FSz.setEnabled(!(set.OptC & optC::kKeepFontSize));
  // The whole input line takes the chosen look, then the caret goes to its end.
  const int length = static_cast<int>(IPt.Text().size());
  IPt.setSelStart(0);
  IPt.setSelLength(length);
  if (set.OptC & optC::kInputTakesStyle) {
    CMD.setText("FSR");
    IPt.setFontBold(Bold.Value() == vbChecked);
    IPt.setFontItalic(Italic.Value() == vbChecked);
    IPt.setFontUnderline(Underline.Value() == vbChecked);
  } else {
    IPt.setFontName(set.DefFontName);
    if (set.DefFontSize > 0) IPt.setFontSize(set.DefFontSize);
    IPt.setFontBold(false);
    IPt.setFontItalic(false);
    IPt.setFontUnderline(false);
    CMD.setText("FRSZ");
  }
  IPt.setSelStart(length);
  IPt.setSelLength(0);
}

void Quilm::RemoveIgnoredEntries() {
  for (int i = 0; i < Users.ListCount();) {
    if (Users.ItemFontStrikethru(i))
      Users.RemoveItem(i);
    else
      ++i;
  }
}

void Quilm::ReloadSkins() {
  Skin.Reload();
  if (LogonWindow* logon = Logon().IfLoaded()) logon->Skin.Reload();
  AccountSkinChanged();
}

}  // namespace quilm
