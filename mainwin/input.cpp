// The main window's road from a typed line to the chat connection: the input line and its Say
// buttons, its history, the emotion lists, and the typed-input processor ProcInput (emotions,
// the named commands, styling, the send wait, the client tag block, "BCK").

// First: the account reply type of this header shares its name with the log-in reply rule of
// protocol/room.h, and must be declared before that function hides it.
#include "web/account_window.h"

#include <utility>

#include "core/cp1252.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/status_icons.h"
#include "core/strings.h"
#include "editor/rules/data_files.h"
#include "mainwin/full_screen_window.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/input_rules.h"
#include "markup/styles.h"
#include "markup/tags.h"
#include "markup/text_utils.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/services/avatar_library.h"
#include "protocol/packet.h"
#include "protocol/room.h"
#include "protocol/text_file.h"
#include "protocol/wire.h"
#include "render/transcript.h"

namespace quilm {

namespace {

const std::string kReset = "\x1B[0m";

}  // namespace

void Quilm::WireInput() {
  for (const std::string& verb : BuiltInEmotions()) Emote.AddItem(verb);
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
  // Talk needs a room: until the server has let the user into one, a line that is not a command
  // stays where it is, for him to send once he is in.
  if (WaitsForRoom() && quilm::Left(typed, 1) != "/" && !Trim(typed).empty()) {
    ST.setCaption(kLineWaitsForRoom);
    return;
  }
  // A macro's name is 8-bit text: a character the code page does not have names no macro, and the
  // "?" it would become could name another one. The line stays for the user to mend.
  if (LCase(quilm::Left(typed, 6)) == "/macro") {
    const std::vector<char32_t> outside = IPt.CharsOutsideCodePage();
    if (!outside.empty()) {
      MsgBox("No macro was run: a macro's name cannot hold " + CodePointNames(outside) +
                 ", which the 8-bit code page of Macros.dat does not have.",
             vbExclamation);
      return;
    }
  }
  // The local commands look at the line and let it go on to the processor all the same.
  const SayLocal local = SayLocalCommands(typed, kRumorViewWord, kSigIconsWord);
  if (local.noReconnect) s.ReconnLeft = 0;  // the coming disconnect must not reconnect
  if (local.toggleWireText) s.Utf8Off = !s.Utf8Off;
  if (local.toggleRumors) RumorView = !RumorView;
  if (local.toggleSignatures) {
    SigIcons = !SigIcons;
    EntryMark look;
    look.icon = SigIcons ? IconChoice::At(StatusIcon(kAvatarSigPlain)) : IconChoice::Def();
    for (int i = 1; i < Users.ListCount(); ++i) SetEntryLook(i, look);
  }
  if (local.avatarName) {
    const std::string& name = *local.avatarName;
    const int idx = QMAGetIndexByName(name, Len(name));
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
  const bool plain = HoldsSoundTag(line, TheSettings().SoundTag);
  if (index == 1) line = "/ask " + line;
  if (plain) line = "\x01" + line;
  ProcInput(line);
  if (!FSV.Checked()) IPt.SetFocus();
}

void Quilm::SCR_Click() {
  ReadFmt();
  const Settings& set = TheSettings();
  const std::string font = Fmt.FntIndex > 0 ? Fmt.FntText : set.DefFontName;
  const double size = Fmt.FSzIndex > 0 ? Val(Fmt.FSzText) : set.DefFontSize;
  // In full-screen view its input line is cleared and styled the same way.
  if (FSV.Checked()) {
    if (QMFullWindow* full = QMFull().IfLoaded()) {
      full->IPt.setText("");
      if (!font.empty()) full->IPt.setFontName(font);
      if (size > 0) full->IPt.setFontSize(size);
      full->IPt.setFontBold(Fmt.Bold);
      full->IPt.setFontItalic(Fmt.Italic);
      full->IPt.setFontUnderline(Fmt.Underline);
    }
  }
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
    for (const std::string& name : EmotionNames(contents)) CEmo.AddItem(name);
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
      sources.customText = [](std::string_view word, bool atUser) {
        std::string contents;
        if (!ReadTextFile(TheSession().AppDir + "Emotions.dat", contents)) return std::string();
        return EmotionText(contents, word, atUser);
      };
      sources.tags = CurrentTagValues(sources.users);
      straightToSend = EmotionLookup(line, sources) == EmotionMatch::BuiltIn;
    }
    if (!straightToSend) {
      const SlashResult slash = SlashCommands(line, SlashNow());
      ApplySlash(slash.actions);
      if (slash.end == LineEnd::Ends) continue;
      if (slash.end == LineEnd::EndsCall) return;
    }
    SendLine(line, tagBlock);
  }
}

void Quilm::ProcInput(const std::string& line) {
  if (procInput) procInput(line);
}

void Quilm::SendLine(const LineState& line, const std::string& tagBlock) {
  ReadFmt();
  bool shortened = false;
  const std::string body = PrepareBody(line, Fmt, CurrentTagValues(Entries()), &shortened);
  if (CS.State() == TcpSocket::sckClosed) return;
  const bool roomLine = line.service == SvcTalk || line.service == SvcEmote || line.service == SvcEmotion;
  if (roomLine && WaitsForRoom()) {
    ShowLine(std::string("\x1B[1m") + kLineNotSent);
    return;
  }
  WaitAck();
  SendPkt(WithTagBlock(body, line.service, tagBlock), Chr(line.service));
  // The cut is the service's limit; the user learns of it, and the next whole line takes the
  // word away again.
  if (shortened)
    ST.setCaption(kLineShortened);
  else if (ST.Caption() == kLineShortened)
    ST.setCaption("");
  if (WritesBack(line, !AWY[0].Checked())) CMD.setText("BCK");
}

void Quilm::ShowLine(const std::string& line) {
  AddChat(line + kCrLf);
}

SlashContext Quilm::SlashNow() {
  const Session& s = TheSession();
  const Settings& set = TheSettings();
  SlashContext c;
  c.ownId = s.OwnID;
  c.roomName = s.RoomName;
  c.ignoreList = set.IgnoreList;
  c.followedUser = s.FollowedUser;
  c.awayMsg = set.AwayMsg;
  c.soundTag = set.SoundTag;
  c.verLine = s.VerLine;
  c.voiceLock = LBL[0].Tag();
  for (int i = 0; i < Macros.ListCount(); ++i) c.macros.push_back(Macros.List(i));
  ReadFmt();
  c.bar = Fmt;
  c.thoughtCount = s.ThoughtCount;
  c.readThoughts = []() -> std::optional<std::string> {
    std::string bytes;
    if (!ReadTextFile("Thoughts.dat", bytes)) return std::nullopt;
    return bytes;
  };
  c.remoteHost = CS.RemoteHost();
  c.remoteIp = CS.RemoteHostIP();
  c.remotePort = CS.RemotePort();
  return c;
}

void Quilm::ApplySlash(const std::vector<SlashAction>& actions) {
  Settings& set = TheSettings();
  for (const SlashAction& a : actions) {
    switch (a.kind) {
      case SlashAction::Show:
        ShowLine(a.a);
        break;
      case SlashAction::MainCommand:
        CMD.setText(a.a);
        break;
      case SlashAction::AccountCheck:
        GetAcct()->ST.setCaption("***");
        break;
      case SlashAction::OpenWindow:
        ShowWindowNamed(a.a, a.a == "Rooms" ? vbModal : vbModeless);
        break;
      case SlashAction::SendRumor:
        SendPkt(a.a, Chr(SvcGraffiti));
        break;
      case SlashAction::Ignore:
        ApplyIgnore(a.a, IgnoreU(a.a, a.number != 0 ? NameListOp::Add : NameListOp::Remove));
        break;
      case SlashAction::Highlight:
        ApplyMark(a.a, HiLite(a.a, a.number != 0 ? NameListOp::Add : NameListOp::Remove).mark);
        break;
      case SlashAction::IgnoreList: {
        const std::string before = std::exchange(set.IgnoreList, a.a);
        // Whoever the new list leaves out starts afresh, as with a single removal.
        const std::string listed = UCase(before);
        Forgive(run_, counts_, [&listed](std::string_view user) {
          return InStr(listed, "*" + UCase(user) + "*") > 0 && !IsIgnored(user);
        });
        if (a.a.empty()) RemarkIgnored();
        break;
      }
      case SlashAction::RunMacro:
        Macros.setListIndex(a.number);
        break;
      case SlashAction::Away:
        set.OptB &= ~optB::kPmsOff;
        if (a.number != 0) {
          set.OptB |= optB::kPmsOff;
          if (!a.a.empty()) set.AwayMsg = a.a;
        }
        break;
      case SlashAction::Follow:
        FollowCommand(a.a);
        break;
      case SlashAction::StopFollow:
        StopFollowCommand();
        break;
      case SlashAction::ControlPM:
        SendCtlPM(a.a, a.b);
        break;
      case SlashAction::SoundTag:
        set.SoundTag = a.a;
        break;
      case SlashAction::VoiceLock:
        LBL[0].setTag(a.a);
        break;
      case SlashAction::Voice:
        UnloadWindowNamed("VCWnd");
        Voice.setVisible(a.number != 0);
        Form_Resize();
        if (a.number != 0) {
          vcT.setTop(0);
          WriteLabel("VCWnd.c", ".");
        }
        break;
      case SlashAction::Link:
        SendLink(a.a);
        break;
    }
  }
}

void Quilm::FollowCommand(const std::string& name) {
  Session& s = TheSession();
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

void Quilm::StopFollowCommand() {
  Session& s = TheSession();
  EntryMark unfollowed;
  unfollowed.underline = false;
  unfollowed.icon = IconChoice::Def();
  for (int i = 0; i < Users.ListCount(); ++i)
    if (EqualsCI(Users.List(i), s.FollowedUser)) SetEntryLook(i, unfollowed);
  s.FollowedUser.clear();
}

}  // namespace quilm
