#include "editorapp/rules/preview_runs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "core/byte_scan.h"
#include "core/strings.h"

namespace quilm::emblor {

namespace {

struct Attributes {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  long color = kLineStartColor;
};

// The numbered colour codes "30" to "45".
constexpr std::array<long, 16> kNumbered = {0x000000, 0xC00000, 0xC0C000, 0x808080, 0x00C000, 0xFF00FF,
                                            0xC000C0, 0x0000FF, 0x0000C0, 0x00C0C0, 0xC0C0C0, 0xFF0000,
                                            0x00FF00, 0xFFFF00, 0x00FFFF, 0xFFFFFF};

// Applies the code between "[" and "m". Style codes leave the colour as it is. The code is told
// by its length and first characters, not compared with every known code in turn.
void Apply(std::string_view code, Attributes& a) {
  if (code.size() == 1) {
    switch (code[0]) {
      case '0':
        a = Attributes{};
        return;
      case '1':
        a.bold = true;
        return;
      case '2':
        a.italic = true;
        return;
      case '4':
        a.underline = true;
        return;
      default:
        break;
    }
  } else if (code.size() == 2 && code[0] == 'x') {
    switch (code[1]) {
      case '1':
        a.bold = false;
        return;
      case '2':
        a.italic = false;
        return;
      case '4':
        a.underline = false;
        return;
      default:
        break;
    }
  }
  if (!code.empty() && code.front() == '#') {
    a.color = HexDigitsColor(code.substr(1));
  } else if (code.size() == 2 && code[0] >= '3' && code[0] <= '4' && code[1] >= '0' && code[1] <= '9') {
    const int n = (code[0] - '0') * 10 + (code[1] - '0') - 30;
    if (n < static_cast<int>(kNumbered.size())) a.color = kNumbered[static_cast<std::size_t>(n)];
  }
}

// The first place at or after `from` where `first` is followed by `second`, the size of `t` when
// there is none: the first byte is looked for with memchr, not compared byte by byte.
std::size_t FindPair(std::string_view t, char first, char second, std::size_t from) {
  while (from + 1 < t.size()) {
    const void* found = std::memchr(t.data() + from, first, t.size() - from - 1);
    if (found == nullptr) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - t.data());
    if (t[at + 1] == second) return at;
    from = at + 1;
  }
  return t.size();
}

}  // namespace

long HexDigitsColor(std::string_view digits) {
  // The last two, the middle two and the first two, read in place.
  const std::string_view parts[] = {digits.substr(digits.size() - std::min<std::size_t>(digits.size(), 2)),
                                    MidView(digits, 3, 2), digits.substr(0, 2)};
  long value = 0;
  for (const std::string_view part : parts) {
    for (const char c : part) {
      const int v = HexDigit(c);
      if (v < 0) return value;
      value = value * 16 + v;
    }
  }
  return value;
}

namespace {

// Walks the runs of `t` in order, handing each run's start, end and attributes to `emit`. Where
// runs lie does not depend on their attributes, so a walk that only counts them leaves the
// attributes alone.
template <bool kCountOnly, class Emit>
void WalkRuns(std::string_view t, Emit emit) {
  const std::size_t n = t.size();
  Attributes a;
  // A run's text is always one stretch of the text, from `runStart` to where it ends.
  std::size_t runStart = 0;
  const auto append = [&](std::size_t end) {
    if (end > runStart) emit(runStart, end, a);
  };
  // The next place of each kind (the size when there is none), found again only once the scan
  // has passed it, so the scan is linear however many tags and codes the text holds. The same
  // holds for the ">" and "m" that close them: a search that found none finds none from any later
  // place either. Those start at 0, before any place they are sought from, so the first need
  // searches.
  std::size_t nextTag = FindPair(t, '<', '#', 0);
  std::size_t nextCode = FindPair(t, '\x1b', '[', 0);
  std::size_t nextBreak = FindPair(t, '\r', '\n', 0);
  std::size_t nextGt = 0, nextM = 0;
  const auto closer = [&](char c, std::size_t from, std::size_t& next) {
    if (next < from) next = FindByte(t, c, from);
    return next;
  };
  std::size_t pos = 0;
  while (pos < n) {
    if (nextTag < pos) nextTag = FindPair(t, '<', '#', pos);
    if (nextCode < pos) nextCode = FindPair(t, '\x1b', '[', pos);
    if (nextBreak < pos) nextBreak = FindPair(t, '\r', '\n', pos);
    // The three start with different bytes, so only where none is left can two places be equal;
    // the nearest is handled. A tag or code without its closing byte is passed by one byte.
    if (nextTag < nextCode && nextTag < nextBreak) {
      pos = nextTag;
      const std::size_t end = closer('>', pos + 3, nextGt);
      if (end == std::string_view::npos) {
        ++pos;
        continue;
      }
      append(pos);
      if constexpr (!kCountOnly) a.color = HexDigitsColor(t.substr(pos + 2, end - pos - 2));
      pos = runStart = end + 1;
      continue;
    }
    if (nextCode < nextBreak) {
      pos = nextCode;
      const std::size_t m = closer('m', pos + 3, nextM);
      if (m == std::string_view::npos) {
        ++pos;
        continue;
      }
      append(pos);
      if constexpr (!kCountOnly) Apply(t.substr(pos + 2, m - pos - 2), a);
      pos = runStart = m + 1;
      continue;
    }
    if (nextBreak >= n) break;
    // A line break: it ends the line's last run, and the next line starts plain.
    pos = nextBreak + 2;
    append(pos);
    runStart = pos;
    if constexpr (!kCountOnly) a = Attributes{};
  }
  append(n);
}

// Hands the start and end of each line of `t` (ending at CR LF, or at the end) to `line`.
template <class Line>
void ForEachLine(std::string_view t, Line line) {
  for (std::size_t from = 0; from < t.size();) {
    const std::size_t end = FindPair(t, '\r', '\n', from);
    line(from, end);
    from = end + 2;
  }
}

// `t` with every line longer than `maxLine` cut to that length, its line break kept; made once
// at its size.
std::string CutOverlongLines(std::string_view t, std::size_t maxLine) {
  std::size_t size = 0;
  ForEachLine(t, [&](std::size_t from, std::size_t end) {
    size += std::min(end - from, maxLine) + (end < t.size() ? 2 : 0);
  });
  std::string cut;
  cut.reserve(size);
  ForEachLine(t, [&](std::size_t from, std::size_t end) {
    cut.append(t, from, std::min(end - from, maxLine));
    if (end < t.size()) cut += "\r\n";
  });
  return cut;
}

// Cuts the shown lines of `runs` to `maxLine` characters, their line breaks kept, and drops the
// runs left empty; whether any was cut. Only a tag or code that held a line break can have
// joined lines longer than that, so nearly always nothing changes.
bool CutJoinedLines(std::vector<PreviewRun>& runs, std::size_t maxLine) {
  bool cut = false;
  std::size_t line = 0;  // the shown line's characters so far
  std::size_t kept = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::string& text = runs[i].text;
    const bool ends = text.ends_with("\r\n");
    const std::size_t body = text.size() - (ends ? 2 : 0);
    const std::size_t room = maxLine - line;
    if (body > room) {
      text.erase(room, body - room);
      cut = true;
    }
    line = ends ? 0 : line + std::min(body, room);
    if (text.empty()) continue;
    if (kept != i) runs[kept] = std::move(runs[i]);
    ++kept;
  }
  runs.resize(kept);
  return cut;
}

}  // namespace

bool HasOverlongLine(std::string_view text, std::size_t maxLine) {
  bool overlong = false;
  ForEachLine(text, [&](std::size_t from, std::size_t end) { overlong = overlong || end - from > maxLine; });
  return overlong;
}

std::vector<PreviewRun> PreviewRuns(std::string& text, bool* anyCut, std::size_t maxLine) {
  if (anyCut) *anyCut = false;
  if (!text.empty() && text.front() == '\0') text.erase(0, 1);
  std::vector<PreviewRun> runs;
  if (text.empty()) return runs;
  // Only a text with an overlong line is copied; the caller's text stays whole.
  std::string cut;
  const bool overlong = HasOverlongLine(text, maxLine);
  if (overlong) cut = CutOverlongLines(text, maxLine);
  const std::string_view t = cut.empty() ? std::string_view(text) : std::string_view(cut);
  // The runs are counted by a first walk, so the list is allocated once at its size: neither
  // grown step by step over a long text nor reserved for every tag and code it holds.
  std::size_t count = 0;
  WalkRuns<true>(t, [&](std::size_t, std::size_t, const Attributes&) { ++count; });
  runs.reserve(count);
  WalkRuns<false>(t, [&](std::size_t from, std::size_t end, const Attributes& a) {
    runs.push_back({std::string(t.substr(from, end - from)), a.bold, a.italic, a.underline, a.color});
  });
  const bool joinedCut = CutJoinedLines(runs, maxLine);
  if (anyCut) *anyCut = overlong || joinedCut;
  return runs;
}

}  // namespace quilm::emblor
