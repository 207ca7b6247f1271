// The command bus: other windows, the inter-program link and DDE peers make the main window act
// by writing a command word, perhaps followed by an argument, into the hidden box CMD. Its
// change handler CMD_Change runs the word and puts the box back to its idle text "?", which is
// also how a linked program finds the box.
//
// To add a word: add a row to the table in BusWords(), in the place the word has in the order
// of the tests, with its match (exact or prefix) and a capture-less lambda that runs the
// window's own handler; a prefix word's lambda receives the text after the word.
#include "core/numbers.h"
#include "core/strings.h"
#include "mainwin/quilm.h"
#include "markup/tags.h"
#include "render/transcript.h"
#include "web/rooms.h"

namespace quilm {

void Quilm::WireCommandBus() {
  CMD.setVisible(false);
  CMD.setText("?");
  CMD.onChange = [this] { CMD_Change(); };
}

const std::vector<Quilm::BusWord>& Quilm::BusWords() {
  static const std::vector<BusWord> words = {
      // A line was sent while away: available again.
      {"BCK", BusMatch::Exact, [](Quilm& q, const std::string&) { q.AWY_Click(0); }},
      // The full-screen view's "Normal": the view is left the way the menu leaves it.
      {"FSX", BusMatch::Exact,
       [](Quilm& q, const std::string&) {
         q.FSV.setChecked(true);
         q.FSV_Click();
       }},
      // The full-screen view's Enter: the main input line (filled by the view) is sent.
      {"SYC", BusMatch::Exact, [](Quilm& q, const std::string&) { q.Say_Click(0); }},
      // Push-to-talk from the full-screen view and the voice users window: "YVC1" / "YVC0".
      {"YVC", BusMatch::Prefix,
       [](Quilm& q, const std::string& arg) {
         if (Val(quilm::Right(arg, 1)) != 0)
           q.vcT_MouseDown(kLeftButton, 0, 0, 0);
         else
           q.vcT_MouseUp(kLeftButton, 0, 0, 0);
       }},
      {"PCC", BusMatch::Exact, [](Quilm& q, const std::string&) { q.PauC_Click(); }},
      {"SVXS", BusMatch::Exact, [](Quilm& q, const std::string&) { q.Tst_Click(); }},
      {"FSR", BusMatch::Exact,
       [](Quilm& q, const std::string&) {
         q.Fnt_Click();
         q.FSz_Click();
       }},
      // A line of display text for the transcript (the log-on dialog's "Connecting...").
      {"PT", BusMatch::Prefix,
       [](Quilm&, const std::string& text) { AddChat(TagsToCodes(text, 0) + kCrLf); }},
      // "/macro": the macro selected in the list is run.
      {"DMAC", BusMatch::Prefix, [](Quilm& q, const std::string&) { q.Macros_DblClick(); }},
      {"LK", BusMatch::Exact, [](Quilm& q, const std::string&) { q.LookInRoom(); }},
      {"CLS", BusMatch::Exact, [](Quilm& q, const std::string&) { q.TCA_Click(); }},
      {"SND", BusMatch::Exact, [](Quilm& q, const std::string&) { q.SIS_Click(); }},
      {"RMC", BusMatch::Exact, [](Quilm& q, const std::string&) { q.RoomC_Click(); }},
      // The member search and the profile viewer ("Users...", "View a profile...").
      {"USR", BusMatch::Exact, [](Quilm& q, const std::string&) { q.ShowMemberSearch(); }},
      {"PRF", BusMatch::Exact, [](Quilm& q, const std::string&) { q.ShowProfile(); }},
      {"PGR", BusMatch::Exact, [](Quilm& q, const std::string&) { q.Pagr_Click(); }},
      {"GRF", BusMatch::Exact, [](Quilm& q, const std::string&) { q.Grafi_Click(); }},
      {"IME", BusMatch::Exact,
       [](Quilm& q, const std::string&) {
         q.IntEmotion();
         q.IntMacro();
       }},
      {"RlM", BusMatch::Exact, [](Quilm& q, const std::string&) { q.IntMacro(); }},
      {"RlE", BusMatch::Exact, [](Quilm& q, const std::string&) { q.IntEmotion(); }},
      // The preferences changed what the layout depends on.
      {"FRSZ", BusMatch::Exact, [](Quilm& q, const std::string&) { q.Form_Resize(); }},
      // A line handled exactly as if typed into the input line (the room windows' joins).
      {"*", BusMatch::Prefix, [](Quilm& q, const std::string& line) { q.ProcInput(line); }},
      // A conversation window closed: its slot is free again ("xpm-1", the send box, frees none).
      {"xpm ", BusMatch::Prefix,
       [](Quilm& q, const std::string& slot) { q.PMs.Free(static_cast<int>(CLng(Val(slot)))); }},
      // The user menu for CurUser, popped up for the recent-users window.
      {"UOM", BusMatch::Exact, [](Quilm& q, const std::string&) { q.ShowUserMenu(); }},
      // The ignore editor's OK: a name it added ("IG1") or removed ("IG0").
      {"IG1", BusMatch::Prefix, [](Quilm& q, const std::string& name) { q.ApplyIgnoreEdit(name, true); }},
      {"IG0", BusMatch::Prefix, [](Quilm& q, const std::string& name) { q.ApplyIgnoreEdit(name, false); }},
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
