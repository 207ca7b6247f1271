/*
 * Holds the text steps a typed line goes through before it is sent. SplitInputLines cuts the input
 * into lines, and BeginLine gives each one its LineState. EmotionLookup may rewrite a line into an
 * emotion, and the named commands run after it. PrepareBody then applies the style, tag
 * conversion, links, the 512 limit, the special tags and the room prefix, in that order.
 * WithTagBlock and WritesBack decide what goes on the wire and whether "BCK" follows. ProcTags
 * reads a TagValues snapshot that CurrentTagValues takes from the session, the settings and the
 * local clock.
 */
#include "protocol/typed_input.h"

#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "markup/tags.h"
#include "markup/text_utils.h"
#include "protocol/filters.h"
#include "protocol/roster.h"

namespace quilm {
namespace {

constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

std::string TwoDigits(int n) {
  // Pads minutes to two digits; for example, 5 becomes "05".
  return (n < 10 ? "0" : "") + NumText(n);
}

std::string TimeText(const std::tm& now) {
  // Hours 0 and 12 both show as 12; for example, 0:07 gives "12:07 AM" and 13:30 gives "1:30 PM".
  const int hour = now.tm_hour % 12 == 0 ? 12 : now.tm_hour % 12;
  return NumText(hour) + ":" + TwoDigits(now.tm_min) + (now.tm_hour < 12 ? " AM" : " PM");
}

std::string DateText(const std::tm& now) {
  // The double modulo keeps the array indexes in range even for out-of-range fields; for example,
  // a weekday of -1 gives 6, which is Saturday.
  const int weekday = (now.tm_wday % 7 + 7) % 7;
  const int month = (now.tm_mon % 12 + 12) % 12;
  return std::string(kWeekdays[weekday]) + ", " + kMonths[month] + " " + TwoDigits(now.tm_mday) + ", " +
         NumText(now.tm_year + 1900);
}

// The marker groups around an emotion's target, which receivers turn into their name style.
const std::string kTargetOpen = "\x1B[%m\x1B[38m\x1B[1m";
const std::string kTargetClose = "\x1B[*m\x1B[36m\x1B[x1m";

}  // namespace

std::vector<std::string> SplitInputLines(std::string_view input) {
  std::vector<std::string> lines;
  // Appending CR LF makes the last line end like the others, so the loop also cuts it out.
  const std::string text = std::string(input) + "\r\n";
  int start = 1;
  bool first = true;
  for (int cr = InStr(start, text, "\r"); cr > 0; cr = InStr(start, text, "\r")) {
    std::string line = Mid(text, start, cr - start);
    // For "hi\r\nme waves", the lines are "hi" and "/me waves". An empty later line becomes "/"
    // and is dropped by the check below.
    if (!first) line = "/" + line;
    first = false;
    if (!line.empty() && line != "/") lines.push_back(line);
    // The character after each CR is skipped without being checked, so a lone CR swallows the next
    // character.
    start = cr + 2;  // the character after a CR is taken to be its LF
  }
  return lines;
}

LineState BeginLine(std::string_view line) {
  LineState state;
  state.text = line;
  // Only one leading byte 01 is removed.
  if (Left(state.text, 1) == "\x01") {
    state.text.erase(0, 1);
    state.styling = false;
  }
  return state;
}

const std::vector<std::string>& BuiltInEmotions() {
  // The list is built once, on the first call, and shared by every later call.
  static const std::vector<std::string> verbs = Split(
      "agree|apologize|applaud|beg|blush|bored|bow|brb|cheer|chuckle|consider|crash|cry|dance|duck|faint|"
      "fall|"
      "flirt|fold|frown|groan|hiccup|hug|kenny|know|laugh|listen|mumble|pardon|poke|ponder|raise|scream|sing|"
      "smile|wave|yahoo",
      "|");
  return verbs;
}

TagValues CurrentTagValues(const std::vector<std::string>& users) {
  TagValues values;
  values.roomName = TheSession().RoomName;
  values.roomTopic = TheSession().RoomTopic;
  values.users = users;
  values.ignoreList = TheSettings().IgnoreList;
  const std::time_t now = std::time(nullptr);
  // localtime_r fills the broken-down time in place, and the date and time tags read it from
  // there.
  localtime_r(&now, &values.now);
  return values;
}

std::string ProcTags(std::string_view text, const TagValues& values) {
  std::string out = ReplaceText(text, "%R", values.roomName);
  out = ReplaceText(out, "%P", values.roomTopic);
  out = ReplaceText(out, "%T", TimeText(values.now));
  out = ReplaceText(out, "%D", DateText(values.now));
  out = ReplaceText(out, "%C", NumText(static_cast<int>(values.users.size())));
  if (InStrCI(out, "%U") > 0) {
    std::vector<std::string> others;
    // The first room-list entry is the user's own and is left out, so "%U" names only the others;
    // it is only worked out when the text contains "%U".
    if (values.users.size() > 1) others.assign(values.users.begin() + 1, values.users.end());
    out = ReplaceText(out, "%U", NameSentence(others));
  }
  if (InStrCI(out, "%I") > 0) out = ReplaceText(out, "%I", NumText(IgnoreCount(values.ignoreList)));
  return out;
}

std::string Cut512(std::string_view text) {
  // A 600-character text becomes its first 509 characters plus "...", which is exactly 512.
  if (Len(text) <= 512) return std::string(text);
  return Left(text, 509) + "...";
}

std::string ApplyGender(std::string_view text, Gender gender) {
  std::string out(text);
  int from = 1;
  for (;;) {
    const int open = InStr(from, out, "%S[");
    if (open == 0) break;
    const int slash = InStr(open + 3, out, "/");
    if (slash == 0) break;
    const int close = InStr(slash + 1, out, "]");
    if (close == 0) break;
    const std::string male = Mid(out, open + 3, slash - open - 3);
    const std::string female = Mid(out, slash + 1, close - slash - 1);
    const std::string choice = gender == Gender::Female ? female
                               : gender == Gender::Male ? male
                                                        : male + " or " + female;
    // Every replacement is shorter than the element it replaces, so the search ends.
    out = ReplaceText(out, Mid(out, open, close - open + 1), choice);
    // With no gender set, "%S[he/she]" becomes "he or she"; the next search starts one place after
    // the replaced element.
    from = open + 1;
  }
  return out;
}

EmotionMatch EmotionLookup(LineState& line, const EmotionSources& sources) {
  const std::string& text = line.text;
  int p = InStr(2, text, " ");
  // A line without a space takes everything after the "/" as the word, with an empty argument.
  if (p == 0) p = Len(text) + 1;
  const std::string word = Trim(Mid(text, 2, p - 2));
  std::string arg = Trim(Mid(text, p));
  if (word.empty()) return EmotionMatch::None;
  if (!arg.empty()) {
    const std::string typed = arg;
    // The argument takes the room list's spelling of a matching user, ignoring case; if several
    // users match, the last one wins.
    for (const std::string& user : sources.users)
      if (EqualsCI(user, typed)) arg = user;
  }

  const long options = TheSettings().OptA;
  // While custom emotions are on, the built-in verbs are never tried, even when no custom emotion
  // matches.
  if (Has(options, optA::kUseCustomEmotions)) {
    for (const std::string& name : sources.custom) {
      if (!EqualsCI(name, word)) continue;
      std::string emotion = sources.customText ? sources.customText(word, !arg.empty()) : std::string();
      if (emotion.empty()) continue;
      const Gender gender = Has(options, optA::kFemale) ? Gender::Female
                            : Has(options, optA::kMale) ? Gender::Male
                                                        : Gender::None;
      emotion = ApplyGender(emotion, gender);
      emotion = ReplaceText(emotion, "%N", kTargetOpen + arg + kTargetClose);
      emotion = ProcTags(emotion, sources.tags);
      // A custom emotion starting with ":" keeps the colon first and gets the target's closing
      // marker group right after it.
      if (Left(emotion, 1) == ":") emotion = ":" + kTargetClose + Mid(emotion, 2);
      line.text = emotion;
      line.styling = false;
      return EmotionMatch::Custom;
    }
    return EmotionMatch::None;
  }

  for (const std::string& verb : sources.builtIn) {
    if (!EqualsCI(verb, word)) continue;
    line.styling = false;
    // "/wave bob" becomes an emote aimed at "bob", while "/wave" alone is sent as an emotion with
    // the bare verb.
    if (!arg.empty()) {
      line.service = SvcEmote;
      line.text = "\x1B[36m\x1B[x1m\x1B[*m" + word + "s at \x1B[38m\x1B[1m\x1B[%m" + arg;
    } else {
      line.service = SvcEmotion;
      line.text = word;
    }
    return EmotionMatch::BuiltIn;
  }
  return EmotionMatch::None;
}

std::string AvatarCode(std::string_view caption, int avatarCount) {
  if (avatarCount <= 0) return "0";
  const int comma = InStrRev(caption, ",");
  // For "name,abc" the code is "abc"; a caption without a comma is used whole.
  return comma > 0 ? Mid(caption, comma + 1) : std::string(caption);
}

std::string ClientTagBlock(std::string_view avatarTag, std::string_view avatarCode) {
  std::string block = std::string(1, '\0') + "\xC0\x80";
  if (!avatarTag.empty()) block += "\x1B[<" + UCase(avatarTag) + ">m";
  return block + "\x1B[#" + UCase(avatarCode) + "m";
}

std::string PrepareBody(LineState line, const FormatBar& bar, const TagValues& tags, bool* shortened) {
  std::string text = line.text;
  if (Left(text, 1) == "\x01") line.styling = false;
  // line is a copy, so turning styling off for a leading byte 01 does not reach the caller's
  // state.
  if (line.styling) text = FmtOut(text, bar);
  text = TagsToCodes(text, 0);
  bool found = false;
  text = AutoLink(text, found);
  // The length is measured before the cut, so shortened reports whether Cut512 will change the
  // text.
  if (shortened) *shortened = Len(text) > 512;
  text = Cut512(text);
  // The special tags expand after the cut, so their expanded text is not counted toward the 512
  // limit.
  if (Has(TheSettings().OptC, optC::kProcessSpecialTags)) text = ProcTags(text, tags);
  // Commands and PMs never get the room-name prefix.
  if (line.roomPrefix && line.service != SvcCommand && line.service != SvcPM)
    text = tags.roomName + "\x01" + text;
  return text;
}

std::string WithTagBlock(std::string_view body, int service, std::string_view tagBlock) {
  // An emote of 500 characters with a 15-byte block comes to 515, so it goes out without the
  // block.
  if (service == SvcTalk || (service == SvcEmote && Len(body) + Len(tagBlock) < 512))
    return std::string(body) + std::string(tagBlock);
  return std::string(body);
}

bool WritesBack(const LineState& line, bool markedAway) {
  // Both conditions must hold: the user is marked away and the line's back flag is still on.
  return markedAway && line.back;
}

}  // namespace quilm
