// The main window's fonts and the lists filled from the data files: the chat font (DoFonts),
// the lists' font (DoFts) and the macro list (IntMacro); the custom emotions are in input.cpp.
#include "core/shared_state.h"
#include "core/strings.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/data_files.h"
#include "platform/prompts.h"
#include "protocol/text_file.h"

namespace quilm {

void Quilm::DoFonts(const std::string& name, int size) {
  // Text added later takes the font: the insertion point goes to the end first.
  for (RichTextBox* box : {&TmTX, &TXT}) {
    box->setSelLength(0);
    box->setSelStart(Len(box->Text()));
  }
  if (!name.empty()) {
    for (RichTextBox* box : {&TmTX, &TXT}) {
      box->setSelFontName(name);
      if (size > 0) box->setSelFontSize(size);
    }
    IPt.setFontName(name);
    if (size > 0) IPt.setFontSize(size);
    // TODO(fullview): the full-screen view's CHT and IPt while FSV is checked.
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

void Quilm::IntMacro() {
  std::string contents;
  if (!ReadTextFile(TheSession().AppDir + "Macros.dat", contents)) {
    MsgBox("Macros file (MACROS.DAT) was not found.  You do not have any macros :-(");
    return;
  }
  Macros.Clear();
  for (const std::string& name : MacroNames(contents)) Macros.AddItem(name);
}

}  // namespace quilm
