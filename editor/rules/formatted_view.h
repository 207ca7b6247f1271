#pragma once
// What the editor's formatted view draws for a macro in the client: its display text as runs of
// one format each, so that the view shows the macro as it is written and turns back into the
// same tags (ReCode, editor/rules/tag_text.h).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// A piece of the formatted view: text and the format it is drawn in; no colour is the view's
// plain colour.
struct FormattedRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::optional<long> color;
  friend bool operator==(const FormattedRun&, const FormattedRun&) = default;
};

// The formatted view of display text (tags already turned into codes) exactly as the text holds
// it: the bold, italic, underline and colour codes change the runs behind them, other codes (a
// link's) go, and everything else is shown as it stands, sound tags, smileys and every word
// included. Every line starts plain, as ReCode reads it back. A line break stays at the end of
// its line's last run.
std::vector<FormattedRun> FormattedRuns(std::string_view codes);

}  // namespace quilm
