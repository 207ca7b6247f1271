#include "markup/tags.h"

#include <array>

#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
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

// Wrapping an address rewrites the whole text, since its other occurrences are wrapped too, so
// a line packed with different addresses would cost its length squared. Once this many
// characters have been rewritten, each further address is wrapped only where it stands.
constexpr std::size_t kLinkBudget = 1u << 20;

constexpr std::string_view kAddressEnds(" \n\r\xC0<>", 6);

const std::string kLinkStart = AttrCode("l");
const std::string kLinkEnd = AttrCode("xl");

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether `tag` (which starts with "<") stands anywhere in `t`, compared without regard to case:
// most lines hold none, and then a conversion needs no copy of them.
bool HasTag(std::string_view t, std::string_view tag) {
  for (std::size_t at = t.find('<'); at != std::string_view::npos; at = t.find('<', at + 1))
    if (EqualsCI(t.substr(at, tag.size()), tag)) return true;
  return false;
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
  if (!HasTag(t, "<font ")) return;
  const std::string low = LCase(t);
  const bool drop = Has(TheSettings().OptA, optA::kNoTextStyling | optA::kOverrideColors);
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t s = low.find("<font ", pos);
    if (s == std::string::npos) break;
    const std::size_t e = t.find('>', s);
    if (e == std::string::npos) break;  // no tag can end any more: the rest stays as typed
    out.append(t, pos, s - pos);
    if (!drop) out += FontCode(std::string_view(t).substr(s, e - s + 1));
    pos = e + 1;
  }
  out.append(t, pos, std::string::npos);
  t = std::move(out);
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

// The rest of a text being converted, kept back to front (with a lower-cased copy for the
// search), so that removing or replacing something at its front costs what changes there and
// not the length of everything behind it. Positions are counted from the front.
class ReversedRest {
 public:
  explicit ReversedRest(std::string_view text) : text_(text.rbegin(), text.rend()), low_(LCase(text_)) {}

  std::size_t size() const { return text_.size(); }

  // The first place at or after `from` where `pattern` stands (in the lower-cased copy when
  // `lower`); npos when there is none. `reversedPattern` is the pattern back to front.
  std::size_t Find(std::string_view reversedPattern, std::size_t from, bool lower) const {
    const std::string& in = lower ? low_ : text_;
    const std::size_t k = reversedPattern.size();
    if (from > in.size() || in.size() - from < k) return std::string::npos;
    const std::size_t j = in.rfind(reversedPattern, in.size() - from - k);
    return j == std::string::npos ? j : in.size() - j - k;
  }

  // The characters from `from` up to `to`, front to back.
  std::string Slice(std::size_t from, std::size_t to) const {
    return std::string(text_.rbegin() + static_cast<std::ptrdiff_t>(from),
                       text_.rbegin() + static_cast<std::ptrdiff_t>(to));
  }

  // Moves the first `n` characters to the end of `out`.
  void MoveTo(std::string& out, std::size_t n) {
    out.append(text_.rbegin(), text_.rbegin() + static_cast<std::ptrdiff_t>(n));
    Drop(n);
  }

  void Drop(std::size_t n) {
    text_.resize(text_.size() - n);
    low_.resize(low_.size() - n);
  }

  // Puts `front` before what is left.
  void Prepend(std::string_view front) {
    text_.append(front.rbegin(), front.rend());
    const std::size_t at = low_.size();
    low_.append(front.rbegin(), front.rend());
    for (std::size_t i = at; i < low_.size(); ++i)
      low_[i] = static_cast<char>(LowerByte(static_cast<unsigned char>(low_[i])));
  }

  // Appends what is left, front to back, to `out`.
  void AppendTo(std::string& out) const { out.append(text_.rbegin(), text_.rend()); }

 private:
  std::string text_;
  std::string low_;
};

void FadeTags(std::string& t) {
  if (!HasTag(t, "<fade ") && !HasTag(t, "<alt ")) return;
  // The text is `done` followed by `rest`; nothing in `done` changes again.
  std::string done;
  done.reserve(t.size());
  ReversedRest rest(t);
  std::size_t budget = kBlendBudget;
  // A kind of opener or closer that is missing at or after the search position never appears
  // there later: removing a tag and inserting colour codes cannot form one.
  bool fadeGone = false, altGone = false, fadeCloserGone = false, altCloserGone = false;
  constexpr std::size_t npos = std::string::npos;
  while (true) {
    const std::size_t f = fadeGone ? npos : rest.Find(" edaf<", 0, true);
    const std::size_t a = altGone ? npos : rest.Find(" tla<", 0, true);
    fadeGone = f == npos;
    altGone = a == npos;
    if (fadeGone && altGone) break;
    const bool fade = a == npos || (f != npos && f < a);
    const std::size_t s = fade ? f : a;
    const std::size_t e = rest.Find(">", s, false);
    if (e == npos) break;
    // The tag's own blank follows its name.
    const std::size_t blank = s + (fade ? 5 : 4);
    const std::string colours = ColourList(rest.Slice(blank + 1, e));
    rest.MoveTo(done, s);
    rest.Drop(e - s + 1);
    bool& closerGone = fade ? fadeCloserGone : altCloserGone;
    std::size_t c = closerGone ? npos : rest.Find(fade ? ">edaf/<" : ">tla/<", 0, true);
    closerGone = c == npos;
    if (c == npos) c = rest.size();
    if (c <= budget) {
      budget -= c;
      const std::string coloured = BlendTxt(rest.Slice(0, c), colours, fade ? 0 : 1, true);
      if (done.size() + rest.size() - c + coloured.size() <= kMaxColouredLength) {
        rest.Drop(c);
        rest.Prepend(coloured);
      }
    } else {
      budget = 0;
    }
  }
  rest.AppendTo(done);
  t = std::move(done);
}

void HexTags(std::string& t, const std::string& black) {
  std::size_t from = 0;
  bool openGone = false, closeGone = false;
  while (true) {
    const std::size_t o = openGone ? std::string::npos : t.find("<#", from);
    const std::size_t c = closeGone ? std::string::npos : t.find("</#", from);
    openGone = o == std::string::npos;
    closeGone = c == std::string::npos;
    if (openGone && closeGone) break;
    const std::size_t x = o < c ? o : c;
    const std::size_t e = t.find('>', x + 1);
    if (e == std::string::npos) break;
    const std::string inner = t.substr(x + 1, e - x - 1);
    t.replace(x, e - x + 1, inner.find('/') != std::string::npos ? black : AttrCode(inner));
    from = x;  // nothing before the converted tag can start a tag now
  }
}

}  // namespace

std::string StripCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Remembered next "m" and ":" keep the scan linear when codes lack their ends.
  std::size_t mFrom = 0, mAt = 0, colonFrom = 0, colonAt = 0;
  bool mAsked = false, colonAsked = false;
  auto next = [&](char ch, std::size_t pos, bool& asked, std::size_t& from, std::size_t& at) {
    if (!asked || pos < from || (at != std::string_view::npos && at < pos)) {
      asked = true;
      from = pos;
      at = text.find(ch, pos);
    }
    return at;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == kEsc && i + 1 < text.size() && text[i + 1] == '[') {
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
    out += text[i++];
  }
  return out;
}

int FindURL(std::string_view text, int after) {
  static constexpr std::array<std::string_view, 6> kStarts{"http://", "https://", "ftp://",
                                                           "www.",    "ftp.",     "mailto:"};
  for (std::size_t i = after < 0 ? 0 : static_cast<std::size_t>(after); i < text.size(); ++i) {
    const char c = text[i];
    if (c != 'h' && c != 'f' && c != 'w' && c != 'm') continue;
    for (std::string_view start : kStarts) {
      if (text.substr(i, start.size()) == start) return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

namespace {

// The extent of the address that starts at 1-based position p: it runs to the first address end.
std::size_t AddressLength(std::string_view t, int p) {
  const std::size_t start = static_cast<std::size_t>(p) - 1;
  const std::size_t end = t.find_first_of(kAddressEnds, start);
  return (end == std::string_view::npos ? t.size() : end) - start;
}

// The addresses found from index q on, each wrapped only where it stands, in one pass. The text
// being built is out + t[j..]; q, a position in it, never falls inside out.
std::string WrapEachInPlace(const std::string& t, std::size_t q, bool& found) {
  std::string out = t.substr(0, q);
  std::size_t j = q;
  auto at = [&](std::size_t x) { return x < out.size() ? out[x] : t[j + (x - out.size())]; };
  while (true) {
    const std::size_t k = j + (q - out.size());
    if (k >= t.size()) break;
    const int p = FindURL(t, static_cast<int>(k));
    if (p == 0) break;
    const std::size_t start = static_cast<std::size_t>(p) - 1;
    const std::size_t length = AddressLength(t, p);
    const std::size_t end = start + length;
    found = true;
    const std::size_t pos = out.size() + (start - j);
    bool wrapped = pos >= 4;
    for (std::size_t i = 0; wrapped && i < 4; ++i) wrapped = at(pos - 4 + i) == kLinkStart[i];
    if (!wrapped) {
      out.append(t, j, start - j);
      out += kLinkStart;
      out += StripCodes(std::string_view(t).substr(start, length));
      out += kLinkEnd;
      j = end;
    }
    q = pos + length + 10;
  }
  out.append(t, j, std::string::npos);
  return out;
}

}  // namespace

std::string AutoLink(std::string_view text, bool& found) {
  found = false;
  std::string t(text);
  std::size_t budget = kLinkBudget;
  long long q = 0;
  while (q < static_cast<long long>(t.size())) {
    if (t.size() > budget) return WrapEachInPlace(t, static_cast<std::size_t>(q), found);
    const int p = FindURL(t, static_cast<int>(q));
    if (p == 0) break;
    const std::size_t start = static_cast<std::size_t>(p) - 1;
    const std::size_t length = AddressLength(t, p);
    found = true;
    const bool wrapped = start >= 4 && t.compare(start - 4, 4, kLinkStart) == 0;
    if (!wrapped) {
      budget -= t.size();
      const std::string address = t.substr(start, length);
      ReplaceTextIn(t, address, kLinkStart + StripCodes(address) + kLinkEnd);
    }
    q = p + static_cast<long long>(length) + 9;
  }
  return t;
}

std::string TagsToCodes(std::string_view text, int mode) {
  const Settings& s = TheSettings();
  const bool raw = !text.empty() && text[0] == '\0';
  if (raw) text.remove_prefix(1);
  bool found = false;
  std::string t = AutoLink(text, found);
  static const std::array<std::pair<const char*, const char*>, 6> kPlain{
      {{"<b>", "1"}, {"</b>", "x1"}, {"<i>", "2"}, {"</i>", "x2"}, {"<u>", "4"}, {"</u>", "x4"}}};
  for (const auto& [tag, code] : kPlain) ReplaceTextIn(t, tag, AttrCode(code));
  if (mode != 0) {
    FontTags(t);
    ReplaceTextIn(t, "</font>", AttrCode("x^"));
    FadeTags(t);
    ReplaceTextIn(t, "</fade>", "");
    ReplaceTextIn(t, "</alt>", "");
  }
  const std::string& black = s.ColorTags[0].Code;
  HexTags(t, black);
  for (const ColorTag& c : s.ColorTags) {
    if (c.Tag.size() < 2) continue;
    ReplaceTextIn(t, c.Tag, c.Code);
    ReplaceTextIn(t, std::string("</").append(c.Tag, 1), black);
  }
  ReplaceTextIn(t, "<purple>", s.ColorTags[5].Code);
  ReplaceTextIn(t, "<gray>", s.ColorTags[7].Code);
  ReplaceTextIn(t, "</purple>", black);
  ReplaceTextIn(t, "</gray>", black);
  if (Has(s.OptA, optA::kNoTextStyling)) t = StripCodes(t);
  if (!raw) t = Replace(t, "\r\n", "\r\n:");
  return t;
}

}  // namespace quilm
