#include "markup/tags.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "core/byte_scan.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "core/visible_text.h"
#include "markup/outgoing.h"
#include "markup/styles.h"
#include "markup/text_utils.h"

namespace quilm {
namespace {

// Colour runs multiply a text's length (ten characters of code per coloured character), and a
// run's text reaches up to its closer, so tags nested in one received line would colour the
// same text again and again. One conversion stops colouring once its text would grow past the
// longest body a packet can carry, or once it has run this many characters through colour
// runs; the remaining fade and alternate tags are then removed and their text stays plain.
constexpr std::size_t kMaxColouredLength = 65535;
constexpr std::size_t kBlendBudget = 1u << 20;

constexpr std::size_t npos = std::string_view::npos;

// A conversion runs its text through several passes, and each pass that rewrites it writes
// into a second buffer and takes turns with it. That buffer is kept from one conversion to the
// next, up to this size, so the passes over a long line do not each allocate one of its length.
constexpr std::size_t kKeptCapacity = 1u << 20;

// The buffer a pass writes its new text into before it swaps it with the text.
std::string& Spare() {
  thread_local std::string spare;
  spare.clear();
  return spare;
}

// Gives back a kept buffer's room once it has grown past what is worth keeping.
void Trim(std::string& kept) {
  if (kept.capacity() > kKeptCapacity) std::string().swap(kept);
}

// The first place at or after `from` and before `before` where `tag` (which starts with "<"
// and holds no other) stands, compared without regard to case; npos when there is none. Only the
// places of "<" are compared, so a line costs one scan for "<" and a short compare at each.
std::size_t FindTag(std::string_view t, std::string_view tag, std::size_t from = 0,
                    std::size_t before = npos) {
  for (std::size_t at = t.find('<', from); at != npos; at = t.find('<', at + 1)) {
    if (at >= before || t.size() - at < tag.size()) return npos;
    if (LowerByte(static_cast<unsigned char>(t[at + 1])) == LowerByte(static_cast<unsigned char>(tag[1])) &&
        EqualsCI(t.substr(at, tag.size()), tag))
      return at;
  }
  return npos;
}

// The value of a font tag's attribute: the character after "=" is skipped (the opening quote)
// and the value runs to the next double quote inside the tag. False when there is none.
bool AttrValue(std::string_view tag, std::string_view lowTag, std::string_view name, std::string& value) {
  const std::size_t at = lowTag.find(name);
  if (at == std::string_view::npos) return false;
  const std::size_t from = at + name.size() + 1;
  if (from > tag.size()) return false;
  const std::size_t close = tag.find('"', from);
  if (close == std::string_view::npos) return false;
  value = std::string(tag.substr(from, close - from));
  return true;
}

std::string FontCode(std::string_view tag) {
  const Settings& s = TheSettings();
  const std::string lowTag = LCase(tag);
  std::string face, size, value;
  if (!Has(s.OptC, optC::kKeepFontName) && AttrValue(tag, lowTag, "face=", value)) face = value;
  if (!Has(s.OptC, optC::kKeepFontSize) && AttrValue(tag, lowTag, "size=", value)) {
    int n = CInt(Val(value));  // sizes beyond 16 bits are held at its ends
    if (Has(s.OptC, optC::kFontSizeRange)) {
      if (n < s.FontMin) n = s.FontMin;
      if (n > s.FontMax) n = s.FontMax;
    }
    size = NumText(n);
  }
  return AttrCode("^" + face + ":" + size);
}

// Font tags, left to right; the text before the search position never changes again, so the
// result is built as it goes.
void FontTags(std::string& t) {
  std::size_t s = FindTag(t, "<font ");
  if (s == npos) return;
  const bool drop = Has(TheSettings().OptA, optA::kNoTextStyling | optA::kOverrideColors);
  std::string& out = Spare();
  std::size_t pos = 0;
  for (; s != npos; s = FindTag(t, "<font ", pos)) {
    const std::size_t e = t.find('>', s);
    if (e == npos) break;  // no tag can end any more: the rest stays as typed
    out.append(t, pos, s - pos);
    if (!drop) out += FontCode(std::string_view(t).substr(s, e - s + 1));
    pos = e + 1;
  }
  out.append(t, pos, npos);
  t.swap(out);
  Trim(out);
}

// The colour list of a fade or alternate tag as packed red, green, blue bytes.
std::string ColourList(std::string_view list) {
  std::string packed;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    std::string_view item = list.substr(start, comma == std::string_view::npos ? list.npos : comma - start);
    if (!item.empty() && item[0] == '#') item.remove_prefix(1);
    item = item.substr(0, 6);
    unsigned long v = 0;
    for (char c : item) {
      if (c == ' ') continue;
      const int d = HexDigit(c);
      if (d < 0) break;
      v = v * 16 + static_cast<unsigned long>(d);
    }
    packed += static_cast<char>((v >> 16) & 0xFF);
    packed += static_cast<char>((v >> 8) & 0xFF);
    packed += static_cast<char>(v & 0xFF);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return packed;
}

// The rest of a text being converted, which loses and gains characters only at its front. It
// keeps room before its first character, so replacing something at the front costs what changes
// there and not the length of everything behind it. Positions are counted from the front. It
// works in the text it is given, whose content is undefined afterwards.
class FrontBuffer {
 public:
  explicit FrontBuffer(std::string& text) : buf_(text) {}

  std::string_view View() const { return std::string_view(buf_).substr(head_); }
  std::size_t size() const { return buf_.size() - head_; }

  // Moves the first `n` characters to the end of `out`.
  void MoveTo(std::string& out, std::size_t n) {
    out.append(buf_, head_, n);
    head_ += n;
  }

  void Drop(std::size_t n) { head_ += n; }

  // Puts `front` before what is left; the room before grows with what it holds, so a run of
  // prepends costs their length.
  void Prepend(std::string_view front) {
    if (front.size() > head_) {
      const std::size_t rest = size();
      const std::size_t room = front.size() + rest;
      if (buf_.capacity() >= room + rest) {
        // The buffer has the room already: the rest moves back within it.
        buf_.resize(room + rest);
        std::memmove(buf_.data() + room, buf_.data() + head_, rest);
      } else {
        std::string grown;
        grown.reserve(room + rest);
        grown.resize(room);
        grown.append(View());
        buf_.swap(grown);
      }
      head_ = room;
    }
    head_ -= front.size();
    buf_.replace(head_, front.size(), front);
  }

 private:
  std::string& buf_;
  std::size_t head_ = 0;
};

// Where the first of one kind of tag stands in a FrontBuffer. The place is kept as its distance
// from the end, which does not move when the front changes, so the rest is searched again only
// where it changed. Once a kind is missing it is never looked for again.
class NextTag {
 public:
  explicit NextTag(std::string_view tag) : tag_(tag) {}

  // The first place of the tag in the rest; npos when there is none.
  std::size_t In(const FrontBuffer& rest) {
    if (state_ == State::Gone) return npos;
    if (state_ == State::Unknown) {
      const std::size_t at = FindTag(rest.View(), tag_);
      if (at == npos) {
        state_ = State::Gone;
        return npos;
      }
      state_ = State::Known;
      fromEnd_ = rest.size() - at;
    }
    return rest.size() - fromEnd_;
  }

  // The first `n` characters of the rest are about to go.
  void Dropping(const FrontBuffer& rest, std::size_t n) {
    if (state_ == State::Known && rest.size() - fromEnd_ < n) state_ = State::Unknown;
  }

  // `n` characters were put in front of the rest: a tag starting among them comes first.
  void Prepended(const FrontBuffer& rest, std::size_t n) {
    if (state_ != State::Known) return;
    const std::string_view view = rest.View();
    const std::size_t at = FindTag(view, tag_, 0, n);
    if (at != npos) fromEnd_ = view.size() - at;
  }

 private:
  enum class State { Unknown, Known, Gone };
  std::string_view tag_;
  State state_ = State::Unknown;
  std::size_t fromEnd_ = 0;
};

void FadeTags(std::string& t) {
  if (FindTag(t, "<fade ") == npos && FindTag(t, "<alt ") == npos) return;
  // The text is `done` followed by `rest`; nothing in `done` changes again.
  // Colouring stops short of the limit, so the text grows past its length only up to it.
  std::string& done = Spare();
  done.reserve(std::max(t.size(), std::min(kMaxColouredLength, 2 * t.size())));
  FrontBuffer rest(t);
  NextTag fadeOpen("<fade "), altOpen("<alt "), fadeClose("</fade>"), altClose("</alt>");
  NextTag* const all[] = {&fadeOpen, &altOpen, &fadeClose, &altClose};
  auto drop = [&](std::size_t n, bool keep) {
    for (NextTag* next : all) next->Dropping(rest, n);
    if (keep)
      rest.MoveTo(done, n);
    else
      rest.Drop(n);
  };
  std::size_t budget = kBlendBudget;
  std::string coloured;  // each run's colouring, in one buffer for them all
  // A kind of opener or closer that is missing at or after the search position is not looked
  // for again, even where removing a tag or inserting colour codes would form one later.
  while (true) {
    const std::size_t f = fadeOpen.In(rest);
    const std::size_t a = altOpen.In(rest);
    if (f == npos && a == npos) break;
    const bool fade = a == npos || (f != npos && f < a);
    const std::size_t s = fade ? f : a;
    const std::size_t e = rest.View().find('>', s);
    if (e == npos) break;
    // The tag's own blank follows its name.
    const std::size_t blank = s + (fade ? 5 : 4);
    // The colour list is read only for a run that is coloured: it is kept as it stands in the
    // tag, which is behind the front and so stays where it is in the buffer.
    const std::string_view list = rest.View().substr(blank + 1, e - blank - 1);
    drop(s, true);
    drop(e - s + 1, false);
    std::size_t c = (fade ? fadeClose : altClose).In(rest);
    if (c == npos) c = rest.size();
    if (c <= budget) {
      budget -= c;
      // Colouring never makes a text shorter: a text already at the limit stays plain.
      if (done.size() + rest.size() > kMaxColouredLength) continue;
      // A colouring that would not fit is not kept, so it stops as soon as it grows too long.
      if (BlendTxtInto(coloured, rest.View().substr(0, c), ColourList(list), fade ? 0 : 1, true,
                       kMaxColouredLength - (done.size() + rest.size() - c))) {
        drop(c, false);
        rest.Prepend(coloured);
        for (NextTag* next : all) next->Prepended(rest, coloured.size());
      }
    } else {
      budget = 0;
    }
  }
  done.append(rest.View());
  t.swap(done);
  Trim(done);
}

// Raw colour tags "<#...>" and "</#...>", as typed. A tag's text goes into its code, so a "<#"
// inside that text starts the next tag, which runs on to the next ">" behind. The part of a code
// that such a tag takes in waits in `pend` (from `head` on) in front of the unread text; it ends
// with the code's "m" and holds no ">" and no "/".
void HexTags(std::string& t, const std::string& black) {
  std::size_t nextOpen = t.find("<#");
  std::size_t nextClose = t.find("</#");
  if (nextOpen == npos && nextClose == npos) return;
  std::string& out = Spare();
  out.reserve(t.size());
  std::string pend;
  std::size_t head = 0;
  std::size_t j = 0;  // the unread text is pend[head..] + t[j..]
  auto clearPend = [&] {
    pend.clear();
    head = 0;
  };
  // The tag's text is pend[head + 1..] + t[from..e); its ">" is t[e].
  auto convert = [&](std::size_t from, std::size_t e) {
    const std::string_view held =
        head < pend.size() ? std::string_view(pend).substr(head + 1) : std::string_view();
    const std::string_view typed = std::string_view(t).substr(from, e - from);
    j = e + 1;
    if (typed.find('/') != npos) {
      out += black;
      clearPend();
      return;
    }
    out += "\x1B[";
    if (const std::size_t k = held.find("<#"); k != npos) {
      out.append(held.substr(0, k));
      head += 1 + k;
      pend.append(typed);
      pend += 'm';
      if (head > pend.size() / 2) {
        pend.erase(0, head);
        head = 0;
      }
      return;
    }
    out.append(held);
    if (const std::size_t k = typed.find("<#"); k != npos) {
      out.append(typed.substr(0, k));
      pend.assign(typed.substr(k));
      pend += 'm';
      head = 0;
      return;
    }
    out.append(typed);
    out += 'm';
    clearPend();
  };
  while (true) {
    if (head < pend.size()) {
      // The waiting part starts with "<#", before anything still unread.
      const std::size_t e = t.find('>', j);
      if (e == npos) break;
      convert(j, e);
      continue;
    }
    if (nextOpen != npos && nextOpen < j) nextOpen = t.find("<#", j);
    if (nextClose != npos && nextClose < j) nextClose = t.find("</#", j);
    const std::size_t x = std::min(nextOpen, nextClose);
    if (x == npos) break;
    const std::size_t e = t.find('>', x + 1);
    if (e == npos) break;
    out.append(t, j, x - j);
    convert(x + 1, e);
  }
  out.append(pend, head, npos);
  out.append(t, j, npos);
  t.swap(out);
  Trim(out);
}

// Hands the pieces of `text` that are not display codes, in order, to `keep`. The pieces never
// lie ahead of what was handed before them, so a text may also be stripped in place.
template <class Keep>
void ForEachPlainPiece(std::string_view text, Keep keep) {
  // Remembered next "m" and ":" keep the scan linear when codes lack their ends.
  std::size_t mFrom = 0, mAt = 0, colonFrom = 0, colonAt = 0;
  bool mAsked = false, colonAsked = false;
  auto next = [&](char ch, std::size_t pos, bool& asked, std::size_t& from, std::size_t& at) {
    if (!asked || pos < from || (at != std::string_view::npos && at < pos)) {
      asked = true;
      from = pos;
      at = FindByte(text, ch, pos);
    }
    return at;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    // Plain text up to the next escape byte goes over in one piece.
    const std::size_t esc = FindByte(text, kEsc, i);
    if (esc == std::string_view::npos) {
      keep(i, text.size() - i);
      break;
    }
    keep(i, esc - i);
    i = esc;
    if (i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end;
      const std::size_t colon = i + 2 < text.size() && text[i + 2] == '^'
                                    ? next(':', i + 2, colonAsked, colonFrom, colonAt)
                                    : std::string_view::npos;
      if (colon != std::string_view::npos)
        end = next('m', colon, mAsked, mFrom, mAt);
      else
        end = next('m', i + 2, mAsked, mFrom, mAt);
      i = end == std::string_view::npos ? i + 2 : end + 1;
      continue;
    }
    keep(i++, 1);
  }
}

// StripCodes in place, without a second buffer.
void StripCodesIn(std::string& text) {
  char* const data = text.data();
  std::size_t kept = 0;
  ForEachPlainPiece(text, [&](std::size_t at, std::size_t n) {
    if (at != kept) std::memmove(data + kept, data + at, n);
    kept += n;
  });
  text.resize(kept);
}

}  // namespace

std::string LiteralText(std::string_view text) {
  std::string shown = VisibleText(text);
  if (shown.find_first_of("<:;.") == std::string::npos) return shown;
  std::string out;
  out.reserve(shown.size() + 8 * kInertCode.size());
  for (const char c : shown) {
    if (c == '.' || c == ':') out += kInertCode;
    out += c;
    if (c == '<' || c == ':' || c == ';') out += kInertCode;
  }
  return out;
}

std::string StripCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachPlainPiece(text, [&](std::size_t at, std::size_t n) { out.append(text, at, n); });
  return out;
}

std::size_t StrippedSize(std::string_view text) {
  std::size_t size = 0;
  ForEachPlainPiece(text, [&](std::size_t, std::size_t n) { size += n; });
  return size;
}

namespace {

// The colour tags and their closers, made again only when the colour settings change.
const TagTable& ColourTable() {
  static std::array<ColorTag, 16> madeFrom;
  static TagTable table;
  static bool made = false;
  const Settings& s = TheSettings();
  const bool same = made && std::equal(madeFrom.begin(), madeFrom.end(), s.ColorTags.begin(),
                                       s.ColorTags.end(), [](const ColorTag& a, const ColorTag& b) {
                                         return a.Tag == b.Tag && a.Code == b.Code;
                                       });
  if (same) return table;
  const std::string& black = s.ColorTags[0].Code;
  table = TagTable();
  for (const ColorTag& c : s.ColorTags) {
    if (c.Tag.size() < 2) continue;
    table.Add(c.Tag, c.Code);
    table.Add(std::string("</").append(c.Tag, 1), black);
  }
  table.Add("<purple>", s.ColorTags[5].Code);
  table.Add("<gray>", s.ColorTags[7].Code);
  table.Add("</purple>", black);
  table.Add("</gray>", black);
  std::copy(s.ColorTags.begin(), s.ColorTags.end(), madeFrom.begin());
  made = true;
  return table;
}

// ":" behind every CR LF, the pairs taken left to right.
void MarkLineStarts(std::string& t) {
  std::size_t at = t.find("\r\n");
  if (at == npos) return;
  std::string& out = Spare();
  out.reserve(t.size() + t.size() / 8 + 16);
  std::size_t from = 0;
  for (; at != npos; at = t.find("\r\n", from)) {
    out.append(t, from, at + 2 - from);
    out += ':';
    from = at + 2;
  }
  out.append(t, from, npos);
  t.swap(out);
  Trim(out);
}

// The last steps of a conversion.
void Finish(std::string& t, bool raw) {
  if (Has(TheSettings().OptA, optA::kNoTextStyling)) StripCodesIn(t);
  if (!raw) MarkLineStarts(t);
}

}  // namespace

std::string TagsToCodes(std::string_view text, int mode) {
  const Settings& s = TheSettings();
  const bool raw = !text.empty() && text[0] == '\0';
  if (raw) text.remove_prefix(1);
  static const TagTable plain = [] {
    TagTable table;
    for (const auto& [tag, code] :
         {std::pair{"<b>", "1"}, {"</b>", "x1"}, {"<i>", "2"}, {"</i>", "x2"}, {"<u>", "4"}, {"</u>", "x4"}})
      table.Add(tag, AttrCode(code));
    return table;
  }();
  // The text's passes take turns with buffers kept from one conversion to the next rather than
  // each allocating its own. A text without addresses is linked as it stands, so its style tags
  // are replaced straight from it rather than from a copy.
  std::string t;
  if (FindURL(text, 0) == 0) {
    t = plain.Replaced(text);
  } else {
    t.assign(text);
    bool found = false;
    AutoLinkIn(t, found);
    plain.ReplaceIn(t);
  }
  if (mode != 0) {
    FontTags(t);
    ReplaceTextIn(t, "</font>", AttrCode("x^"));
    FadeTags(t);
    ReplaceTextIn(t, "</fade>", "");
    ReplaceTextIn(t, "</alt>", "");
  }
  const std::string& black = s.ColorTags[0].Code;
  HexTags(t, black);
  ColourTable().ReplaceIn(t);
  Finish(t, raw);
  return t;
}

}  // namespace quilm
