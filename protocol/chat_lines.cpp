#include "protocol/chat_lines.h"

#include <utility>

#include "core/clock.h"
#include "core/file_names.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/status_icons.h"
#include "core/strings.h"
#include "markup/styles.h"
#include "markup/tags.h"
#include "markup/text_utils.h"
#include "protocol/dispatch.h"
#include "protocol/filters.h"
#include "protocol/wire.h"

namespace quilm {
namespace {

int NameStyle(std::string_view speaker) {
  return IsHighlighted(speaker) ? 9 : 1;
}

std::string DropLeadingCr(std::string text) {
  if (!text.empty() && text[0] == '\r') text.erase(0, 1);
  return text;
}

// A multi-line line while "ignore multi-line chat" is on shows nothing.
void HideMultiLine(PacketValues& v) {
  if (Has(TheSettings().OptA, optA::kIgnoreMultiLine) && InStr(v.displayLine, "\r") > 0) {
    v.speaker.clear();
    v.text.clear();
    v.displayLine.clear();
    v.linkMessage.clear();
  }
}

PacketValues Notice(const ParsedPacket& packet) {
  PacketValues v;
  v.service = packet.service;
  v.text = packet.Body();
  v.linkMessage = "MS" + v.text;
  return v;
}

// Emotions (style 4, "EM") and emotes (style 3, "ET") share their display.
PacketValues ActionLine(const ParsedPacket& packet, RunState& run, bool emotion) {
  PacketValues v;
  v.service = packet.service;
  v.speaker = packet.F(2);
  v.text = packet.F(3);
  v.tagBlock = packet.F(4);
  if (Has(TheSettings().OptA, optA::kOverrideColors)) v.text = StripCodes(v.text);
  PlainLineBreaks(v.text);
  const std::string& own = TheSession().OwnID;
  if (emotion && !own.empty()) v.text = ReplaceText(v.text, StyleCode(1) + own, "you");
  v.repeatText = v.text;
  const std::string name = StyleCode(NameStyle(v.speaker)) + LineName(v.speaker);
  const std::string style = StyleCode(emotion ? 4 : 3);
  v.text = UnderSpeaker(DropLeadingCr(v.text), kCrLf + name + style + " ");
  v.displayLine = name + " " + style + v.text;
  v.linkMessage = (emotion ? "EM" : "ET") + v.speaker + "\x01" + v.text;
  run.Update(v.speaker);
  HideMultiLine(v);
  return v;
}

// The flood rule, on the run as it stands after the line was shown.
bool FloodFires(const RunState& run) {
  const Settings& s = TheSettings();
  if (run.speakerRun + 1 < s.FloodLines || s.FloodLines <= 1 || !Has(s.OptB, optB::kAutoIgnore)) return false;
  if (EqualsCI(run.lastSpeaker, TheSession().OwnID)) return false;
  return s.FloodSecs == 0 || Interval(run.runStart, Timer()) < s.FloodSecs;
}

// The user (decoded) is shown as he is.
std::string AutoIgnoredLine(std::string_view user) {
  return StyleCode(1) + LiteralText(user) + StyleCode(0) + " has been Auto-ignored." + kCrLf;
}

// A name that reads the same decoded, marked and made literal.
bool PlainName(std::string_view name) {
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F || c == '<' || c == ':' || c == ';' || c == '.') return false;
  }
  return true;
}

}  // namespace

std::string LineName(std::string_view name) {
  if (PlainName(name)) return std::string(name);
  return ToUTF8(LiteralText(FromUTF8(name)));
}

bool MayBreak(std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r' || c == '\n' || c >= 0xC0) return true;
  }
  return false;
}

std::string UnderSpeaker(std::string_view text, std::string_view head) {
  if (!MayBreak(text)) return std::string(text);
  std::string plain(text);
  PlainLineBreaks(plain);
  if (plain.find('\r') == std::string::npos) return plain;
  std::string lines;
  lines.reserve(plain.size() + 2 * head.size());
  for (const char c : plain) {
    if (c == '\r')
      lines.append(head);
    else
      lines += c;
  }
  return lines;
}

std::string AutoIgnoredWindowLine(std::string_view user) {
  const std::string name = StyleCode(1) + LiteralText(user) + StyleCode(0);
  return name + " has been Auto-ignored: nothing more from " + name +
         " shows here. To undo it, type /ignore remove " + std::string(user) + " in the main window." + kCrLf;
}

void RunState::Update(std::string_view speaker) {
  if (speaker != lastSpeaker)
    StartNew(speaker);
  else
    ++speakerRun;
}

void RunState::StartNew(std::string_view speaker) {
  lastSpeaker = speaker;
  speakerRun = 0;
  runStart = Timer();
}

void RunState::EndFor(std::string_view speaker) {
  if (!lastSpeaker.empty() && speaker == lastSpeaker) StartNew("");
}

bool SaidLine(int service) {
  return service == SvcTalk || service == SvcEmotion || service == SvcEmote || service == SvcGraffiti;
}

void Forgive(RunState& run, LineCounts& counts, const std::function<bool(std::string_view)>& takenOff) {
  if (!run.lastSpeaker.empty() && takenOff(FromUTF8(run.lastSpeaker))) run.StartNew("");
  counts.Restart(takenOff);
}

void Forgive(RunState& run, LineCounts& counts, std::string_view name) {
  if (name.empty()) return;
  Forgive(run, counts, [name](std::string_view user) { return EqualsCI(user, name); });
}

PacketValues ServerNotice(const ParsedPacket& packet) {
  return Notice(packet);
}

PacketValues CodeFreeNotice(const ParsedPacket& packet) {
  PacketValues v;
  v.service = packet.service;
  v.text = StripCodes(packet.F(1));
  return v;
}

PacketValues BodyNotice(const ParsedPacket& packet) {
  PacketValues v;
  v.service = packet.service;
  v.text = packet.Body().substr(0, packet.Body().find('\0'));
  return v;
}

PacketValues GameLine(const ParsedPacket& packet) {
  PacketValues v;
  v.service = packet.service;
  if (!Has(TheSettings().OptB, optB::kIgnoreGames)) {
    v.speaker = packet.F(1);
    const std::string said = packet.F(2).substr(0, packet.F(2).find('\0'));
    v.displayLine = UnderSpeaker(
        said, Joined({kCrLf, StyleCode(NameStyle(v.speaker)), LineName(v.speaker), StyleCode(0), ": "}));
    v.repeatText = said;
  }
  return v;
}

PacketValues ErrorNotice(const ParsedPacket& packet, std::string_view errorText) {
  PacketValues v;
  v.service = packet.service;
  v.text = ErrorLine(errorText);
  v.linkMessage = ErrorLinkMessage(errorText);
  return v;
}

PacketValues RawNotice(const ParsedPacket& packet) {
  PacketValues v;
  v.service = packet.service;
  v.text = RawPacketText(packet);
  return v;
}

std::optional<PacketValues> TalkLine(const ParsedPacket& packet, RunState& run) {
  if (packet.FieldView(2).empty()) return Notice(packet);
  // The text is read where it stands: only the values made from it are copies.
  const std::string_view text = packet.FieldView(3);
  if (TrimView(text).empty()) return std::nullopt;
  PacketValues v = TalkDisplay(packet.service, packet.FieldView(2), text, run);
  v.tagBlock = packet.FieldView(4);
  return v;
}

PacketValues TalkDisplay(int service, std::string_view speaker, std::string_view text, RunState& run) {
  PacketValues v;
  v.service = service;
  v.speaker = speaker;
  // Each piece is made once, in a string of its own size: a flood brings thousands of lines.
  const std::string prefix =
      (speaker == TheSession().OwnID)
          ? std::string("You say, ")
          : Joined({StyleCode(NameStyle(speaker)), LineName(speaker), StyleCode(0), " says, "});
  const std::string_view said = text.substr(!text.empty() && text[0] == '\r' ? 1 : 0);
  v.text = Has(TheSettings().OptA, optA::kOverrideColors) ? StripCodes(said) : std::string(said);
  if (MayBreak(v.text)) v.text = UnderSpeaker(v.text, Joined({"\"", kCrLf, prefix, "\"", StyleCode(2)}));
  v.displayLine = Joined({prefix, "\"", StyleCode(2), v.text, StyleCode(0), "\""});
  v.repeatText = v.text;
  v.linkMessage = Joined({"SY", v.speaker, "\x01", v.text});
  run.Update(v.speaker);
  HideMultiLine(v);
  return v;
}

PacketValues EmotionLine(const ParsedPacket& packet, RunState& run) {
  return ActionLine(packet, run, true);
}

PacketValues EmoteLine(const ParsedPacket& packet, RunState& run) {
  if (packet.F(2).empty()) return Notice(packet);
  return ActionLine(packet, run, false);
}

AvatarUpdate ReadTagBlock(std::string_view speaker, std::string_view block, bool sigIcons) {
  AvatarUpdate out;
  out.speaker = speaker;
  std::string rest(block);
  const int mark = InStr(block, "\x1B[<");
  if (mark > 0) {
    const int close = InStr(mark + 1, std::string(block) + ">m", ">m");
    std::string name = Mid(block, mark + 3, close - mark - 3);
    if (InStr(name, ".") == 0) name += ".bmp";
    // A name from another user is only ever a file directly inside the avatar folder; any
    // other name is treated like a picture that does not load.
    if (IsBareFileName(name)) out.customFile = name;
    rest = Mid(block, close + 2);
  }
  if (sigIcons) {
    if (InStr(rest, "\x1B[^m") > 0 || InStr(rest, "\x1B[$m") > 0 || InStr(rest, "\x1B[!m") > 0)
      out.sigIcon = StatusIcon(kAvatarSigOther);
    else if (InStr(rest, "\x1B[@") > 0)
      out.sigIcon = StatusIcon(kAvatarSigAt);
    else if (InStr(rest, "\x1B[~") > 0)
      out.sigIcon = StatusIcon(kAvatarSigTilde);
  }
  const int m = InStr(3, rest, "m");
  if (Left(rest, 3) == "\x1B[#" && m > 4) out.standardCode = Mid(rest, 4, m - 4);
  return out;
}

FinishResult FinishPacket(PacketValues v, RunState& run, LineCounts& counts, const FinishContext& context) {
  FinishResult r;
  const Settings& s = TheSettings();
  const std::string& own = TheSession().OwnID;

  FromUTF8In(v.speaker);
  // The text is converted when something reads it: a line somebody said shows its display line,
  // and only the filters that are on look at the text.
  bool converted = false;
  const auto text = [&]() -> const std::string& {
    if (!converted) {
      FromUTF8In(v.text);
      v.text = TagsToCodes(v.text, 1);
      converted = true;
    }
    return v.text;
  };
  // A notice shows its text, so its own display line is never converted.
  if (v.speaker.empty()) {
    v.displayLine = text();
  } else {
    FromUTF8In(v.displayLine);
    v.displayLine = TagsToCodes(v.displayLine, 1);
  }
  FromUTF8In(v.linkMessage);

  if (Has(s.OptC, optC::kIgnoreGuests) && LCase(Right(v.speaker, 6)) == ".guest") {
    r.dropped = true;
    return r;
  }
  if (Has(s.OptC, optC::kIgnoreUrlBots) && UrlBotLine(text())) {
    if (!v.speaker.empty()) r.ignores.push_back(IgnoreU(v.speaker, NameListOp::Add));
    r.dropped = true;
    return r;
  }

  const bool other = !v.speaker.empty() && v.speaker != own;
  int repeatCount = 0;
  if (other) {
    if (IsIgnored(v.speaker)) {
      // An ignored user's line ends the run as it would have continued it.
      if (SaidLine(v.service)) run.StartNew("");
      r.dropped = true;
      return r;
    }
    repeatCount = counts.UserLinC(v.speaker, StripCodes(v.repeatText), 1);
  }
  const bool talkOrEmote = v.service == SvcTalk || v.service == SvcEmote;
  if (talkOrEmote && !v.speaker.empty()) r.ensureInList = v.speaker;
  if (other && (talkOrEmote || v.service == SvcPM)) {
    if (context.catchRecentTalkers) r.recentTalker = v.speaker;
    if (InFilter([&] { return LCase(StripCodes(text())); }, context.patternFile)) {
      r.ignores.push_back(IgnoreU(v.speaker, NameListOp::Add));
      r.shown += AutoIgnoredLine(v.speaker);
      r.autoIgnored = v.speaker;
      r.dropped = true;
      return r;
    }
    r.avatar = ReadTagBlock(v.speaker, v.tagBlock, context.sigIcons);
  }

  r.link = std::move(v.linkMessage);
  if (v.displayLine.empty()) return r;
  r.sound = v.soundSlot;
  r.shown.reserve(r.shown.size() + v.displayLine.size() + sizeof kCrLf - 1);
  r.shown.append(v.displayLine).append(kCrLf);
  // Only a line with a speaker counts towards the rules, and only what he says towards the
  // flood rule (the run is this speaker's, updated by the line's handler): a notice never
  // ignores anybody for lines said before it.
  // A buddy is never silenced by counting: five lines to a quiet room, or the same greeting
  // twice a day, are what friends say.
  if (v.speaker.empty() || IsBuddy(v.speaker)) return r;
  const bool floods = SaidLine(v.service) && FloodFires(run);
  const bool repeats = repeatCount >= s.RepeatLines && Has(s.OptB, optB::kAutoIgnore);
  if (floods || repeats) {
    r.shown += AutoIgnoredLine(v.speaker);
    r.ignores.push_back(IgnoreU(v.speaker, NameListOp::Add));
    r.autoIgnored = v.speaker;
  }
  return r;
}

}  // namespace quilm
