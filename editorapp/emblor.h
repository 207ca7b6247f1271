#pragma once
// The stand-alone emotion and macro editor: the client's editor window as its start-up window,
// with this program's own markup procedures, preview, limits, captions and fonts, the files in
// its own program folder, and the reduced colour blender. It has no settings, no command bus and
// no command line.
#include <memory>
#include <string>

#include "editor/colour_blender.h"
#include "editor/emotion_macro_editor.h"
#include "editorapp/rules/markup_procedures.h"

namespace quilm {
class RichTextBox;
}

namespace quilm::emblor {

// The program's shared values: its folder and the colour-name tags, set when the editor loads.
EmblorGbl& Gbl();

// Draws display text into `target`, built in the hidden `scratch` box and inserted in one step.
// A leading byte 00 is removed from `text` itself; an empty text touches neither box.
void Render(std::string& text, RichTextBox& scratch, RichTextBox& target);

// What the editor window takes in this program; `programFolder` holds the two files.
EditorOptions EmblorEditorOptions(std::string programFolder);

// The editor window over the files of `programFolder`.
std::unique_ptr<DATEdWindow> MakeEditor(std::string programFolder);

// The program's windows: the editor over the running program's folder, and the reduced blender
// that "BLEND!" shows, made on first use and kept for the run.
FormHolder<DATEdWindow>& DATEd();
FormHolder<CBWindow>& CB();

// Shows the editor as the program's one window: closing it, or the desktop's SIGTERM or SIGHUP,
// which close it as the user does (asking about changes not saved), ends the program once it
// agreed to close.
void OpenAsProgram(FormHolder<DATEdWindow>& editor);

}  // namespace quilm::emblor
