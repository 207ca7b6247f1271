#pragma once
// What the editor window takes from the program it runs in. The client passes its own markup
// procedures, chat font, limits, captions, folder and blender (ClientEditorOptions); the
// stand-alone editor program passes its own in their place, so both run the same window.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quilm {

class CBWindow;
class RichTextBox;

struct EditorMarkup {
  // Tag text to display codes, as for sending (a leading byte 00 keeps line breaks as they are;
  // otherwise ":" goes behind every CR LF).
  std::function<std::string(std::string_view)> tagsToCodes;
  // Display codes removed.
  std::function<std::string(std::string_view)> stripCodes;
  // Draws display text into `target`, building it in the hidden `scratch` box.
  std::function<void(const std::string& text, RichTextBox& scratch, RichTextBox& target)> render;
  // The colour `render` draws text in that no code colours, when it has one: turning the view back
  // into tag text gives such text no colour tag.
  std::optional<long> plainColor;
  // Sets up the colour-name tags when the window loads.
  std::function<void()> intColors;
};

struct EditorLimits {
  int richText = 512;  // plain text of the formatted view: "may be too large to be displayed"
  int tagText = 490;   // a macro's tag text on Modify: "may be too large to be displayed in chat"
  int blend = 512;     // the size estimate of a blend
};

struct EditorOptions {
  EditorMarkup markup;
  EditorLimits limits;
  // The emotion page's captions of the two contents and its help text.
  std::string selfLabel = "Self emotion content:";
  std::string atLabel = "At-user emotion content:";
  std::string help;
  // The folder of "Emotions.dat" and "Macros.dat", with a trailing "/".
  std::function<std::string()> folder;
  // The views' font, read when the window loads.
  std::function<std::string()> fontName;
  std::function<int()> fontSize;
  // Told "RlE" or "RlM" after a save that worked; may be empty.
  std::function<void(const std::string& word)> saved;
  // The blender "BLEND!" shows; its queue colours the selection.
  std::function<CBWindow&()> blender;
};

// The help text of the emotion page after its first words ("Format for sex-reliant words is").
extern const char* const kEmotionHelpRest;

// The client's: its markup, chat font, program folder, the main window's command box and the
// shared blender.
EditorOptions ClientEditorOptions();

}  // namespace quilm
