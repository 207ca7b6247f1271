// The command bus: other windows, the inter-program link and DDE peers make the main window act
// by writing a command word, perhaps followed by an argument, into the hidden box CMD. Its
// change handler CMD_Change runs the word and puts the box back to its idle text "?", which is
// also how a linked program finds the box.
//
// To add a word: add a row to the table in BusWords(), in the place the word has in the order
// of the tests, with its match (exact or prefix) and a capture-less lambda that runs the
// window's own handler; a prefix word's lambda receives the text after the word.
#include "core/strings.h"
#include "mainwin/quilm.h"
#include "markup/tags.h"
#include "render/transcript.h"

namespace quilm {

namespace {

const std::string kCrLf = "\r\n";

}  // namespace

void Quilm::WireCommandBus() {
  CMD.setVisible(false);
  CMD.setText("?");
  CMD.onChange = [this] { CMD_Change(); };
}

const std::vector<Quilm::BusWord>& Quilm::BusWords() {
  static const std::vector<BusWord> words = {
      // A line was sent while away: available again.
      {"BCK", BusMatch::Exact, [](Quilm& q, const std::string&) { q.AWY_Click(0); }},
      // A line of display text for the transcript (the log-on dialog's "Connecting...").
      {"PT", BusMatch::Prefix,
       [](Quilm&, const std::string& text) { AddChat(TagsToCodes(text, 0) + kCrLf); }},
  };
  return words;
}

void Quilm::CMD_Change() {
  if (CMD.Text() == "?") return;
  // Every row whose word matches runs, in order. Each test reads the box afresh: a row that
  // writes a nested command into the box runs it to completion, and the rows after it then
  // see "?".
  for (const BusWord& row : BusWords()) {
    const std::string text = CMD.Text();
    const int length = Len(row.word);
    if (row.match == BusMatch::Exact ? text == row.word : quilm::Left(text, length) == row.word)
      row.run(*this, Mid(text, length + 1));
  }
  CMD.setText("?");
}

}  // namespace quilm
