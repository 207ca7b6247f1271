// The command bus: other windows, the inter-program link and DDE peers make the main window act
// by writing a command word, perhaps followed by an argument, into the hidden box CMD. Its
// change handler CMD_Change runs the word and puts the box back to its idle text "?", which is
// also how a linked program finds the box.
//
// To add a word: add a row to the table in BusWords(), in the place the word has in the order
// of the tests, with its match (exact or prefix) and a capture-less lambda that runs the
// window's own handler; a prefix word's lambda receives the text after the word.
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "mainwin/full_screen_window.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/command_words.h"
#include "markup/tags.h"
#include "prefs/avatar_picker.h"
#include "render/transcript.h"

namespace quilm {

void Quilm::WireCommandBus() {
  CMD.setVisible(false);
  CMD.setText("?");
  CMD.onChange = [this] { CMD_Change(); };
}

const std::vector<Quilm::BusWord>& Quilm::BusWords() {
  using M = BusMatch;
  static const std::vector<BusWord> words = {
      // A line was sent while away: available again.
      {"BCK", M::Exact, [](Quilm& q, const std::string&) { q.AWY_Click(0); }},
      // The full-screen view ends: the check mark first, so the toggle always ends it.
      {"FSX", M::Exact,
       [](Quilm& q, const std::string&) {
         q.FSV.setChecked(true);
         q.FSV_Click();
       }},
      {"SYC", M::Exact, [](Quilm& q, const std::string&) { q.Say_Click(0); }},
      // The linked program asks for the room: "R", then the room, its topic and the others in it.
      {"XPR", M::Prefix,
       [](Quilm& q, const std::string&) {
         std::vector<std::string> users;
         for (int i = 1; i < q.Users.ListCount(); ++i) users.push_back(q.Users.List(i));
         const Session& s = TheSession();
         q.SendLink("R");
         q.SendLink(RoomMessage(s.RoomName, s.RoomTopic, users));
       }},
      // Push-to-talk: the last character of the text says pressed (not 0) or released (0).
      {"YVC", M::Prefix,
       [](Quilm& q, const std::string& arg) {
         const bool pressed = VoiceTalkPressed(arg);
         auto& event = pressed ? q.vcT.onMouseDown : q.vcT.onMouseUp;
         if (event) event(kLeftButton, 0, 0, 0);
       }},
      {"VCK", M::Prefix, [](Quilm& q, const std::string&) { q.SendLink("VI" + TheSession().VoiceAuth); }},
      {"FD", M::Prefix,
       [](Quilm& q, const std::string& arg) {
         const Settings& set = TheSettings();
         const FontChoice f = ParseFontCommand(arg, set.DefFontName, set.DefFontSize);
         q.DoFonts(f.name, f.size);
       }},
      {"PCC", M::Exact, [](Quilm& q, const std::string&) { q.PauC_Click(); }},
      {"SVXS", M::Exact, [](Quilm& q, const std::string&) { q.Tst_Click(); }},
      {"FSR", M::Exact,
       [](Quilm& q, const std::string&) {
         q.Fnt_Click();
         q.FSz_Click();
       }},
      // A private-message window closed: its slot is free again.
      {"xpm ", M::Prefix,
       [](Quilm& q, const std::string& arg) {
         const int slot = PmSlotArgument(arg);
         if (slot >= 0) q.PMs.Free(slot);
       }},
      {"FB", M::Prefix,
       [](Quilm& q, const std::string& arg) {
         const Settings& set = TheSettings();
         const FontChoice f = ParseFontCommand(arg, set.DefFontName, set.DefFontSize);
         q.DoFts(f.name, f.size);
       }},
      // The cookie's first part goes to the linked program only; it is shown nowhere.
      {"GETCK", M::Exact,
       [](Quilm& q, const std::string&) { q.SendLink("CK" + CookieFirstPart(TheSession().LoginCookie)); }},
      {"WRE", M::Exact, [](Quilm&, const std::string&) { TheSettings().OptD |= optD::kForwardUserList; }},
      // A line of display text for the transcript (the log-on dialog's "Connecting...").
      {"PT", M::Prefix, [](Quilm&, const std::string& text) { AddChat(TagsToCodes(text, 0) + kCrLf); }},
      {"DMAC", M::Prefix, [](Quilm& q, const std::string&) { q.Macros_DblClick(); }},
      {"LK", M::Exact, [](Quilm& q, const std::string&) { q.LookInRoom(); }},
      {"CLS", M::Exact, [](Quilm& q, const std::string&) { q.TCA_Click(); }},
      {"SP", M::Exact, [](Quilm& q, const std::string&) { q.SavePrefs(); }},
      {"PM", M::Exact, [](Quilm& q, const std::string&) { q.PMU_Click(); }},
      {"SND", M::Exact, [](Quilm& q, const std::string&) { q.SIS_Click(); }},
      // The room selector, as the room button shows it.
      {"RMC", M::Exact, [](Quilm& q, const std::string&) { q.RoomC.Click(); }},
      {"USR", M::Exact, [](Quilm& q, const std::string&) { q.UsrOn_Click(); }},
      {"PRF", M::Exact, [](Quilm& q, const std::string&) { q.CVP_Click(); }},
      // The buddy list, beside the main window.
      {"PGR", M::Exact, [](Quilm& q, const std::string&) { q.Pagr_Click(); }},
      {"GRF", M::Exact, [](Quilm& q, const std::string&) { q.Grafi_Click(); }},
      {"PFS", M::Exact, [](Quilm& q, const std::string&) { q.BPref.Click(); }},
      {"IME", M::Exact,
       [](Quilm& q, const std::string&) {
         q.IntEmotion();
         q.IntMacro();
       }},
      {"RlM", M::Exact, [](Quilm& q, const std::string&) { q.IntMacro(); }},
      {"RlE", M::Exact, [](Quilm& q, const std::string&) { q.IntEmotion(); }},
      {"FRSZ", M::Exact, [](Quilm& q, const std::string&) { q.Form_Resize(); }},
      {kShowOwnAvatar, M::Exact, [](Quilm& q, const std::string&) { q.SetMyA(); }},
      // A linked program registers its command box ("@0": it goes).
      {"@", M::Prefix,
       [](Quilm& q, const std::string& arg) {
         const int handle = LinkHandleArgument(arg);
         TheSession().PluginWnd = handle;
         bool cancel = false;
         if (handle != 0)
           q.Form_LinkOpen(cancel);
         else
           q.Form_LinkClose();
         q.SendLink("LA" + TheSession().OwnID);
       }},
      {"^", M::Prefix,
       [](Quilm& q, const std::string& arg) {
         bool cancel = false;
         q.Form_LinkExecute(arg, cancel);
       }},
      {"*", M::Prefix, [](Quilm& q, const std::string& line) { q.ProcInput(line); }},
      // Words of the contact windows, after the main window's own.
      // The user menu for CurUser, popped up for the recent-users window.
      {"UOM", M::Exact, [](Quilm& q, const std::string&) { q.ShowUserMenu(); }},
      // The ignore editor's OK: a name it added ("IG1") or removed ("IG0").
      {"IG1", M::Prefix, [](Quilm& q, const std::string& name) { q.ApplyIgnoreEdit(name, true); }},
      {"IG0", M::Prefix, [](Quilm& q, const std::string& name) { q.ApplyIgnoreEdit(name, false); }},
      // Words of the preferences dialog: its OK, its opening without ignored users, a new skin.
      {"OPTA", M::Exact, [](Quilm& q, const std::string&) { q.ApplyDialogPrefs(); }},
      {"OPTR", M::Exact, [](Quilm& q, const std::string&) { q.RemoveIgnoredEntries(); }},
      {"SKN", M::Exact, [](Quilm& q, const std::string&) { q.ReloadSkins(); }},
      // A conversation window's "Send File...": a file offered to its partner.
      {"SFL", M::Prefix, [](Quilm& q, const std::string& user) { q.OfferFile(user); }},
      // The character map closed while the user was in it: the keyboard goes back to the line it
      // typed into, whichever window the desktop turns to.
      {"CMX", M::Exact,
       [](Quilm& q, const std::string&) {
         if (q.FSV.Checked() && QMFull().IfLoaded())
           QMFull()->SetFocus();
         else
           q.SetFocus();
         q.ActiveInput().SetFocus();
       }},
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
