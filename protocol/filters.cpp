#include "protocol/filters.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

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

// The character at a 1-based position, or -1 (the empty character) beyond the end.
int At(std::string_view s, size_t pos) {
  return pos >= 1 && pos <= s.size() ? static_cast<unsigned char>(s[pos - 1]) : -1;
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

bool IsBuddy(std::string_view name) {
  for (const std::string& buddy : TheSession().BuddyNames) {
    if (buddy.empty()) break;
    if (EqualsCI(buddy, name)) return true;
  }
  return false;
}

int IgnoreCount(std::string_view ignoreList) {
  int count = (Left(ignoreList, 1) == "*") ? 1 : 0;
  for (int at = InStr(ignoreList, "**"); at > 0; at = InStr(at + 2, ignoreList, "**")) ++count;
  return count;
}

namespace {

int holds = 0;
bool lookedAtInHold = false;

PatternFileAccess& Access() {
  static PatternFileAccess access;
  return access;
}

// The pattern file's lines, read again only when the file has changed (another path, size,
// modification time or file): every received line is checked against it, and a flood must
// not open and read the file once per line.
const std::vector<std::string>* PatternLines(const std::string& path) {
  struct Cache {
    std::string path;
    FileStamp info{};
    std::vector<std::string> lines;
    bool valid = false;
  };
  static Cache cache;
  static std::string heldPath;
  if (holds > 0 && lookedAtInHold && heldPath == path)
    return cache.valid && cache.path == path ? &cache.lines : nullptr;
  lookedAtInHold = holds > 0;
  if (lookedAtInHold) heldPath = path;
  const PatternFileAccess& files = Access();
  const std::optional<FileStamp> info = files.stamp && !path.empty() ? files.stamp(path) : std::nullopt;
  if (!info) {
    cache.valid = false;
    return nullptr;
  }
  const bool same = cache.valid && cache.path == path && cache.info == *info;
  // A file changed in the last moments may change again within the clock's step, keeping its
  // time and size: such a file is read again until it has been left alone for a while.
  const bool settled = info->seconds + 2 < std::time(nullptr);
  if (same && settled) return &cache.lines;
  std::string contents;
  cache.valid = false;
  if (!files.read || !files.read(path, contents)) return nullptr;
  cache.path = path;
  cache.info = *info;
  cache.lines = TextFileLines(contents);
  cache.valid = true;
  return &cache.lines;
}

}  // namespace

void SetPatternFileAccess(PatternFileAccess access) {
  Access() = std::move(access);
}

PatternFileHold::PatternFileHold() {
  ++holds;
}

PatternFileHold::~PatternFileHold() {
  if (--holds == 0) lookedAtInHold = false;
}

bool UrlBotLine(std::string_view text) {
  const std::string lowered = LCase(text);
  return InStr(lowered, "http://") > 0 && InStr(lowered, "click") > 0;
}

bool InFilter(std::string_view text, const std::string& patternFile) {
  const std::vector<std::string>* lines = PatternLines(patternFile);
  if (!lines) return false;
  for (const std::string& line : *lines) {
    if (!line.empty() && WildCmp(text, line)) return true;
  }
  return false;
}

bool InFilter(const std::function<std::string()>& makeText, const std::string& patternFile) {
  const std::vector<std::string>* lines = PatternLines(patternFile);
  if (!lines) return false;
  std::optional<std::string> text;
  for (const std::string& line : *lines) {
    if (line.empty()) continue;
    if (!text) text = makeText();
    if (WildCmp(*text, line)) return true;
  }
  return false;
}

// One scan with restarts: after a mismatch the comparison starts again one character further
// along the text, so the pattern is not anchored at the start; the scan stops at the first
// place where the whole pattern has been matched, and the text may hold one character more
// there. Unlike the classic form of this scan, the pattern's last character must be matched
// too (only stars may be left over), or a one-character pattern would match every text.
bool WildCmp(std::string_view text, std::string_view pattern) {
  const size_t textLen = text.size(), patLen = pattern.size();
  size_t t = 1, p = 1, mp = 1, mt = 1;
  auto skipTo = [&](int ch) {
    while (t < textLen && At(text, t) != ch) ++t;
  };
  do {
    const int pc = At(pattern, p);
    if (pc == '?') {
      ++p;
      ++t;
    } else if (pc == '*') {
      while (At(pattern, p) == '*') ++p;
      mp = p;
      if (At(pattern, p) != '?') {
        skipTo(At(pattern, p));
      } else {
        ++mp;
      }
    } else if (At(text, t) != pc) {
      p = mp;
      t = mt + 1;
      skipTo(At(pattern, p));
      mt = t;
    } else {
      ++p;
      ++t;
    }
  } while (p <= patLen && t <= textLen);
  while (At(pattern, p) == '*') ++p;
  return p > patLen && t >= textLen;
}

}  // namespace quilm
