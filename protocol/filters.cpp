#include "protocol/filters.h"

#include "core/options.h"
#include "core/shared_state.h"
#include "core/status_icons.h"
#include "core/strings.h"
#include "markup/text_utils.h"
#include "protocol/text_file.h"

namespace quilm {
namespace {

// The list operations both lists share: the entry is delimiter + name + delimiter.
int ApplyListOp(std::string& list, std::string_view name, std::string_view delimiter, NameListOp op) {
  const std::string entry = std::string(delimiter) + std::string(name) + std::string(delimiter);
  const int pos = InStr(UCase(list), UCase(entry));
  if (op == NameListOp::Remove) {
    list = ReplaceText(list, entry, "");
    return 0;
  }
  if (op == NameListOp::Add) {
    list = ReplaceText(list, entry, "") + entry;
    return -1;
  }
  return pos;
}

// Classic wildcard match of the whole text; a star remembers where to resume after a mismatch.
bool GlobMatch(std::string_view text, std::string_view pattern) {
  size_t t = 0, p = 0;
  size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starT = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (starP != std::string_view::npos) {
      p = starP;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Every operation but the three that change or re-mark only asks.
bool Marks(NameListOp op) {
  return op == NameListOp::Remove || op == NameListOp::Add || op == NameListOp::Remark;
}

}  // namespace

IgnoreOutcome IgnoreU(std::string_view name, NameListOp op) {
  IgnoreOutcome out;
  if (name.empty() || name == TheSession().OwnID) return out;
  out.result = ApplyListOp(TheSettings().IgnoreList, name, "*", op);
  if (op == NameListOp::Remove) out.link = "I0" + std::string(name);
  if (op == NameListOp::Add) out.link = "I1" + std::string(name);
  if (!Marks(op)) return out;

  const bool ignored = out.result != 0;
  if (op != NameListOp::Remark) out.voice = ignored ? VoiceAction::Mute : VoiceAction::Unmute;
  out.mark.apply = true;
  if (Has(TheSettings().OptD, optD::kRemoveIgnored) && ignored) {
    out.mark.removeFirst = true;
    return out;
  }
  // A user who is not (or no longer) ignored keeps his entry, and one left out of the list
  // while he was ignored comes back.
  out.mark.restore = Has(TheSettings().OptD, optD::kRemoveIgnored);
  out.mark.strike = ignored;
  out.mark.icon = ignored ? IconChoice::At(StatusIcon(kAvatarIgnored)) : IconChoice::Def();
  return out;
}

HighlightOutcome HiLite(std::string_view name, NameListOp op) {
  HighlightOutcome out;
  if (name.empty()) return out;
  out.result = ApplyListOp(TheSettings().HiliteList, name, "\x01", op);
  if (!Marks(op)) return out;

  const bool lit = out.result != 0;
  out.mark.apply = true;
  if (!EqualsCI(name, TheSession().OwnID)) out.mark.bold = lit;
  if (IsIgnored(name))
    out.mark.icon = IconChoice::At(StatusIcon(kAvatarIgnored));
  else
    out.mark.icon = lit ? IconChoice::At(StatusIcon(kAvatarHighlighted)) : IconChoice::Def();
  return out;
}

int IgnoreCount(std::string_view ignoreList) {
  int count = (Left(ignoreList, 1) == "*") ? 1 : 0;
  for (int at = InStr(ignoreList, "**"); at > 0; at = InStr(at + 2, ignoreList, "**")) ++count;
  return count;
}

bool InFilter(std::string_view text, const std::string& patternFile) {
  std::string contents;
  if (!ReadTextFile(patternFile, contents)) return false;
  for (const std::string& line : TextFileLines(contents)) {
    if (!line.empty() && WildCmp(text, line)) return true;
  }
  return false;
}

bool WildCmp(std::string_view text, std::string_view pattern) {
  const std::string unanchored = "*" + std::string(pattern);
  if (GlobMatch(text, unanchored)) return true;
  return !text.empty() && GlobMatch(text.substr(0, text.size() - 1), unanchored);
}

}  // namespace quilm
