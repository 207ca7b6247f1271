#include "protocol/private_messages.h"

#include "core/file_names.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "core/visible_text.h"
#include "markup/styles.h"
#include "markup/tags.h"
#include "protocol/filters.h"
#include "protocol/room.h"
#include "protocol/wire.h"

namespace quilm {
namespace {

constexpr int kSoundPM = 5;
constexpr int kSoundOffer = 7;

bool Starts(std::string_view text, std::string_view code) {
  return text.substr(0, code.size()) == code;
}

// The sender as a question's box shows him: decoded, what would show as nothing marked.
std::string BoxName(std::string_view sender) {
  return VisibleText(FromUTF8(sender));
}

// An automatic reply goes only to a name that is one chat ID, without a blank; the main
// window's door for received names refuses one with a control byte.
void Reply(PMPlan& plan, std::string_view sender, std::string_view text) {
  if (sender.find(' ') != std::string_view::npos) return;
  plan.replyTo = std::string(sender);
  plan.replyText = "\x02" + std::string(text);
}

bool Invited(const PMContext& context, std::string_view sender) {
  for (const std::string& name : context.surfInvited)
    if (EqualsCI(name, sender)) return true;
  return false;
}

// The browse-together codes; true when the code was handled.
bool SurfCode(const std::string& code, const std::string& sender, const PMContext& context, PMPlan& plan) {
  if (Starts(code, "$SURF")) {
    plan.soundNow = kSoundOffer;
    plan.linkNow = "SS" + code;
    plan.question =
        PMQuestion{PMQuestion::Surf, sender,
                   "Request from " + BoxName(sender) + " to surf the Web with you, Accept?", "", ""};
    return true;
  }
  // An acceptance counts only from a user this client invited.
  if (Starts(code, "$SGO")) {
    if (!context.surfWindowVisible || !Invited(context, sender)) return false;
    plan.surfCommand = "+" + sender;
    return true;
  }
  // So does a refusal, once: it answers the invitation.
  if (Starts(code, "$SNO")) {
    if (!Invited(context, sender)) return false;
    plan.question = PMQuestion{PMQuestion::SurfDenied, sender, "Web surf was denied", "", ""};
    plan.forgetInvited = sender;
    return true;
  }
  if (Starts(code, "$SURL.")) {
    if (!context.surfWindowVisible) return false;
    plan.surfCommand = "~" + sender + "," + Mid(code, 6);
    return true;
  }
  if (Starts(code, "$SURX")) {
    if (!context.surfWindowVisible) return false;
    plan.surfCommand = "-" + sender;
    return true;
  }
  return false;
}

// The file-transfer codes; true when the code was handled. "Ignore File transfers" keeps other
// people's offers out; the answers to this user's own offers always count.
bool FileCode(const std::string& code, const std::string& sender, bool takeOffers, PMPlan& plan) {
  if (Starts(code, "$FILE.")) {
    if (!takeOffers) return false;
    plan.soundNow = kSoundOffer;
    const std::string rest = Mid(code, 7);
    const int sep = InStr(rest, "\x02");
    PMQuestion q{PMQuestion::File, sender, "", rest, ""};
    if (sep > 0) {
      q.fileName = Left(rest, sep - 1);
      q.fileSize = Trim(Mid(rest, sep + 1));
    }
    // The name shown is the one the file will be saved under.
    q.text = "Request from " + BoxName(sender) + " to send you a file.  Be sure " + BoxName(sender) +
             " is someone you trust!\r" + "File: " + ShownFileName(SavedFileName(q.fileName)) +
             "\rSize: " + q.fileSize + "b\rAccept it?";
    plan.question = std::move(q);
    return true;
  }
  if (Starts(code, "$FNO")) {
    plan.question = PMQuestion{PMQuestion::FileDenied, sender, "File transfer was denied", "", ""};
    plan.unloadTransfer = true;
    return true;
  }
  if (Starts(code, "$FGO")) {
    plan.transferCommand = "RS" + DecodeAddress(Mid(code, 5));
    return true;
  }
  return false;
}

}  // namespace

std::string SimpCode(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) + 10 + 2 * (i + 1));
  return out;
}

std::string SimpDeCode(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) - 10 - 2 * (i + 1));
  return out;
}

std::string EncodeAddress(std::string_view dotted) {
  return SimpCode(Replace(dotted, ".", "X"));
}

std::string DecodeAddress(std::string_view encoded) {
  return Replace(SimpDeCode(encoded), "X", ".");
}

std::string ShownFileName(std::string_view name) {
  // About what the question's width shows of a name without blanks.
  constexpr std::size_t kMost = 60, kHead = 24;
  std::string shown;
  if (name.size() <= kMost) {
    shown = name;
  } else {
    shown.append(name.substr(0, kHead));
    shown.append("...");
    shown.append(name.substr(name.size() - (kMost - kHead - 3)));
  }
  return VisibleText(shown);
}

std::string WireTarget(std::string_view target) {
  return Replace(target, " ", "+");
}

std::string CtlPMBody(std::string_view ownID, std::string_view target, std::string_view code) {
  return std::string(1, RawMark) + std::string(ownID) + "\x01" + StripCodes(target) + "\x01" +
         std::string(WireSep) + std::string(code);
}

std::string TypingBody(std::string_view ownID, std::string_view target, bool typing) {
  return std::string(1, RawMark) + std::string(ownID) + "\x01" + WireTarget(target) + "\x01" +
         std::string(WireSep) + " " + std::string(WireSep) + (typing ? "T1" : "T0");
}

std::string PMBody(std::string_view ownID, std::string_view target, std::string_view text) {
  return std::string(ownID) + "\x01" + WireTarget(target) + "\x01" + std::string(text);
}

std::string PMWindowLine(std::string_view sender, std::string_view text) {
  const int n = IsHighlighted(sender) ? 9 : 1;
  // Put together in received form and decoded once, as the finishing step does with a line.
  const std::string opening = Joined({StyleCode(n), LineName(sender), StyleCode(0), ", \"", StyleCode(5)});
  return FromUTF8(Joined(
      {opening, UnderSpeaker(TagsToCodes(text, 1), Joined({"\"", kCrLf, opening})), StyleCode(0), "\"\r\n"}));
}

PMPlan PrivateMessage(const ParsedPacket& packet, const PMContext& context) {
  PMPlan plan;
  const Settings& set = TheSettings();
  const std::string& sender = packet.F(1);
  const std::string& code = packet.F(4);
  // The text is read where it stands in the packet; only the values made from it are copies.
  std::string_view text = packet.FieldView(3);
  plan.values.service = packet.service;
  plan.values.speaker = sender;

  if (IsIgnored(sender)) {
    plan.finish = true;  // the finishing step drops it
    return plan;
  }
  if (sender.empty()) return plan;
  if (Has(set.OptC, optC::kIgnoreUrlBots) && UrlBotLine(text)) {
    plan.ignores.push_back(IgnoreU(sender, NameListOp::Add));
    return plan;
  }

  bool handled = false;
  if (!code.empty() && !Has(set.OptB, optB::kIgnoreWebSurf)) handled = SurfCode(code, sender, context, plan);
  if (!code.empty())
    handled = FileCode(code, sender, !Has(set.OptB, optB::kIgnoreFileTransfers), plan) || handled;

  if (Has(set.OptD, optD::kOnlyBuddiesPm) && !IsBuddy(sender)) return plan;
  const std::string& flag = packet.F(5);
  if (Left(flag, 1) == "T") plan.typing = flag == "T1";
  if (handled || text.empty()) return plan;

  const std::string asker = LCase(sender);
  if ((asker == LCase(set.VersionAskerID) || (!set.PrivID.empty() && asker == set.PrivID)) &&
      text == "VERSION") {
    Reply(plan, sender, TheSession().VerLine);
    return plan;
  }
  const char first = text[0];
  const bool marked = first == '\x02';
  if (marked) text.remove_prefix(1);

  PacketValues& v = plan.values;
  // A failure report reaches this handler with any first status byte: the second one tells.
  if ((packet.status & 0xFF) == 0x01) {
    // Still the sender's text: the filters of the finishing step look at it.
    v.text = text;
    v.linkMessage = Joined({"MS", text});
    v.displayLine = text;
    plan.finish = true;
    return plan;
  }
  v.text = text;
  const std::string opening = Joined({StyleCode(IsHighlighted(sender) ? 9 : 1), LineName(sender),
                                      StyleCode(0), " tells you, \"", StyleCode(5)});
  // Still in the sender's bytes: the breaks that decoding will make count too.
  v.displayLine = Joined({opening, UnderSpeaker(text, Joined({"\"", kCrLf, opening})), StyleCode(0), "\""});
  v.linkMessage = Joined({"PM", sender, "\x01", text});

  if (!context.available || Has(set.OptB, optB::kPmsOff)) {
    v.displayLine.clear();
    if (!EqualsCI(sender, TheSession().OwnID) && first != '\x01' && first != '\x02' && !set.AwayMsg.empty())
      Reply(plan, sender, set.AwayMsg);
    plan.finish = true;
    return plan;
  }
  if (TrimView(packet.FieldView(3)).empty()) return plan;
  v.soundSlot = kSoundPM;
  v.repeatText = text;
  plan.finish = true;
  if (!Has(set.OptB, optB::kTwoWayPm)) return plan;
  plan.toWindow = true;
  plan.windowLine = Has(set.OptA, optA::kOverrideColors) ? PMWindowLine(sender, StripCodes(text))
                                                         : PMWindowLine(sender, text);
  plan.windowLink = v.linkMessage;
  return plan;
}

int PartnerSlot(const std::vector<PMSlotView>& slots, std::string_view sender) {
  if (sender.empty()) return -1;
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].inUse && EqualsCI(slots[i].partner, sender)) return static_cast<int>(i);
  for (size_t i = 0; i < slots.size(); ++i)
    if (EqualsCI(slots[i].partner, sender)) return static_cast<int>(i);
  return -1;
}

int IncomingSlot(const std::vector<PMSlotView>& slots, std::string_view sender) {
  const int own = PartnerSlot(slots, sender);
  if (own >= 0) return own;
  for (size_t i = 0; i < slots.size(); ++i) {
    const PMSlotView& s = slots[i];
    // Only a message marks a slot, so a window the user opened and is writing in still reads
    // as free: taking it would send his reply or draft to the newcomer.
    const bool usersOwn = s.draft || (s.shown && !s.partner.empty());
    if (!s.inUse && !usersOwn) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace quilm
