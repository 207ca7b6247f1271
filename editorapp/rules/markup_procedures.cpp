#include "editorapp/rules/markup_procedures.h"

#include <algorithm>
#include <cstring>

#include "core/byte_scan.h"
#include "core/strings.h"
#include "markup/text_utils.h"

namespace quilm::emblor {

namespace {

constexpr char kEsc = '\x1b';
constexpr std::size_t kMaxText = 32767;

std::string Code(std::string_view body) {
  return std::string(1, kEsc) + "[" + std::string(body) + "m";
}

// Puts ":" behind every "\r\n". Line breaks have no case, so this is the case-blind replacement
// of "\r\n" by "\r\n:", done in place from the back: the text grows once, by the number of
// breaks, and often within the room it already has.
void MarkLineStarts(std::string& r) {
  std::size_t breaks = 0;
  for (std::size_t at = r.find("\r\n"); at != std::string::npos; at = r.find("\r\n", at + 2)) ++breaks;
  if (breaks == 0) return;
  if (r.capacity() < r.size() + breaks) {
    // Too little room to grow in place: the text is written once into a buffer of its new size.
    std::string marked;
    marked.reserve(r.size() + breaks);
    std::size_t from = 0;
    for (std::size_t at = r.find("\r\n"); at != std::string::npos; at = r.find("\r\n", at + 2)) {
      marked.append(r, from, at + 2 - from);
      marked += ':';
      from = at + 2;
    }
    marked.append(r, from, std::string::npos);
    r.swap(marked);
    return;
  }
  std::size_t end = r.size();
  r.resize(end + breaks);
  char* const p = r.data();
  // Bytes before `end` are still the original ones; the text from `end` on is already placed,
  // `breaks` bytes further back.
  while (breaks > 0) {
    const char* const lf = static_cast<const char*>(memrchr(p, '\n', end));
    const std::size_t at = static_cast<std::size_t>(lf - p);
    if (at == 0 || p[at - 1] != '\r') {
      std::memmove(p + at + breaks, p + at, end - at);
      end = at;
      continue;
    }
    std::memmove(p + at + 1 + breaks, p + at + 1, end - at - 1);
    p[at + breaks] = ':';
    p[at + breaks - 1] = '\n';
    p[at + breaks - 2] = '\r';
    --breaks;
    end = at - 1;
  }
}

// A text that is changed at places that never move back, as the hex tags are replaced: what
// lies in front of the last change is written into `done_`, and the rest is read where it lies
// in the text given, from `from_` on. A change in the middle of a long text then costs what it
// writes, not a move of everything behind it. Places count in the whole text as it now reads.
class SplicedText {
 public:
  explicit SplicedText(std::string& text) : rest_(text) {}

  std::size_t Size() const { return done_.size() + rest_.size() - from_; }

  // The first place at or after `from` where `find` begins, as std::string::find gives it.
  std::size_t Find(std::string_view find, std::size_t from) const {
    const std::size_t done = done_.size();
    if (from < done) {
      const std::size_t at = done_.find(find, from);
      if (at != std::string::npos) return at;
      // Those that begin in the written part and end in the rest.
      for (std::size_t s = std::max(from, done + 1 > find.size() ? done + 1 - find.size() : 0); s < done; ++s)
        if (Matches(find, s)) return s;
      from = done;
    }
    const std::size_t at = rest_.find(find, from_ + (from - done));
    return at == std::string::npos ? std::string::npos : at - from_ + done;
  }

  std::string Substr(std::size_t from, std::size_t count) const {
    std::string out;
    out.reserve(count);
    for (std::size_t i = from; i < from + count; ++i) out += At(i);
    return out;
  }

  // Replaces the `count` characters at `at` by `with`. `at` lies no earlier than the last
  // change's place.
  void Replace(std::size_t at, std::size_t count, std::string_view with) {
    if (at >= done_.size()) {
      const std::size_t passed = at - done_.size();
      done_.append(rest_, from_, passed);
      from_ += passed;
    } else {
      // Inside what the last change wrote: that part goes back in front of the rest, into room
      // the rest has already given up, or with the rest copied when there is too little.
      const std::size_t back = done_.size() - at;
      if (from_ >= back) {
        from_ -= back;
        rest_.replace(from_, back, done_, at, back);
      } else {
        rest_ = done_.substr(at) + rest_.substr(from_);
        from_ = 0;
      }
      done_.resize(at);
    }
    from_ += count;
    done_.append(with);
  }

  // Leaves the whole text in the string given; unchanged, it was never copied.
  void Finish() {
    if (done_.empty() && from_ == 0) return;
    done_.append(rest_, from_, std::string::npos);
    rest_.swap(done_);
  }

 private:
  char At(std::size_t i) const { return i < done_.size() ? done_[i] : rest_[from_ + i - done_.size()]; }
  bool Matches(std::string_view find, std::size_t at) const {
    if (at + find.size() > Size()) return false;
    for (std::size_t i = 0; i < find.size(); ++i)
      if (At(at + i) != find[i]) return false;
    return true;
  }

  std::string& rest_;
  std::string done_;
  std::size_t from_ = 0;
};

}  // namespace

std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement) {
  // The client's case-blind replacement is the same procedure, built to cost one scan of the
  // text: it compares only at the places of the first letter and makes no lower-cased copy.
  return quilm::ReplaceText(text, find, replacement);
}

std::string StripCodes(std::string_view text) {
  // The result is made at the text's size and cut back at the end: it never grows past the text,
  // so the pieces are copied straight into it, without a length check per piece.
  std::string result(text.size(), '\0');
  char* const out = result.data();
  std::size_t kept = 0;
  const auto keep = [&](std::size_t from, std::size_t count) {
    std::memcpy(out + kept, text.data() + from, count);
    kept += count;
  };
  // Once no "m" lies behind a code's start, none lies behind any later one: one failed search
  // keeps the whole strip linear.
  // The text between escape bytes goes over in one piece, not a byte at a time.
  bool noM = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t esc = FindByte(text, kEsc, i);
    if (esc == std::string_view::npos) {
      keep(i, text.size() - i);
      break;
    }
    if (esc + 1 < text.size() && text[esc + 1] == '[') {
      keep(i, esc - i);
      const std::size_t m = noM ? std::string_view::npos : FindByte(text, 'm', esc + 2);
      if (m == std::string_view::npos) {
        noM = true;
        i = esc + 2;
      } else {
        i = m + 1;
      }
      continue;
    }
    keep(i, esc + 1 - i);
    i = esc + 1;
  }
  result.resize(kept);
  return result;
}

std::string TagsToCodes(std::string& text, const std::vector<ColorTag>& tags) {
  const bool keepLines = !text.empty() && text.front() == '\0';
  if (keepLines) text.erase(0, 1);
  // The style tags and then the colour tags, as one pass over the text; the table is made again
  // only when the colour tags change.
  thread_local std::vector<ColorTag> madeFrom;
  thread_local TagTable table;
  thread_local bool made = false;
  const bool same = made && std::equal(madeFrom.begin(), madeFrom.end(), tags.begin(), tags.end(),
                                       [](const ColorTag& a, const ColorTag& b) {
                                         return a.tag == b.tag && a.code == b.code;
                                       });
  if (!same) {
    table = TagTable();
    const std::pair<const char*, const char*> styles[] = {{"<b>", "1"},   {"</b>", "x1"}, {"<i>", "2"},
                                                          {"</i>", "x2"}, {"<u>", "4"},   {"</u>", "x4"}};
    for (const auto& [tag, code] : styles) table.Add(tag, Code(code));
    for (const ColorTag& row : tags) table.Add(row.tag, row.code);
    madeFrom = tags;
    made = true;
  }
  std::string r = table.Replaced(text);

  // Hex tags, one a pass: the later of the first opening and the first closing tag. Every pass
  // takes one "<" out of the text, so the loop ends. Neither first tag ever moves back (text in
  // front of the handled tag stays as it is), so each search starts where the last one found
  // its tag. The procedures count in 16 bits; a longer text keeps its hex tags, which bounds
  // the passes.
  const std::string black = tags.empty() ? Code("30") : tags.front().code;
  std::size_t fromOpen = 0, fromClose = 0;
  const bool hexTags = r.size() <= kMaxText;
  SplicedText t(r);
  while (hexTags) {
    const std::size_t open = t.Find("<#", fromOpen);
    const std::size_t close = t.Find("</#", fromClose);
    if (open == std::string::npos && close == std::string::npos) break;
    std::size_t at;
    if (open == std::string::npos)
      at = close;
    else if (close == std::string::npos)
      at = open;
    else
      at = std::max(open, close);
    const std::size_t end = t.Find(">", at + 1);
    if (end == std::string::npos) break;
    const std::string inner = t.Substr(at + 1, end - at - 1);
    const std::string code = inner.find('/') != std::string::npos ? black : Code(inner);
    t.Replace(at, end - at + 1, code);
    fromOpen = open == std::string::npos ? t.Size() : open;
    fromClose = close == std::string::npos ? t.Size() : close;
  }
  t.Finish();
  if (!keepLines) MarkLineStarts(r);
  return r;
}

void IntColors(EmblorGbl& gbl, std::string_view programFolder) {
  gbl.AppDir = std::string(programFolder);
  if (gbl.AppDir.empty() || gbl.AppDir.back() != '/') gbl.AppDir += '/';
  static const std::pair<const char*, const char*> kRows[] = {
      {"<black>", "30"},  {"<blue>", "31"},      {"<green>", "34"},        {"<aqua>", "32"},
      {"<red>", "38"},    {"<pink>", "36"},      {"<yellow>", "39"},       {"<grey>", "#C0C0C0"},
      {"<lblack>", "33"}, {"<cyan>", "#0000FF"}, {"<lgreen>", "#00FF00"},  {"<laqua>", "#00FFFF"},
      {"<orange>", "37"}, {"<lpink>", "35"},     {"<lyellow>", "#FFFF00"}, {"<white>", "#FFFFFF"}};
  gbl.ColorTags.clear();
  for (const auto& [tag, code] : kRows) gbl.ColorTags.push_back({tag, Code(code)});
}

}  // namespace quilm::emblor
