// The emotion lists Emote (built-in) and CEmo (custom, with its menu EMOM) and the macro list
// Macros with its menu MacM and the macro runner, which sends a macro of "Macros.dat" as one
// emote packet.
#include <vector>

#include "core/clock.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "editor/rules/data_files.h"
#include "mainwin/full_screen_window.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/transcript_panel.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "protocol/text_file.h"
#include "protocol/wire.h"

namespace quilm {

void Quilm::WireLists() {
  Emote.onClick = [this] { TheSession().CurEmotion = Emote.Text(); };
  Emote.onDblClick = [this] { Emote_DblClick(); };
  CEmo.onClick = [this] { TheSession().CurEmotion = CEmo.Text(); };
  CEmo.onDblClick = [this] { CEmo_DblClick(); };
  CEmo.onMouseDown = [this](int b, int s, float x, float y) { CEmo_MouseDown(b, s, x, y); };
  CEmo.onMouseUp = [this](int b, int s, float x, float y) { CEmo_MouseUp(b, s, x, y); };
  EMOM.onClick = [this] { EMOM_Click(); };
  EMO.onClick = [this] { EMO_Click(); };
  RCM.onClick = [this] { IntEmotion(); };
  EEdE.onClick = [this] {
    ShowWindowNamed("DATEd");
    WriteLabel("DATEd.CMD", "1");
  };
  Macros.onDblClick = [this] { Macros_DblClick(); };
  Macros.onMouseDown = [this](int b, int s, float x, float y) { Macros_MouseDown(b, s, x, y); };
  MacM.onClick = [this] { MacM_Click(); };
  RLM.onClick = [this] { IntMacro(); };
  MEdM.onClick = [this] {
    ShowWindowNamed("DATEd");
    WriteLabel("DATEd.CMD", "2");
  };
  MCR.onClick = [this] { Macros_DblClick(); };
}

// ---------------------------------------------------------------------------------------------
// Emotions

void Quilm::Emote_DblClick() {
  // A second double-click within two seconds (on either list) is dropped.
  if (DebounceAllows(Timer(), emoClickTime_)) ProcInput("/" + Emote.Text());
}

void Quilm::CEmo_DblClick() {
  if (DebounceAllows(Timer(), emoClickTime_)) ProcInput("/" + CEmo.Text());
}

void Quilm::CEmo_MouseDown(int button, int, float, float) {
  if (button == kRightButton) PopupMenu(EMOM);
}

void Quilm::CEmo_MouseUp(int button, int shift, float, float) {
  if (button == kRightButton && shift != 0) IntEmotion();
}

void Quilm::EMOM_Click() {
  EMO.setCaption(TheSession().CurEmotion);
}

void Quilm::EMO_Click() {
  ProcInput("/" + TheSession().CurEmotion);
}

// ---------------------------------------------------------------------------------------------
// Macros

void Quilm::IntMacro() {
  const std::string file = TheSession().AppDir + "Macros.dat";
  std::string contents;
  if (!ReadTextFile(file, contents)) {
    MsgBox("Macros file (MACROS.DAT) was not found.  You do not have any macros :-(", vbOKOnly);
    return;
  }
  Macros.Clear();
  for (const std::string& name : MacroNames(contents)) Macros.AddItem(name);
}

void Quilm::Macros_MouseDown(int button, int shift, float, float) {
  if (button != kRightButton) return;
  if (shift != 0) IntMacro();
  MacM_Click();
  PopupMenu(MacM);
}

void Quilm::MacM_Click() {
  MCR.setEnabled(Macros.ListIndex() >= 0);
  MCR.setCaption(Macros.Text());
}

void Quilm::Macros_DblClick() {
  // Every attempt renews the time, so a run of quick attempts sends once.
  if (!DebounceAllows(Timer(), macroTime_)) return;
  std::string contents;
  if (!ReadTextFile(TheSession().AppDir + "Macros.dat", contents)) return;
  const std::optional<std::string> text = MacroText(contents, Macros.Text());
  if (!text) return;
  // Straight out as an emote: no typed-input processing, outgoing style, tag block or wait.
  SendPkt(MacroBody(TheSession().RoomName, *text), Chr(SvcEmote));
}

// ---------------------------------------------------------------------------------------------
// Fonts

void Quilm::DoFonts(const std::string& name, int size) {
  // Text added later takes the font: the insertion point goes to the end first.
  QMFullWindow* full = FSV.Checked() ? QMFull().IfLoaded() : nullptr;
  std::vector<RichTextBox*> boxes{&TmTX, &TXT};
  if (full) boxes.push_back(&full->CHT);
  for (RichTextBox* box : boxes) {
    box->setSelLength(0);
    box->setSelStart(Len(box->Text()));
  }
  if (!name.empty()) {
    for (RichTextBox* box : boxes) {
      box->setSelFontName(name);
      if (size > 0) box->setSelFontSize(size);
    }
    IPt.setFontName(name);
    if (size > 0) IPt.setFontSize(size);
    if (full) {
      full->IPt.setFontName(name);
      if (size > 0) full->IPt.setFontSize(size);
    }
  }
  Settings& set = TheSettings();
  set.DefFontName = name;
  set.DefFontSize = size;
}

void Quilm::DoFts(const std::string& name, int size) {
  auto apply = [&](Control& list) {
    list.setFontName(name);
    if (size > 0) list.setFontSize(size);
  };
  apply(Users);
  apply(Emote);
  apply(CEmo);
  apply(URLs);
  apply(Macros);
  Settings& set = TheSettings();
  set.ListFontName = name;
  set.ListFontSize = size;
}

}  // namespace quilm
