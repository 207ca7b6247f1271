#include "editorapp/emblor.h"

#include <algorithm>

#include "core/numbers.h"
#include "editorapp/rules/preview_runs.h"
#include "platform/end_signals.h"
#include "platform/prompts.h"
#include "platform/richtext/rich_text_box.h"
#include "platform/system.h"

namespace quilm::emblor {

EmblorGbl& Gbl() {
  static EmblorGbl gbl;
  return gbl;
}

void Render(std::string& text, RichTextBox& scratch, RichTextBox& target) {
  bool cut = false;
  const std::vector<PreviewRun> runs = PreviewRuns(text, &cut);
  if (text.empty()) return;
  // Emptying the box would drop the font its caller gave it; the runs keep it.
  const std::optional<std::string> font = scratch.SelFontName();
  const std::optional<double> size = scratch.SelFontSize();
  scratch.setTextRTF("");
  for (const PreviewRun& run : runs) {
    scratch.setSelStart(scratch.TextLength());
    if (font) scratch.setSelFontName(*font);
    if (size) scratch.setSelFontSize(*size);
    scratch.setSelBold(run.bold);
    scratch.setSelItalic(run.italic);
    scratch.setSelUnderline(run.underline);
    scratch.setSelColor(run.color);
    scratch.setSelText(run.text);
  }
  target.setSelStart(target.TextLength());
  target.setSelRTF(scratch.TextRTF());
  target.setSelStart(std::max(0L, target.TextLength() - 1));
  // What the view shows is what Modify keeps: the user must know that part of a line is missing.
  if (cut)
    MsgBox("A line of this macro is longer than " + NumText(static_cast<long>(kMaxPreviewLine)) +
               " characters, more than the editor can show: only its first " +
               NumText(static_cast<long>(kMaxPreviewLine)) +
               " are shown, and Modify would keep only what is shown.",
           vbExclamation);
}

EditorOptions EmblorEditorOptions(std::string programFolder) {
  EditorOptions o;
  o.markup.tagsToCodes = [](std::string_view text) {
    std::string t(text);
    return TagsToCodes(t, Gbl().ColorTags);
  };
  o.markup.stripCodes = [](std::string_view text) { return StripCodes(text); };
  o.markup.render = [](const std::string& text, RichTextBox& scratch, RichTextBox& target) {
    std::string t = text;
    Render(t, scratch, target);
  };
  // Text no code colours is drawn pink: read back, it needs no colour tag.
  o.markup.plainColor = kLineStartColor;
  o.markup.intColors = [programFolder] { IntColors(Gbl(), programFolder); };
  o.limits = {519, 497, 519};
  o.selfLabel = "Singular (Self) emotion content:";
  o.atLabel = "Plural (At user) emotion content:";
  o.help = std::string("Format for sex-relyant words is") + kEmotionHelpRest;
  // Set by the window's load before any file is read; the files always lie in the program's own
  // folder, whatever the working folder is.
  o.folder = [] { return Gbl().AppDir; };
  o.fontName = [] { return std::string("Arial"); };
  o.fontSize = [] { return 11; };
  o.blender = []() -> CBWindow& { return *CB(); };
  return o;
}

std::unique_ptr<DATEdWindow> MakeEditor(std::string programFolder) {
  return std::make_unique<DATEdWindow>(EmblorEditorOptions(std::move(programFolder)));
}

FormHolder<DATEdWindow>& DATEd() {
  static FormHolder<DATEdWindow> holder([] { return MakeEditor(AppPath()); });
  return holder;
}

void OpenAsProgram(FormHolder<DATEdWindow>& editor) {
  // Ended by the desktop (log-out, a closed terminal): as if the user closed the editor.
  EndOnSignals([&editor] {
    if (DATEdWindow* window = editor.IfLoaded())
      window->Unload(vbFormControlMenu);
    else
      EndProgram();
  });
  // Closing asks about unsaved changes first; only an editor that agreed to close ends the
  // program, the blender with it.
  editor->onUnload = [](int&) { EndProgram(); };
  editor->Show();
}

FormHolder<CBWindow>& CB() {
  static FormHolder<CBWindow> holder([] { return std::make_unique<CBWindow>(BlenderOptions{true}); });
  return holder;
}

}  // namespace quilm::emblor
