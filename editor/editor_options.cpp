#include "editor/editor_options.h"

#include "core/options.h"
#include "core/shared_state.h"
#include "editor/colour_blender.h"
#include "editor/rules/formatted_view.h"
#include "markup/styles.h"
#include "markup/tags.h"
#include "platform/richtext/rich_text_box.h"
#include "render/main_link.h"

namespace quilm {

namespace {

// Black, the colour of text without a colour tag in the client's formatted view.
constexpr long kPlainColor = 0;

}  // namespace

const char* const kEmotionHelpRest =
    "  %S[word_to_use_if_male/word_to_use_if_female]  .  Example; if you entered  \":is a %S[man/woman].\" "
    "and "
    "you have male selected, it would show as  \"User is a man.\" but if you have female selected, it would "
    "show as \"User is a woman.\"   %N will be replaced with the user's name being emoted at.";

EditorOptions ClientEditorOptions() {
  EditorOptions o;
  o.help = std::string("Format for sex-reliant words is") + kEmotionHelpRest;
  o.markup.tagsToCodes = [](std::string_view text) {
    // The editor works on the tags whatever the chat shows: "Disable text styling" would strip
    // them from the formatted view, and turning that view back into tags would lose them.
    Settings& set = TheSettings();
    const long optA = set.OptA;
    set.OptA &= ~optA::kNoTextStyling;
    std::string codes = TagsToCodes(text, 0);
    TheSettings().OptA = optA;
    return codes;
  };
  o.markup.stripCodes = [](std::string_view text) { return StripCodes(text); };
  // The formatted view shows what the macro holds, not what the chat would make of it: the chat's
  // renderer plays sound tags and drops them, draws smileys as pictures, masks the listed words,
  // stamps the time and colours every line, and Modify would store all of that. Its runs go into
  // the view in one insertion, in the font the window gave it.
  o.markup.render = [](const std::string& text, RichTextBox&, RichTextBox& target) {
    CharFormat format = target.EmptyTypingFormat();
    format.fontName = target.SelFontName().value_or(format.fontName);
    format.fontSize = target.SelFontSize().value_or(format.fontSize);
    RunList list;
    for (const FormattedRun& run : FormattedRuns(text)) {
      format.bold = run.bold;
      format.italic = run.italic;
      format.underline = run.underline;
      format.color = run.color.value_or(kPlainColor);
      AppendText(list, format, run.text);
    }
    target.setSelStart(target.TextLength());
    target.setSelRuns(list);
  };
  o.markup.plainColor = kPlainColor;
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
