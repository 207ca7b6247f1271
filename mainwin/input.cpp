// The main window's road from a typed line to the chat connection: the input line and its Say
// buttons, its history, the emotion lists, and the typed-input processor ProcInput (emotions,
// the named commands, styling, the send wait, the client tag block, "BCK").
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/status_icons.h"
#include "core/strings.h"
#include "mainwin/quilm.h"
#include "markup/styles.h"
#include "markup/tags.h"
#include "markup/text_utils.h"
#include "platform/prompts.h"
#include "platform/services/avatar_library.h"
#include "protocol/packet.h"
#include "protocol/room.h"
#include "protocol/text_file.h"
#include "protocol/wire.h"
#include "render/transcript.h"

namespace quilm {

namespace {

constexpr int kHistoryLines = 20;
const std::string kReset = "\x1B[0m";

bool StartsWithCI(const std::string& text, const std::string& word) {
  return LCase(quilm::Left(text, Len(word))) == word;
}

}  // namespace

void Quilm::WireInput() {
  Emote.setVisible(false);
  for (const std::string& verb : BuiltInEmotions()) Emote.AddItem(verb);
  CEmo.setVisible(false);
  IPtL.setVisible(false);
  Say.Add(0).setCaption("Say");
  Say.Add(1).setCaption("Ask");
  Say[1].setVisible(false);
  Say[0].setEnabled(false);
  Say[1].setEnabled(false);

  Say.ForEach(
      [this](CommandButton& button, int index) { button.onClick = [this, index] { Say_Click(index); }; });
  IPt.onKeyPress = [this](int& keyAscii) { IPt_KeyPress(keyAscii); };
  IPt.onChange = [this] { IPt_Change(); };
  procInput = [this](const std::string& text) { TypedInput(text); };
}

// ---------------------------------------------------------------------------------------------
// Input line

void Quilm::Say_Click(int index) {
  Session& s = TheSession();
  const std::string typed = IPt.Text();
  // The local commands look at the line and let it go on to the processor all the same.
  const std::string t = LCase(LTrim(typed));
  if (quilm::Left(t, 4) == "/log") s.ReconnLeft = 0;  // the coming disconnect must not reconnect
  if (quilm::Left(t, 6) == "/ccnv") s.Utf8Off = !s.Utf8Off;
  if (quilm::Left(t, 8) == kRumorViewWord) RumorView = !RumorView;
  if (quilm::Left(t, 12) == kSigIconsWord) {
    SigIcons = !SigIcons;
    EntryMark look;
    look.icon = SigIcons ? IconChoice::At(StatusIcon(kAvatarSigPlain)) : IconChoice::Def();
    for (int i = 1; i < Users.ListCount(); ++i) SetEntryLook(i, look);
  }
  if (quilm::Left(t, 7) == "/setava") {
    const std::string name = Mid(typed, 9);
    const int idx = name.empty() ? -1 : QMAGetIndexByName(name, Len(name));
    if (idx >= 0 && idx <= StatusIcon(kAvatarStatusCount)) {
      TheSettings().AvatarIdx = idx;
      SetMyA();
    }
  }

  std::string line = typed;
  if (Trim(line).empty()) return;
  IPtL.setListIndex(-1);
  if (IPtL.ListCount() >= kHistoryLines) IPtL.RemoveItem(kHistoryLines - 1);
  IPtL.AddItem(line, 0);
  line = ReplaceText(line, "\r", "");
  SCR_Click();
  // A line with a sound tag goes without the outgoing style, which would break the tag.
  const bool plain = InStr(LCase(line), "<" + TheSettings().SoundTag) > 0;
  if (index == 1) line = "/ask " + line;
  if (plain) line = "\x01" + line;
  ProcInput(line);
  if (!FSV.Checked()) IPt.SetFocus();
}

void Quilm::SCR_Click() {
  const Settings& set = TheSettings();
  const std::string font = Fmt.FntIndex > 0 ? Fmt.FntText : set.DefFontName;
  const double size = Fmt.FSzIndex > 0 ? Val(Fmt.FSzText) : set.DefFontSize;
  IPt.setText("");
  if (!font.empty()) IPt.setFontName(font);
  if (size > 0) IPt.setFontSize(size);
  IPt.setFontBold(Fmt.Bold);
  IPt.setFontItalic(Fmt.Italic);
  IPt.setFontUnderline(Fmt.Underline);
}

void Quilm::IPt_KeyPress(int& keyAscii) {
  if (keyAscii == 13) {
    keyAscii = 0;
    Say_Click(0);
    return;
  }
  IPt.setTag("X");
}

void Quilm::IPt_Change() {
  const bool any = !Trim(IPt.Text()).empty();
  Say[0].setEnabled(any);
  Say[1].setEnabled(any);
  TXT.setTag("0");  // typing makes the transcript follow new lines again
}

void Quilm::IntEmotion() {
  std::string contents;
  if (!ReadTextFile(TheSession().AppDir + "Emotions.dat", contents)) {
    MsgBox("Custom emotions file (EMOTIONS.DAT) was not found.  You do not have any custon emotions :-(");
  } else {
    CEmo.Clear();
    for (const EmotionRecord& r : EmotionRecords(contents)) CEmo.AddItem(r.name);
  }
  // Custom emotions without any to use would make every emotion a server command.
  if (CEmo.ListCount() == 0) TheSettings().OptA &= ~optA::kUseCustomEmotions;
}

// ---------------------------------------------------------------------------------------------
// The typed-input processor

std::string Quilm::OwnTagBlock() const {
  const Settings& set = TheSettings();
  std::string caption;
  const int length = QMAGetCap(set.AvatarIdx, caption, 25);
  caption = length > 0 ? caption.substr(0, static_cast<size_t>(length)) : std::string();
  return ClientTagBlock(set.AvatarTag, AvatarCode(caption, TheSession().AvatarCount));
}

void Quilm::TypedInput(const std::string& text) {
  // Built once for the whole call: a nested call (during the send wait) builds its own.
  const std::string tagBlock = OwnTagBlock();
  for (const std::string& raw : SplitInputLines(text)) {
    LineState line = BeginLine(raw);
    bool straightToSend = false;
    if (quilm::Left(line.text, 1) == "/") {
      EmotionSources sources;
      sources.users = Entries();
      for (int i = 0; i < Emote.ListCount(); ++i) sources.builtIn.push_back(Emote.List(i));
      for (int i = 0; i < CEmo.ListCount(); ++i) sources.custom.push_back(CEmo.List(i));
      sources.emotionsFile = TheSession().AppDir + "Emotions.dat";
      sources.tags = CurrentTagValues(sources.users);
      straightToSend = EmotionLookup(line, sources) == EmotionMatch::BuiltIn;
    }
    if (!straightToSend) {
      const LineEnd end = NamedCommands(line);
      if (end == LineEnd::Ends) continue;
      if (end == LineEnd::EndsCall) return;
    }
    SendLine(line, tagBlock);
  }
}

void Quilm::ProcInput(const std::string& line) {
  if (procInput) procInput(line);
}

void Quilm::SendLine(const LineState& line, const std::string& tagBlock) {
  const std::string body = PrepareBody(line, Fmt, CurrentTagValues(Entries()));
  if (CS.State() == TcpSocket::sckClosed) return;
  WaitAck();
  SendPkt(WithTagBlock(body, line.service, tagBlock), Chr(line.service));
  if (WritesBack(line, !AWY[0].Checked())) CMD.setText("BCK");
}

void Quilm::ShowLine(const std::string& line) {
  AddChat(line + kCrLf);
}

// The named commands this window knows so far, in their test order; every other "/" line goes
// to the chat server as a server command.
Quilm::LineEnd Quilm::NamedCommands(LineState& line) {
  std::string& text = line.text;
  if (StartsWithCI(text, "/say")) {
    text = Mid(text, 6);
    return LineEnd::Sends;
  }
  if (StartsWithCI(text, "/echo ")) {
    ShowLine(Mid(text, 7));
    return LineEnd::Ends;
  }
  if (StartsWithCI(text, "/emote ") || StartsWithCI(text, "/me ")) {
    text = Mid(text, InStr(text, " ") + 1);
    line.service = SvcEmote;
    return LineEnd::Sends;
  }
  if (StartsWithCI(text, "/ignore")) return IgnoreCommand(line);
  if (StartsWithCI(text, "/highlight")) return HighlightCommand(line);
  if (StartsWithCI(text, "/follow")) {
    line.styling = false;
    FollowCommand(StripCodes(Mid(text, 9)));
    return LineEnd::Ends;
  }
  if (StartsWithCI(text, "/stopfollow")) {
    line.styling = false;
    Session& s = TheSession();
    ShowLine("You stop following " + StyleCode(1) + s.FollowedUser + kReset + ".");
    EntryMark unfollowed;
    unfollowed.underline = false;
    unfollowed.icon = IconChoice::Def();
    for (int i = 0; i < Users.ListCount(); ++i)
      if (EqualsCI(Users.List(i), s.FollowedUser)) SetEntryLook(i, unfollowed);
    s.FollowedUser.clear();
    return LineEnd::Ends;
  }
  if (quilm::Left(text, 1) == "/") {
    text = Mid(text, 2);
    line.service = SvcCommand;
    line.styling = false;
    SendLink("CC" + text);
  }
  if (quilm::Left(text, 1) == ":") {
    text = Mid(text, 2);
    line.service = SvcEmote;
    return LineEnd::Sends;
  }
  return LineEnd::GoesOn;
}

Quilm::LineEnd Quilm::IgnoreCommand(LineState& line) {
  line.styling = false;
  const std::string text = line.text;
  const int p = Len(text) < 8 ? 0 : InStr(9, text + " ", " ");
  const auto emptyTalk = [&line] {
    line.text.clear();
    line.service = SvcTalk;
    return LineEnd::Sends;
  };
  if (p == 0) return emptyTalk();
  const std::string word = UCase(Trim(Mid(text, 8, p - 8)));
  const std::string name = StripCodes(Mid(text, p + 1));
  Settings& set = TheSettings();
  if (word == "REMOVE") {
    if (p >= Len(text)) return emptyTalk();
    ApplyIgnore(name, IgnoreU(name, NameListOp::Remove));
    ShowLine("You stopped ignoring " + StyleCode(1) + name + kReset + ".");
  } else if (word == "ADD") {
    if (p >= Len(text)) return emptyTalk();
    ShowLine("You start ignoring everything from " + StyleCode(1) + name + kReset + ".");
    ApplyIgnore(name, IgnoreU(name, NameListOp::Add));
  } else if (word == "CLEAR") {
    ShowLine("Ignore list cleared.");
    set.IgnoreList.clear();
    RemarkIgnored();
  } else if (word == "CLEANUP") {
    const int m = std::max(1, static_cast<int>(CLng(Len(set.IgnoreList) / 2.0)));
    const int at = set.IgnoreList.empty() ? 0 : InStr(m, set.IgnoreList, "**");
    if (at > 0) set.IgnoreList = Mid(set.IgnoreList, at + 1);
    ShowLine("Ignore list truncated to " + NumText(Len(set.IgnoreList)) + " bytes.");
  }
  return LineEnd::EndsCall;
}

Quilm::LineEnd Quilm::HighlightCommand(LineState& line) {
  line.styling = false;
  const std::string text = line.text;
  const int p = InStr(12, text, " ");
  if (p == 0) {
    line.text.clear();
    line.service = SvcTalk;
    return LineEnd::Sends;
  }
  const std::string word = UCase(Trim(Mid(text, 11, p - 11)));
  const std::string name = StripCodes(Mid(text, p + 1));
  if (word == "REMOVE") {
    ShowLine("You stop highlighting " + StyleCode(1) + name + kReset + ".");
    ApplyMark(name, HiLite(name, NameListOp::Remove).mark);
  } else if (word == "ADD") {
    ShowLine("You start highlighting " + StyleCode(1) + name + kReset + ".");
    ApplyMark(name, HiLite(name, NameListOp::Add).mark);
  }
  return LineEnd::EndsCall;
}

void Quilm::FollowCommand(const std::string& name) {
  Session& s = TheSession();
  ShowLine("You start following " + StyleCode(1) + name + kReset + ".");
  EntryMark unfollowed;
  unfollowed.underline = false;
  unfollowed.icon = IconChoice::Def();
  EntryMark followed;
  followed.underline = true;
  followed.icon = IconChoice::At(StatusIcon(kAvatarFollowed));
  for (int i = 0; i < Users.ListCount(); ++i) {
    if (!s.FollowedUser.empty() && EqualsCI(Users.List(i), s.FollowedUser)) SetEntryLook(i, unfollowed);
    if (EqualsCI(Users.List(i), name)) SetEntryLook(i, followed);
  }
  s.FollowedUser = name;
}

}  // namespace quilm
