#include "editor/editor_options.h"

#include "core/options.h"
#include "core/shared_state.h"
#include "editor/colour_blender.h"
#include "markup/styles.h"
#include "markup/tags.h"
#include "render/main_link.h"
#include "render/transcript.h"

namespace quilm {

const char* const kEmotionHelpRest =
    "  %S[word_to_use_if_male/word_to_use_if_female]  .  Example; if you entered  \":is a %S[man/woman].\" "
    "and "
    "you have male selected, it would show as  \"User is a man.\" but if you have female selected, it would "
    "show as \"User is a woman.\"   %N will be replaced with the user's name being emoted at.";

EditorOptions ClientEditorOptions() {
  EditorOptions o;
  o.help = std::string("Format for sex-reliant words is") + kEmotionHelpRest;
  o.markup.tagsToCodes = [](std::string_view text) { return TagsToCodes(text, 0); };
  o.markup.stripCodes = [](std::string_view text) { return StripCodes(text); };
  o.markup.render = [](const std::string& text, RichTextBox& scratch, RichTextBox& target) {
    // A macro shows without the transcript's time stamp; the option stays as the user set it.
    Settings& set = TheSettings();
    const long optD = set.OptD;
    set.OptD &= ~optD::kTimestamp;
    Render(text, scratch, target);
    TheSettings().OptD = optD;
  };
  o.markup.intColors = [] {
    // The colour-name tags only: the user's display styles stay as they are.
    Settings& set = TheSettings();
    const auto styles = set.DispStyles;
    IntColors();
    set.DispStyles = styles;
  };
  o.folder = [] { return TheSession().AppDir; };
  o.fontName = [] { return TheSettings().DefFontName; };
  o.fontSize = [] { return TheSettings().DefFontSize; };
  o.saved = [](const std::string& word) { TheMainLink().Command(word); };
  o.blender = []() -> CBWindow& { return *CB(); };
  return o;
}

}  // namespace quilm
