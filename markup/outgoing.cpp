#include "markup/outgoing.h"

#include <algorithm>
#include <vector>

#include "core/numbers.h"
#include "core/options.h"
#include "core/random.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "markup/styles.h"
#include "markup/tags.h"

namespace quilm {
namespace {

constexpr std::array<const char*, 32> kLookalikes{{
    "\x61\xE0\xE1\xE2\xE3\xE4\xE5\xAA\x40",
    "\x62\xDF",
    "\x63\xE7\xA2\xA9",
    "\x64\xF0",
    "\x65\xE8\xE9\xEA\xEB",
    "\x66\x83",
    "\x69\xEC\xED\xEE\xEF\xA6",
    "\x6A\xA1",
    "\x6C\x7C\xA3",
    "\x6E\xF1",
    "\x6F\xF2\xF3\xF4\xF5\xF6\x8D\xA4\xB0\xBA\xF8",
    "\x70\xB6\xFE",
    "\x72\xAE",
    "\x73\x9A\xA7\x24",
    "\x74\x86",
    "\x75\xB5\xF9\xFA\xFB\xFC",
    "\x78\xD7",
    "\x79\xA5",
    "\x31\xB9",
    "\x32\xB2",
    "\x33\xB3",
    "\x27\x60\xB4\x92\x91",
    "\x93\x94\xA8\x22",
    "\x2B\x87\xB1",
    "\x28\x5B\x7B",
    "\x29\x5D\x7D",
    "\x3C\x8B\xAB",
    "\x3E\x9B\xBB",
    "\x2C\x82\x84\xB8",
    "\x2E\x85\x95\xB7",
    "\x2D\x96\x97\xAC\xAD",
    "\x25\x89",
}};

// The six hexadecimal digits of a colour, written at `six`.
void WriteHexRgb(char* six, int r, int g, int b, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  for (const int c : {r, g, b}) {
    *six++ = digits[(c >> 4) & 15];
    *six++ = digits[c & 15];
  }
}

void AppendHexRgb(std::string& out, int r, int g, int b, bool upper) {
  char six[6];
  WriteHexRgb(six, r, g, b, upper);
  out.append(six, sizeof six);
}

std::string HexRgb(int r, int g, int b, bool upper) {
  std::string out;
  AppendHexRgb(out, r, g, b, upper);
  return out;
}

// ESC "[#" + six hexadecimal digits + "m", written at the end of `out`: a fade writes one per
// coloured character.
void AppendHexCode(std::string& out, int r, int g, int b, bool upper) {
  char code[10] = {kEsc, '[', '#'};
  WriteHexRgb(code + 3, r, g, b, upper);
  code[9] = 'm';
  out.append(code, sizeof code);
}

std::string HexCode(int r, int g, int b, bool upper) {
  std::string out;
  AppendHexCode(out, r, g, b, upper);
  return out;
}

int Byte(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

// The first position of a byte at or after a position, remembered so that a forward scan that
// asks again and again stays linear.
class NextOf {
 public:
  NextOf(std::string_view text, char ch) : text_(text), ch_(ch) {}
  std::size_t From(std::size_t pos) {
    if (!asked_ || pos < from_ || (at_ != std::string_view::npos && at_ < pos)) {
      asked_ = true;
      from_ = pos;
      at_ = text_.find(ch_, pos);
    }
    return at_;
  }

 private:
  std::string_view text_;
  char ch_;
  bool asked_ = false;
  std::size_t from_ = 0, at_ = 0;
};

// The text of a colour run as it is being built: everything before the current position p is
// already final (codes are only ever inserted at p and p only moves forward), so it is kept as
// the finished part plus the rest of the input.
class RunBuilder {
 public:
  // `step`: how far p moves after each insertion, so at most size / step + 1 codes of ten
  // characters go in; `room`: the longest result the caller keeps, which a colouring passes by
  // at most one code before it is given up. The result is reserved once and never grows.
  // The result is written into `out`, whose earlier content goes.
  RunBuilder(std::string& out, std::string_view in, std::size_t step, std::size_t room)
      : in_(in), out_(out), nextM_(in, 'm'), nextColon_(in, ':') {
    const std::size_t most = in.size() + 10 * (in.size() / step + 1);
    out_.clear();
    out_.reserve(room < most ? std::min(room + 10, most) : most);
  }

  bool BeforeEnd() const { return beyond_ == 0 && i_ < in_.size(); }  // p <= Len(text)
  // Every input character ends up in the result once, so the result is at least this long.
  std::size_t AtLeast() const { return in_.size() + (out_.size() - std::min(i_, in_.size())); }

  void Advance(std::size_t k) {
    if (beyond_ > 0) {
      beyond_ += k;
      return;
    }
    const std::size_t copy = std::min(k, in_.size() - i_);
    out_.append(in_.substr(i_, copy));
    i_ += copy;
    beyond_ += k - copy;
  }

  // Runs the insertion procedure at p; true when a code was inserted.
  bool Insert(int r, int g, int b, const std::string& soundTag) {
    StepOverCodes();
    StepOverSoundTag(soundTag);
    if (haveLast_ && r == lastR_ && g == lastG_ && b == lastB_) return false;
    haveLast_ = true;
    lastR_ = r, lastG_ = g, lastB_ = b;
    if (beyond_ > 0) return false;  // p lies past the end of the text + 1
    AppendHexCode(out_, r, g, b, true);
    return true;
  }

  // Appends the rest of the input; the result's length.
  std::size_t Finish() {
    out_.append(in_.substr(std::min(i_, in_.size())));
    return out_.size();
  }

 private:
  void PastEnd() { Advance(in_.size() - i_ + 1); }

  void StepOverCodes() {
    while (beyond_ == 0 && i_ + 1 < in_.size() && in_[i_] == kEsc && in_[i_ + 1] == '[') {
      const std::size_t m = nextM_.From(i_);
      if (m == std::string_view::npos) return;
      std::size_t end = m;
      if (i_ + 2 < in_.size() && in_[i_ + 2] == '^') {
        const std::size_t colon = nextColon_.From(i_ + 1);
        if (colon != std::string_view::npos) {
          end = nextM_.From(colon + 1);
          if (end == std::string_view::npos) {
            PastEnd();
            return;
          }
        }
      }
      Advance(end + 1 - i_);
    }
  }

  void StepOverSoundTag(const std::string& soundTag) {
    if (beyond_ > 0) return;
    const std::string_view rest = in_.substr(i_);
    if (rest.size() < soundTag.size() + 2 || rest[0] != '<' || rest.substr(1, soundTag.size()) != soundTag ||
        rest[soundTag.size() + 1] != '=')
      return;
    const std::size_t close = in_.find('>', i_);
    if (close == std::string_view::npos) {
      PastEnd();
      return;
    }
    Advance(close + 1 - i_);
  }

  std::string_view in_;
  std::size_t i_ = 0;       // the input character at p
  std::size_t beyond_ = 0;  // how far p lies past Len(text) + 1
  std::string& out_;
  NextOf nextM_, nextColon_;
  bool haveLast_ = false;
  int lastR_ = 0, lastG_ = 0, lastB_ = 0;
};

}  // namespace

void IntScrew() {
  auto& table = TheSession().Lookalikes;
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = kLookalikes[i];
}

std::string ScrewIt(std::string_view text) {
  const auto& table = TheSession().Lookalikes;
  std::array<std::string, 32> lowered;
  for (std::size_t i = 0; i < table.size(); ++i) lowered[i] = LCase(table[i]);
  std::string out(text);
  for (auto& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') continue;
    const char low = static_cast<char>(LowerByte(c));
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (table[i].empty() || lowered[i].find(low) == std::string::npos) continue;
      const auto n = static_cast<int>(table[i].size());
      const int pick = std::min(static_cast<int>(Rnd() * n), n - 1);
      const auto drawn = static_cast<unsigned char>(table[i][static_cast<std::size_t>(pick)]);
      ch = static_cast<char>(c == UpperByte(c) ? UpperByte(drawn) : LowerByte(drawn));
      break;
    }
  }
  return out;
}

std::string AltCaps(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    out[i] = static_cast<char>(i % 2 == 0 ? UpperByte(c) : LowerByte(c));
  }
  return out;
}

std::string QBBlend(std::string_view text, const FormatBar& bar) {
  if (bar.Blnd) return std::string(text);
  std::vector<std::size_t> set;
  for (std::size_t i = 0; i < bar.CLC.size(); ++i)
    if (bar.CLC[i]) set.push_back(i);
  const auto& tags = TheSettings().ColorTags;
  if (set.empty()) return std::string(text);
  if (set.size() == 1) return tags[set[0]].Code + std::string(text);
  // A chunk length below one (or not a number) colours every character.
  const long chunk = std::max<long>(1, CLng(Val(bar.LCD)));
  const std::size_t m = set.size();
  const std::size_t chunks = text.size() / static_cast<std::size_t>(chunk) + 1;
  std::string out;
  long previous = -1;
  for (std::size_t c = 0; c < chunks; ++c) {
    const std::size_t from = c * static_cast<std::size_t>(chunk);
    const std::string_view piece =
        from < text.size() ? text.substr(from, static_cast<std::size_t>(chunk)) : std::string_view{};
    std::size_t index;
    if (bar.Rand) {
      const auto draw = std::min(static_cast<std::size_t>(Rnd() * static_cast<double>(m)), m - 1);
      index = set[draw];
    } else {
      index = set[c % m];
    }
    const bool blank = piece.find_first_not_of(' ') == std::string_view::npos;
    if (static_cast<long>(index) != previous && !blank) out += tags[index].Code;
    previous = static_cast<long>(index);
    out += piece;
  }
  return out;
}

std::string TxtFX(std::string_view text, const FormatBar& bar) {
  std::string t(text);
  const bool colon = !t.empty() && t[0] == ':';
  if (colon) t.erase(0, 1);
  if (bar.BackW) std::reverse(t.begin(), t.end());
  if (bar.Screwed) t = ScrewIt(t);
  if (bar.AC) t = AltCaps(t);
  t = QBBlend(t, bar);
  return colon ? ":" + t : t;
}

std::string FmtOut(std::string_view text, const FormatBar& bar) {
  if (bar.NCL) return std::string(text);
  std::string t = TxtFX(text, bar);
  const Settings& s = TheSettings();
  if (bar.Blnd) {
    const std::string& colours = s.BlendColors;
    if (colours.size() / 3 == 1) {
      t = HexCode(Byte(colours, 0), Byte(colours, 1), Byte(colours, 2), false) + t;
    } else if (Has(s.OptC, optC::kBlendColors)) {
      const std::string kind = Has(s.OptC, optC::kBlendAlternate) ? "alt" : "fade";
      std::string list;
      for (std::size_t i = 0; i + 2 < colours.size(); i += 3) {
        list += i == 0 ? " #" : ",#";
        list += HexRgb(Byte(colours, i), Byte(colours, i + 1), Byte(colours, i + 2), false);
      }
      t = "<" + kind + list + ">" + t + "</" + kind + ">";
    } else {
      // The step is a byte: "Alternate by" counts from 1 to 255.
      const int step = bar.BlendAlternate ? std::clamp(s.AltStep, 1, 255) : 0;
      t = BlendTxt(StripCodes(t), colours, step, false);
    }
  }
  if (bar.Bold) t = AttrCode("1") + t;
  if (bar.Italic) t = AttrCode("2") + t;
  if (bar.Underline) t = AttrCode("4") + t;
  const bool face = bar.FntEnabled && bar.FntIndex > 0;
  const bool size = bar.FSzEnabled && bar.FSzIndex > 0;
  if (face || size) {
    std::string tag = "<font";
    if (face) tag += " face=\"" + bar.FntText + "\"";
    if (size) tag += " size=\"" + bar.FSzText + "\"";
    t = tag + ">" + t;
  }
  return t;
}

std::string BlendTxt(std::string_view text, std::string_view colours, int step, bool unlimited) {
  std::string out;
  BlendTxtInto(out, text, colours, step, unlimited, std::string::npos);
  return out;
}

bool BlendTxtInto(std::string& out, std::string_view text, std::string_view colours, int step, bool unlimited,
                  std::size_t limit) {
  auto within = [&](std::string_view whole) {
    if (whole.size() > limit) return false;
    out.assign(whole);
    return true;
  };
  // Nothing to colour: a colour code alone would only change the colour of what follows.
  if (text.empty()) {
    out.clear();
    return true;
  }
  if (text.size() > limit) return false;  // no result is shorter than its text
  const std::size_t visible = StrippedSize(text);
  if (colours.size() < 3) return within(text);
  const std::size_t n = colours.size() / 3;
  auto colour = [&](std::size_t i, int part) {
    return Byte(colours, i * 3 + static_cast<std::size_t>(part));
  };
  if (n == 1) return within(HexCode(colour(0, 0), colour(0, 1), colour(0, 2), true) + std::string(text));
  const std::string& soundTag = TheSettings().SoundTag;

  if (step != 0 || visible < n) {
    const std::size_t every = visible < n ? 1 : static_cast<std::size_t>(std::clamp(step, 1, 255));
    RunBuilder run(out, text, every, limit);
    std::size_t index = 0;
    do {
      run.Insert(colour(index, 0), colour(index, 1), colour(index, 2), soundTag);
      index = (index + 1) % n;
      run.Advance(every);
      if (run.AtLeast() > limit) return false;
    } while (run.BeforeEnd());
    return run.Finish() <= limit;
  }

  // Fade: j characters share one colour step, k steps lead from one colour to the next.
  std::size_t j = 1;
  if (!unlimited) {
    const long room = 512 - static_cast<long>(text.size());
    bool fits = false;
    for (j = 1; room >= 0 && j + 1 <= visible; ++j) {
      if (static_cast<long>(10 * visible / j) <= room) {
        fits = true;
        break;
      }
    }
    if (!fits) return within(text);
  }
  // With more colour pairs than steps fit, a pair would get no step at all (and the pair
  // index would divide by zero): each step then moves on to the next colour.
  const long k = std::max<long>(1, CLng(static_cast<double>(visible / (n - 1)) / static_cast<double>(j)));
  RunBuilder run(out, text, j, limit);
  float r = 0, g = 0, b = 0, dr = 0, dg = 0, db = 0;
  long pair = -1;
  long s = 0;
  do {
    const long i = s / k;
    if (i != pair) {
      pair = i;
      const auto at = static_cast<std::size_t>(std::min<long>(i, static_cast<long>(n) - 1));
      r = static_cast<float>(colour(at, 0));
      g = static_cast<float>(colour(at, 1));
      b = static_cast<float>(colour(at, 2));
      if (i < static_cast<long>(n) - 1) {
        dr = static_cast<float>((colour(at + 1, 0) - colour(at, 0)) / static_cast<double>(k));
        dg = static_cast<float>((colour(at + 1, 1) - colour(at, 1)) / static_cast<double>(k));
        db = static_cast<float>((colour(at + 1, 2) - colour(at, 2)) / static_cast<double>(k));
      } else {
        dr = dg = db = 0;
      }
    }
    r = std::clamp(r, 0.0f, 255.0f);
    g = std::clamp(g, 0.0f, 255.0f);
    b = std::clamp(b, 0.0f, 255.0f);
    run.Insert(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b), soundTag);
    r += dr;
    g += dg;
    b += db;
    run.Advance(j);
    ++s;
    if (run.AtLeast() > limit) return false;
  } while (run.BeforeEnd());
  return run.Finish() <= limit;
}

}  // namespace quilm
