#include "editorapp/rules/preview_runs.h"

#include <algorithm>
#include <array>

#include "core/strings.h"

namespace quilm::emblor {

namespace {

constexpr char kEsc = '\x1b';
constexpr long kLineStartColor = 0xC000C0;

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

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Applies the code between "[" and "m". Style codes leave the colour as it is.
void Apply(const std::string& code, Attributes& a) {
  if (code == "0") {
    a = Attributes{};
  } else if (code == "1" || code == "x1") {
    a.bold = code == "1";
  } else if (code == "2" || code == "x2") {
    a.italic = code == "2";
  } else if (code == "4" || code == "x4") {
    a.underline = code == "4";
  } else if (!code.empty() && code.front() == '#') {
    a.color = HexDigitsColor(std::string_view(code).substr(1));
  } else if (code.size() == 2 && code[0] >= '3' && code[0] <= '4' && code[1] >= '0' && code[1] <= '9') {
    const int n = (code[0] - '0') * 10 + (code[1] - '0') - 30;
    if (n < static_cast<int>(kNumbered.size())) a.color = kNumbered[static_cast<std::size_t>(n)];
  }
}

}  // namespace

long HexDigitsColor(std::string_view digits) {
  const std::string reordered = Right(digits, 2) + Mid(digits, 3, 2) + Left(digits, 2);
  long value = 0;
  for (char c : reordered) {
    const int v = HexValue(c);
    if (v < 0) break;
    value = value * 16 + v;
  }
  return value;
}

std::vector<PreviewRun> PreviewRuns(std::string& text) {
  if (!text.empty() && text.front() == '\0') text.erase(0, 1);
  std::vector<PreviewRun> runs;
  if (text.empty()) return runs;
  const std::string_view t = text;
  const std::size_t n = t.size();
  Attributes a;
  std::string pending;
  const auto append = [&] {
    if (pending.empty()) return;
    runs.push_back({std::move(pending), a.bold, a.italic, a.underline, a.color});
    pending.clear();
  };
  // The next place of each kind, found again only once the scan has passed it, so the scan is
  // linear however many tags and codes the text holds.
  std::size_t nextTag = 0, nextCode = 0, nextBreak = 0;
  bool tagSought = false, codeSought = false, breakSought = false;
  std::size_t pos = 0;
  while (pos < n) {
    if (!tagSought || nextTag < pos) nextTag = std::min(t.find("<#", pos), n), tagSought = true;
    if (!codeSought || nextCode < pos) nextCode = std::min(t.find("\x1b[", pos), n), codeSought = true;
    if (!breakSought || nextBreak < pos) nextBreak = std::min(t.find("\r\n", pos), n), breakSought = true;
    const std::size_t nearest = std::min({nextTag, nextCode, nextBreak});
    pending.append(t.substr(pos, nearest - pos));
    pos = nearest;
    if (pos >= n) break;
    if (t.compare(pos, 2, "<#") == 0) {
      const std::size_t end = t.find('>', pos + 3);
      if (end != std::string_view::npos) {
        append();
        a.color = HexDigitsColor(t.substr(pos + 2, end - pos - 2));
        pos = end + 1;
        continue;
      }
    }
    if (t[pos] == kEsc && pos + 1 < n && t[pos + 1] == '[') {
      const std::size_t m = t.find('m', pos + 3);
      if (m != std::string_view::npos) {
        append();
        Apply(std::string(t.substr(pos + 2, m - pos - 2)), a);
        pos = m + 1;
        continue;
      }
    }
    if (t[pos] == '<' || t[pos] == kEsc) {
      pending.push_back(t[pos++]);
      continue;
    }
    // A line break: it ends the line's last run, and the next line starts plain.
    pending.append("\r\n");
    append();
    pos += 2;
    a = Attributes{};
  }
  append();
  return runs;
}

}  // namespace quilm::emblor
