/*
 * Turns parsed packets of four notice kinds into display values: mail counts, event questions and
 * statements, buddy status changes, and whiteboard packets that may carry rumour lines. Each
 * handler reads numbered fields of a ParsedPacket and fills PacketValues. The buddy and whiteboard
 * handlers wrap those values in plans that also carry status changes, link messages or a stroke to
 * draw. TheSettings decides colour stripping, smiley marks and whether buddy movement is shown.
 */
#include "protocol/notices.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "markup/styles.h"
#include "markup/tags.h"
#include "protocol/filters.h"
#include "protocol/wire.h"

namespace quilm {
namespace {

// Sound slot set only when the mail count is above zero.
constexpr int kSoundMail = 8;

// The buddy categories in the order their lines are shown.
struct Category {
  int digit;         // the bit of the packet's status digit
  const char* link;  // link message code
  const char* online;
  const char* offline;
  int soundOn, soundOff;
};
// This order sets the order of the text lines; the link messages use chat, games, pager instead.
constexpr std::array<Category, 3> kCategories{{
    {4, "BP", " now on pager.", "is no longer in pager.", 12, 13},
    {2, "BC", " now in chat.", "logged off of chat.", 10, 11},
    {1, "BG", " now in games.", "logged out of games.", 14, 15},
}};

}  // namespace

std::string NibSwap(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    // Example: 0x4A becomes 0xA4, and swapping again gives 0x4A.
    ch = static_cast<char>(((c & 0x0F) << 4) | (c >> 4));
  }
  return out;
}

PacketValues MailNotice(const ParsedPacket& packet) {
  PacketValues v;
  v.service = packet.service;
  const std::string& count = packet.F(1);
  const double n = Val(count);
  // The singular needs 0 < n <= 1: "1" gives "message", while "0" and "3" give "messages".
  const std::string ending = (n > 0 && n <= 1) ? "" : "s";
  v.text = "\x1B[1m\x1B[2mYou have " + count + " new Yahoo! mail message" + ending + "!";
  if (n > 0) {
    v.text += "  \x1B[x1mCheck it: \x1B[lm" + TheSettings().MailURL + "\x1B[xlm";
    v.soundSlot = kSoundMail;
  }
  v.linkMessage = "ML" + count;
  return v;
}

PacketValues EventQA(const ParsedPacket& packet) {
  PacketValues v;
  v.service = packet.service;
  const bool question = packet.F(1) == "1";
  const std::string& user = packet.F(2);
  std::string text = packet.F(3);
  if (Has(TheSettings().OptA, optA::kOverrideColors)) text = StripCodes(text);
  if (Left(text, 2) == "\r\n")
    text.erase(0, 2);
  else if (Left(text, 1) == "\r")  // the reader has already made CR LF a lone CR
    text.erase(0, 1);
  // Style 9 for a highlighted asker, 13 for any other asker, 11 for a guest's statement.
  const int nameStyle = question ? (IsHighlighted(user) ? 9 : 13) : 11;
  std::string head =
      StyleCode(nameStyle) + LineName(user) + StyleCode(0) + (question ? " asked, " : " says, ");
  if (user == TheSession().OwnID) head = "You asked, ";
  const bool smileys = Has(TheSettings().OptB, optB::kSmileyPictures);
  const std::string mark = question ? (smileys ? ":Y " : "(Question) > ") : (smileys ? ":* " : "(Star) > ");
  const std::string opening = mark + head + "\"" + StyleCode(question ? 14 : 12);
  // The second argument closes the quote and repeats the same opening after a line break.
  v.text = opening + UnderSpeaker(text, StyleCode(0) + "\"" + kCrLf + opening) + StyleCode(0) + "\"";
  return v;
}

BuddyPlan BuddyStatus(const ParsedPacket& packet, const KnownBuddyStatus& known) {
  BuddyPlan plan;
  plan.values.service = packet.service;
  const bool online = Val(packet.F(1)) != 0;
  // The fields after F1, all of them: a packet may list more buddies than F2 to F8 hold. They
  // are read where they stand in the body.
  const std::string_view body = packet.Body();
  std::array<std::string, 3> lists, linkLists;
  std::array<int, 3> counts{}, linkCounts{};
  std::string_view name;
  // The styles of one list, made once for all its names.
  const std::string nameStyle = StyleCode(1), highlighted = StyleCode(9), buddyStyle = StyleCode(8);
  // The loop starts after the first separator, so F1, the on-line flag, is never taken for a name
  // or digit.
  for (size_t from = body.find(WireSep); from != std::string_view::npos;) {
    from += WireSep.size();
    const size_t end = body.find(WireSep, from);
    const std::string_view field = body.substr(from, end == std::string_view::npos ? end : end - from);
    from = end;
    // Any field whose length is not one is a name, and it stays current until the next one. Two
    // digits in a row both apply to it.
    if (field.size() != 1) {
      name = field;
      continue;
    }
    const int digit = CInt(Val(field));
    std::string decoded = FromUTF8(name);
    const std::string& style = IsHighlighted(name) ? highlighted : nameStyle;
    // Known status is looked up only for on-line packets that have a lookup. Off-line packets
    // report every bit as news.
    const int already = online && known ? known(decoded).value_or(0) : 0;
    for (size_t c = 0; c < kCategories.size(); ++c) {
      if ((digit & kCategories[c].digit) == 0) continue;
      linkLists[c].append(decoded).append("\x01");
      ++linkCounts[c];
      // A bit already known still puts the buddy in the link list, but not in the shown line or
      // its count.
      if ((already & kCategories[c].digit) != 0) continue;  // no news
      lists[c].append(style).append(LineName(name)).append(buddyStyle).append(", ");
      ++counts[c];
    }
    // The sign carries the direction: digit 2 going offline is stored as -2.
    plan.changes.emplace_back(std::move(decoded), online ? digit : -digit);
  }
  // Status changes are still returned when movement is ignored, but without links, text or sound.
  if (Has(TheSettings().OptA, optA::kIgnoreBuddyMovement)) return plan;

  for (const size_t c : {size_t{1}, size_t{2}, size_t{0}}) {  // chat, games, pager
    if (linkCounts[c] == 0) continue;
    // Drops the trailing \x01. A count above zero guarantees at least one byte.
    const std::string_view names(linkLists[c].data(), linkLists[c].size() - 1);
    plan.links.push_back(Joined({kCategories[c].link, online ? "+" : "-", names}));
  }
  std::string text;
  for (size_t c = 0; c < kCategories.size(); ++c) {
    if (counts[c] == 0) continue;
    const bool many = counts[c] >= 2;
    const std::string base = many ? "are" : "is";
    const std::string verb = online ? base + kCategories[c].online : std::string(kCategories[c].offline);
    if (!text.empty()) text += "\r\n";
    text.append(buddyStyle)
        .append("Your buddy")
        .append(many ? "s" : "")
        .append(", ")
        .append(lists[c])
        .append(verb);
    // Each shown category overwrites the sound, so the last line's sound is the one played.
    plan.values.soundSlot = online ? kCategories[c].soundOn : kCategories[c].soundOff;
  }
  const bool named = std::any_of(linkCounts.begin(), linkCounts.end(), [](int n) { return n > 0; });
  // Names that were all already known leave the text empty. Only a packet naming nobody says that
  // none is on line.
  if (text.empty() && !named) text = buddyStyle + "None of your buddies are online.";
  plan.values.text = std::move(text);
  return plan;
}

GraffitiPlan Graffiti(const ParsedPacket& packet, bool rumorView, bool ignoreOthersDrawings, RunState& run) {
  GraffitiPlan plan;
  const std::string& user = packet.F(2);
  const std::string& kind = packet.F(3);
  // The stroke is copied once, from the packet into the plan.
  const std::string_view data = packet.FieldView(4);
  if (kind != "A" || !rumorView) {
    // Drawn unless others' drawings are ignored and the sender, compared case-insensitively, is
    // not the user.
    plan.draw = !(ignoreOthersDrawings && !EqualsCI(user, TheSession().OwnID));
    plan.data = data;
    plan.kind = CInt(Val(kind));
    return plan;
  }
  // A rumour's data is "0" and the swapped text; the marker itself is not part of the text.
  const std::string text = Left(data, 1) == "0" ? NibSwap(Mid(data, 2)) : std::string(data);
  plan.rumour = true;
  // A rumour is shown as a talk line and never drawn, since `draw` stays false.
  plan.values = TalkDisplay(packet.service, user, "\x1B[1m(rumor)\x1B[x1m" + text, run);
  return plan;
}

}  // namespace quilm
