// The RTF reader. Longer than most files: the control words it knows are listed one to a line
// in a table looked up at compile time, and the byte classes and scanners that keep long texts
// cheap sit beside the one state machine that uses them.
#include "platform/richtext/rtf_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include "core/byte_scan.h"
#include "core/cp1252.h"
#include "platform/richtext/rtf_writer.h"

namespace quilm {

namespace {

// Groups nested deeper than this are counted but share the state of the deepest kept group.
constexpr std::size_t kMaxDepth = 256;
// Windows font names are at most 31 characters; a longer one is cut so that a hostile font table
// cannot make every run carry a huge name.
constexpr std::size_t kMaxFontName = 64;
constexpr std::size_t kMaxTableEntries = 4096;
// A run of text this long grows by more than doubling (see Reader::Append).
constexpr std::size_t kLongRun = 4096;

enum class Dest { kText, kSkip, kFontTable, kColorTable, kPicture };

struct Group {
  CharFormat format;
  Dest dest = Dest::kText;
  int uc = 1;  // characters that stand in for a "\u" character
};

// The control words the reader acts on. Each word is looked up once, in a table built at compile
// time, instead of being compared against every known name in turn.
enum class Kw : unsigned char {
  kOther,
  kSkippedDestination,  // a destination whose content is never shown
  kBin,
  kU,
  kUc,
  kPict,
  kShppict,
  kFonttbl,
  kColortbl,
  kF,
  kRed,
  kGreen,
  kBlue,
  kPar,
  kSect,
  kPage,
  kLine,
  kRow,
  kTab,
  kCell,
  kEmdash,
  kEndash,
  kLquote,
  kRquote,
  kLdblquote,
  kRdblquote,
  kBullet,
  kPlain,
  kDeff,
  kFs,
  kCf,
  kB,
  kI,
  kUlnone,
  kUlc,
};

struct Keyword {
  std::string_view name;
  Kw kind = Kw::kOther;
};

constexpr Keyword kKeywords[] = {
    {"bin", Kw::kBin},
    {"u", Kw::kU},
    {"uc", Kw::kUc},
    {"pict", Kw::kPict},
    {"shppict", Kw::kShppict},
    {"fonttbl", Kw::kFonttbl},
    {"colortbl", Kw::kColortbl},
    {"f", Kw::kF},
    {"red", Kw::kRed},
    {"green", Kw::kGreen},
    {"blue", Kw::kBlue},
    {"par", Kw::kPar},
    {"sect", Kw::kSect},
    {"page", Kw::kPage},
    {"line", Kw::kLine},
    {"row", Kw::kRow},
    {"tab", Kw::kTab},
    {"cell", Kw::kCell},
    {"emdash", Kw::kEmdash},
    {"endash", Kw::kEndash},
    {"lquote", Kw::kLquote},
    {"rquote", Kw::kRquote},
    {"ldblquote", Kw::kLdblquote},
    {"rdblquote", Kw::kRdblquote},
    {"bullet", Kw::kBullet},
    {"plain", Kw::kPlain},
    {"deff", Kw::kDeff},
    {"fs", Kw::kFs},
    {"cf", Kw::kCf},
    {"b", Kw::kB},
    {"i", Kw::kI},
    {"ulnone", Kw::kUlnone},
    {"ulc", Kw::kUlc},
    // Destinations whose content is never shown.
    {"stylesheet", Kw::kSkippedDestination},
    {"info", Kw::kSkippedDestination},
    {"header", Kw::kSkippedDestination},
    {"headerl", Kw::kSkippedDestination},
    {"headerr", Kw::kSkippedDestination},
    {"headerf", Kw::kSkippedDestination},
    {"footer", Kw::kSkippedDestination},
    {"footerl", Kw::kSkippedDestination},
    {"footerr", Kw::kSkippedDestination},
    {"footerf", Kw::kSkippedDestination},
    {"footnote", Kw::kSkippedDestination},
    {"ftnsep", Kw::kSkippedDestination},
    {"ftnsepc", Kw::kSkippedDestination},
    {"ftncn", Kw::kSkippedDestination},
    {"aftnsep", Kw::kSkippedDestination},
    {"aftnsepc", Kw::kSkippedDestination},
    {"aftncn", Kw::kSkippedDestination},
    {"listtable", Kw::kSkippedDestination},
    {"listoverridetable", Kw::kSkippedDestination},
    {"revtbl", Kw::kSkippedDestination},
    {"rsidtbl", Kw::kSkippedDestination},
    {"filetbl", Kw::kSkippedDestination},
    {"pgdsctbl", Kw::kSkippedDestination},
    {"xmlnstbl", Kw::kSkippedDestination},
    {"nonshppict", Kw::kSkippedDestination},
    {"fldinst", Kw::kSkippedDestination},
    {"objdata", Kw::kSkippedDestination},
    {"objclass", Kw::kSkippedDestination},
    {"objname", Kw::kSkippedDestination},
    {"datafield", Kw::kSkippedDestination},
    {"themedata", Kw::kSkippedDestination},
    {"colorschememapping", Kw::kSkippedDestination},
    {"latentstyles", Kw::kSkippedDestination},
    {"datastore", Kw::kSkippedDestination},
    {"generator", Kw::kSkippedDestination},
    {"pntxta", Kw::kSkippedDestination},
    {"pntxtb", Kw::kSkippedDestination},
    {"private", Kw::kSkippedDestination},
    {"bkmkstart", Kw::kSkippedDestination},
    {"bkmkend", Kw::kSkippedDestination},
    {"template", Kw::kSkippedDestination},
    {"userprops", Kw::kSkippedDestination},
    {"docvar", Kw::kSkippedDestination},
    {"pnseclvl", Kw::kSkippedDestination},
    {"mmathPr", Kw::kSkippedDestination},
    {"atnid", Kw::kSkippedDestination},
    {"atnauthor", Kw::kSkippedDestination},
    {"annotation", Kw::kSkippedDestination},
    {"comment", Kw::kSkippedDestination},
    {"title", Kw::kSkippedDestination},
    {"author", Kw::kSkippedDestination},
    {"operator", Kw::kSkippedDestination},
};

constexpr std::uint32_t WordHash(std::string_view word) {
  std::uint32_t h = 2166136261u;
  for (const char c : word) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// Open addressing over a power of two, a third full.
constexpr std::size_t kKeywordSlots = 256;

struct KeywordSlot {
  std::string_view name;
  std::uint32_t hash = 0;
  Kw kind = Kw::kOther;
};

constexpr std::array<KeywordSlot, kKeywordSlots> BuildKeywordTable() {
  std::array<KeywordSlot, kKeywordSlots> table{};
  for (const Keyword& k : kKeywords) {
    const std::uint32_t h = WordHash(k.name);
    std::size_t i = h & (kKeywordSlots - 1);
    while (!table[i].name.empty()) i = (i + 1) & (kKeywordSlots - 1);
    table[i] = KeywordSlot{k.name, h, k.kind};
  }
  return table;
}

constexpr std::array<KeywordSlot, kKeywordSlots> kKeywordTable = BuildKeywordTable();

Kw Classify(std::string_view word) {
  const std::uint32_t h = WordHash(word);
  for (std::size_t i = h & (kKeywordSlots - 1); !kKeywordTable[i].name.empty();
       i = (i + 1) & (kKeywordSlots - 1)) {
    if (kKeywordTable[i].hash == h && kKeywordTable[i].name == word) return kKeywordTable[i].kind;
  }
  return Kw::kOther;
}

constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What a byte is to the text and picture scanners, looked up instead of compared: the value of
// a hex digit (0 to 15), or one of these.
constexpr unsigned char kPlainByte = 16;
constexpr unsigned char kLineEnd = 17;         // CR, LF: layout in RTF
constexpr unsigned char kGroupOrControl = 18;  // "{", "}", "\\"
constexpr unsigned char kNulByte = 19;

constexpr std::array<unsigned char, 256> BuildByteClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const int v = HexValue(static_cast<char>(c));
    classes[static_cast<std::size_t>(c)] = v >= 0 ? static_cast<unsigned char>(v) : kPlainByte;
  }
  classes['\r'] = kLineEnd;
  classes['\n'] = kLineEnd;
  classes['{'] = kGroupOrControl;
  classes['}'] = kGroupOrControl;
  classes['\\'] = kGroupOrControl;
  classes[0] = kNulByte;
  return classes;
}

constexpr std::array<unsigned char, 256> kByteClass = BuildByteClasses();

// The bytes that end a stretch of plain text: groups, control words, line ends and NULs.
constexpr ByteMarks BuildTextStops() {
  ByteMarks stops{};
  for (std::size_t c = 0; c < 256; ++c) stops[c] = kByteClass[c] > kPlainByte ? 1 : 0;
  return stops;
}

constexpr ByteMarks kTextStops = BuildTextStops();
// The same stops as bytes, for the scanner that takes eight at once.
constexpr std::array<unsigned char, 6> kTextStopBytes = {'{', '}', '\\', '\r', '\n', 0};

constexpr bool SameStops(const ByteMarks& marks, const std::array<unsigned char, 6>& bytes) {
  std::size_t marked = 0;
  for (const unsigned char m : marks) marked += m != 0 ? 1 : 0;
  for (const unsigned char b : bytes)
    if (marks[b] == 0) return false;
  return marked == bytes.size();
}
static_assert(SameStops(kTextStops, kTextStopBytes));

// The bytes that end a stretch of picture digits: groups and control words.
constexpr ByteMarks BuildPictureStops() {
  ByteMarks stops{};
  for (std::size_t c = 0; c < 256; ++c) stops[c] = kByteClass[c] == kGroupOrControl ? 1 : 0;
  return stops;
}

constexpr ByteMarks kPictureStops = BuildPictureStops();

unsigned char ByteClass(char c) {
  return kByteClass[static_cast<unsigned char>(c)];
}

constexpr bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr ByteMarks BuildNotLetters() {
  ByteMarks marks{};
  for (std::size_t c = 0; c < 256; ++c) marks[c] = IsLetter(static_cast<char>(c)) ? 0 : 1;
  return marks;
}

constexpr ByteMarks kNotLetters = BuildNotLetters();

bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

class Reader {
 public:
  Reader(std::string_view rtf, const CharFormat& initial, const CharFormat& plain) : in_(rtf), plain_(plain) {
    Group base;
    base.format = initial;
    stack_.push_back(base);
  }

  RunList Read() {
    while (pos_ < in_.size() && !ended_) Step();
    // A picture cut off by the end of the text is left out rather than shown half.
    DropClosingParagraphMark();
    return std::move(runs_);
  }

 private:
  Group& Cur() { return stack_.back(); }

  void Step() {
    const char c = in_[pos_];
    const unsigned char k = ByteClass(c);
    if (k <= kPlainByte) {
      // The common case first: plain bytes, one class lookup away from their span.
      if (pendingSkip_ == 0 && Cur().dest == Dest::kText) {
        TextSpan();
      } else if (pendingSkip_ == 0 && Cur().dest == Dest::kPicture) {
        PictureSpan();
      } else {
        ++pos_;
        Byte(static_cast<unsigned char>(c), false);
      }
    } else if (c == '{') {
      ++pos_;
      pendingSkip_ = 0;
      lastWasCr_ = false;
      if (stack_.size() < kMaxDepth) {
        stack_.push_back(stack_.back());
        // A nested group inside a picture holds picture properties we do not need.
        if (stack_.back().dest == Dest::kPicture) stack_.back().dest = Dest::kSkip;
      } else {
        ++overflow_;
      }
      sawGroup_ = true;
    } else if (c == '}') {
      ++pos_;
      pendingSkip_ = 0;
      CloseGroup();
    } else if (c == '\\') {
      ControlAt();
    } else if (k == kLineEnd) {
      ++pos_;
    } else if (pendingSkip_ == 0 && Cur().dest == Dest::kText) {
      TextSpan();
    } else if (pendingSkip_ == 0 && Cur().dest == Dest::kPicture) {
      PictureSpan();
    } else {
      ++pos_;
      Byte(static_cast<unsigned char>(c), false);
    }
  }

  // Plain bytes up to the next group, control word or line end, taken in one piece: the same as
  // taking them one by one, NULs left out.
  void TextSpan() {
    bool any = false;
    for (;;) {
      const std::size_t start = pos_;
      pos_ = FindAnyOf(in_, pos_, kTextStopBytes);
      if (pos_ > start) {
        Append(in_.substr(start, pos_ - start));
        any = true;
      }
      if (pos_ == in_.size() || in_[pos_] != '\0') break;
      ++pos_;
    }
    if (any) {
      lastWasCr_ = false;
      closingPar_ = false;
    }
  }

  // Text in the current format, joined to the last run while that has the same format. A run
  // that has grown long takes room for what the rest of the input can still bring at most (no
  // more than a byte for each byte read), four times its size at the most, instead of doubling
  // again and again: a long text in one format is moved a few times, not a dozen. A run that
  // ends with much more room than text gives it back.
  void Append(std::string_view text) {
    const CharFormat& format = Cur().format;
    if (!runs_.empty() && !runs_.back().isPicture && runs_.back().format == format) {
      std::string& t = runs_.back().text;
      const std::size_t size = t.size() + text.size();
      if (size > t.capacity() && t.size() >= kLongRun)
        t.reserve(std::min(size + (in_.size() - pos_), std::max(size, 4 * t.size())));
      t.append(text);
      return;
    }
    FitLastRun();
    AppendText(runs_, format, text);
  }

  void FitLastRun() {
    if (runs_.empty()) return;
    std::string& t = runs_.back().text;
    if (t.capacity() >= kLongRun && t.capacity() > 2 * t.size()) t.shrink_to_fit();
  }

  // The hex digits of a picture up to the next group or control word; anything else between
  // them is layout.
  void PictureSpan() {
    const std::size_t end = FindMarked(in_, pos_, kPictureStops);
    // Written in place into room for every digit there: a picture is mostly this.
    std::string& data = picture_.data;
    const std::size_t at = data.size();
    data.resize(at + (end - pos_) / 2 + 1);
    char* out = data.data() + at;
    int nibble = nibble_;
    for (std::size_t i = pos_; i < end; ++i) {
      // Eight digits on a byte boundary make four bytes with one test; anything else (a line
      // break, an odd digit before it) goes a byte at a time.
      while (nibble < 0 && i + 8 <= end) {
        const unsigned char* d = reinterpret_cast<const unsigned char*>(in_.data()) + i;
        const unsigned char k0 = kByteClass[d[0]], k1 = kByteClass[d[1]], k2 = kByteClass[d[2]],
                            k3 = kByteClass[d[3]], k4 = kByteClass[d[4]], k5 = kByteClass[d[5]],
                            k6 = kByteClass[d[6]], k7 = kByteClass[d[7]];
        if ((k0 | k1 | k2 | k3 | k4 | k5 | k6 | k7) >= 16) break;
        out[0] = static_cast<char>((k0 << 4) | k1);
        out[1] = static_cast<char>((k2 << 4) | k3);
        out[2] = static_cast<char>((k4 << 4) | k5);
        out[3] = static_cast<char>((k6 << 4) | k7);
        out += 4;
        i += 8;
      }
      if (i == end) break;
      const unsigned char k = ByteClass(in_[i]);
      if (k >= 16) continue;
      if (nibble < 0) {
        nibble = k;
      } else {
        *out++ = static_cast<char>((nibble << 4) | k);
        nibble = -1;
      }
    }
    data.resize(static_cast<std::size_t>(out - data.data()));
    nibble_ = nibble;
    pos_ = end;
  }

  void CloseGroup() {
    lastWasCr_ = false;
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    if (stack_.size() <= 1) {
      if (sawGroup_) ended_ = true;
      return;
    }
    const Dest closing = Cur().dest;
    stack_.pop_back();
    if (pictureOpen_ && stack_.size() < pictureDepth_) EndPicture();
    if (closing == Dest::kFontTable) StoreFont();
    if (stack_.size() == 1) ended_ = true;  // the document's outermost group is closed
  }

  // A byte of content in the current destination. `escaped` is set for "\'hh" and "\u".
  void Byte(unsigned char c, bool escaped) {
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    switch (Cur().dest) {
      case Dest::kText:
        TextByte(c);
        break;
      case Dest::kFontTable:
        if (c == ';' && !escaped) {
          StoreFont();
        } else if (c >= 0x20 && fontName_.size() < kMaxFontName) {
          fontName_ += static_cast<char>(c);
        }
        break;
      case Dest::kColorTable:
        if (c == ';' && !escaped) {
          if (colors_.size() < kMaxTableEntries) colors_.push_back(colorSet_ ? color_ : -1);
          color_ = 0;
          colorSet_ = false;
        }
        break;
      case Dest::kPicture:
        if (!escaped) PictureHexDigit(static_cast<char>(c));
        break;
      case Dest::kSkip:
        break;
    }
  }

  void TextByte(unsigned char c) {
    if (c == 0) return;
    if (c == '\n' && lastWasCr_) {
      // Only escaped CRs and LFs reach here (bare ones are RTF layout): an escaped CR LF pair
      // is one line break, written as the break it is; a lone one of either is plain text.
      lastWasCr_ = false;
      runs_.back().text += '\n';  // the CR ends this run
      return;
    }
    lastWasCr_ = (c == '\r');
    const char ch = static_cast<char>(c);
    Append(std::string_view(&ch, 1));
    closingPar_ = false;
  }

  void Break(bool fromPar) {
    Append("\r\n");
    lastWasCr_ = false;
    closingPar_ = fromPar;
    if (fromPar) {
      parRun_ = runs_.size() - 1;
      parOffset_ = runs_.back().text.size() - 2;
    }
  }

  void StoreFont() {
    if (fontNumber_ >= 0 && (fonts_.size() < kMaxTableEntries || fonts_.count(fontNumber_))) {
      std::size_t b = fontName_.find_first_not_of(' ');
      std::size_t e = fontName_.find_last_not_of(' ');
      fonts_[fontNumber_] = b == std::string::npos ? std::string() : fontName_.substr(b, e - b + 1);
    }
    fontName_.clear();
    fontNumber_ = -1;
  }

  void PictureHexDigit(char c) {
    const unsigned char k = ByteClass(c);
    if (k < 16) PictureNibble(k);
  }

  void PictureNibble(int v) {
    if (nibble_ < 0) {
      nibble_ = v;
    } else {
      picture_.data += static_cast<char>((nibble_ << 4) | v);
      nibble_ = -1;
    }
  }

  void BeginPicture() {
    Cur().dest = Dest::kPicture;
    pictureOpen_ = true;
    pictureDepth_ = stack_.size();
    pictureFormat_ = Cur().format;
    picture_ = RtfPicture{};
    nibble_ = -1;
  }

  void EndPicture() {
    if (!pictureOpen_) return;
    pictureOpen_ = false;
    FitLastRun();
    Run run;
    run.format = pictureFormat_;
    run.isPicture = true;
    run.picture = std::move(picture_);
    picture_ = RtfPicture{};
    runs_.push_back(std::move(run));
    closingPar_ = false;
    lastWasCr_ = false;
  }

  void ControlAt() {
    ++pos_;  // the backslash
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (IsLetter(c)) {
      // Only the first 32 letters of a word count.
      const std::size_t start = pos_;
      pos_ = FindMarked(in_, pos_, kNotLetters);
      const std::string_view word = in_.substr(start, std::min<std::size_t>(pos_ - start, 32));
      bool hasParam = false;
      bool negative = false;
      std::int64_t param = 0;
      if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
        negative = true;
        ++pos_;
      }
      while (pos_ < in_.size() && IsDigit(in_[pos_])) {
        hasParam = true;
        if (param < 100000000000LL) param = param * 10 + (in_[pos_] - '0');
        ++pos_;
      }
      if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
      param = std::clamp<std::int64_t>(negative ? -param : param, INT32_MIN, INT32_MAX);
      Word(word, Classify(word), hasParam, static_cast<int>(param));
      return;
    }
    ++pos_;
    switch (c) {
      case '\'': {
        if (pos_ + 1 < in_.size() && ByteClass(in_[pos_]) < 16 && ByteClass(in_[pos_ + 1]) < 16) {
          const int v = ByteClass(in_[pos_]) * 16 + ByteClass(in_[pos_ + 1]);
          pos_ += 2;
          Byte(static_cast<unsigned char>(v), true);
        }
        break;
      }
      case '\\':
      case '{':
      case '}':
        Byte(static_cast<unsigned char>(c), true);
        break;
      case '~':
        Byte(0xA0, true);
        break;
      case '_':
        Byte('-', true);
        break;
      case '*':
        star_ = true;
        break;
      case '\r':
      case '\n':
        Word("par", Kw::kPar, false, 0);
        break;
      default:  // "\-" (optional hyphen), "\|", "\:" and the rest show nothing
        if (pendingSkip_ > 0) --pendingSkip_;
        break;
    }
  }

  void SkipBinary(int count) {
    if (count <= 0) return;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), in_.size() - pos_);
    if (Cur().dest == Dest::kPicture) picture_.data.append(in_.substr(pos_, n));
    pos_ += n;
  }

  void Word(std::string_view word, Kw kind, bool hasParam, int param) {
    // An escaped CR and LF make one line break only side by side: a format between them (a
    // run of another look) leaves each a character of its own.
    if (kind != Kw::kU) lastWasCr_ = false;
    Group& g = Cur();
    if (kind == Kw::kBin) {
      star_ = false;
      SkipBinary(hasParam ? param : 0);
      return;
    }
    if (g.dest == Dest::kSkip) return;
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    if (g.dest == Dest::kPicture) {
      // Picture properties are kept as they came, to be written back; a starred one is dropped.
      if (!star_ && kind != Kw::kPict) {
        picture_.header += '\\';
        picture_.header += word;
        if (hasParam) picture_.header += std::to_string(param);
      }
      star_ = false;
      return;
    }
    if (star_) {
      star_ = false;
      if (kind != Kw::kShppict) {
        g.dest = Dest::kSkip;
        return;
      }
    }
    if (kind == Kw::kSkippedDestination) {
      g.dest = Dest::kSkip;
      return;
    }
    if (kind == Kw::kPict) {
      if (g.dest == Dest::kText)
        BeginPicture();
      else
        g.dest = Dest::kSkip;
      return;
    }
    if (kind == Kw::kFonttbl) {
      g.dest = Dest::kFontTable;
      return;
    }
    if (kind == Kw::kColortbl) {
      g.dest = Dest::kColorTable;
      colorSet_ = false;
      color_ = 0;
      return;
    }
    switch (g.dest) {
      case Dest::kFontTable:
        if (kind == Kw::kF) {
          if (!fontName_.empty() && fontNumber_ >= 0) StoreFont();
          fontNumber_ = hasParam ? param : -1;
          fontName_.clear();
        }
        return;
      case Dest::kColorTable: {
        const long v = std::clamp(param, 0, 255);
        if (kind == Kw::kRed)
          color_ = (color_ & ~0xFFL) | v;
        else if (kind == Kw::kGreen)
          color_ = (color_ & ~0xFF00L) | (v << 8);
        else if (kind == Kw::kBlue)
          color_ = (color_ & ~0xFF0000L) | (v << 16);
        else
          return;
        colorSet_ = true;
        return;
      }
      case Dest::kPicture:
      case Dest::kSkip:
        return;
      case Dest::kText:
        TextWord(g, word, kind, hasParam, param);
        return;
    }
  }

  void TextWord(Group& g, std::string_view word, Kw kind, bool hasParam, int param) {
    CharFormat& f = g.format;
    const bool on = !hasParam || param != 0;
    switch (kind) {
      case Kw::kPar:
      case Kw::kSect:
      case Kw::kPage:
        Break(kind == Kw::kPar);
        return;
      case Kw::kLine:
      case Kw::kRow:
        Break(false);
        return;
      case Kw::kTab:
      case Kw::kCell:
        TextByte('\t');
        return;
      case Kw::kEmdash:
        TextByte(0x97);
        return;
      case Kw::kEndash:
        TextByte(0x96);
        return;
      case Kw::kLquote:
        TextByte(0x91);
        return;
      case Kw::kRquote:
        TextByte(0x92);
        return;
      case Kw::kLdblquote:
        TextByte(0x93);
        return;
      case Kw::kRdblquote:
        TextByte(0x94);
        return;
      case Kw::kBullet:
        TextByte(0x95);
        return;
      case Kw::kU:
        if (hasParam) {
          const char32_t cp = static_cast<char32_t>(param < 0 ? param + 65536 : param) & 0xFFFF;
          TextByte(cp == '\r' || cp == '\n' ? static_cast<unsigned char>(cp) : UnicodeToCp1252(cp));
          pendingSkip_ = g.uc;
        }
        return;
      case Kw::kUc:
        if (hasParam) g.uc = std::clamp(param, 0, 16);
        return;
      case Kw::kPlain: {
        f = plain_;
        auto it = fonts_.find(defaultFont_);
        if (it != fonts_.end()) f.fontName = it->second;
        return;
      }
      case Kw::kDeff:
        if (hasParam) defaultFont_ = param;
        return;
      case Kw::kF:
        if (hasParam) {
          auto it = fonts_.find(param);
          if (it != fonts_.end()) f.fontName = it->second;
        }
        return;
      case Kw::kFs:
        if (hasParam && param > 0) f.fontSize = std::min(param, 3276) / 2.0;
        return;
      case Kw::kCf:
        if (!hasParam) return;
        if (param == 0) {
          f.color = plain_.color;
        } else if (param > 0 && static_cast<std::size_t>(param) < colors_.size()) {
          const long c = colors_[static_cast<std::size_t>(param)];
          f.color = c < 0 ? plain_.color : c;
        }
        return;
      case Kw::kB:
        f.bold = on;
        return;
      case Kw::kI:
        f.italic = on;
        return;
      case Kw::kUlnone:
        f.underline = false;
        return;
      case Kw::kUlc:
        return;
      default:
        // "\ul" and its kinds ("\uld", "\ulw", ...) underline.
        if (word.starts_with("ul")) f.underline = on;
        return;
    }
  }

  // The last "\par" of the text closes the last paragraph; it is not a line break of its own.
  void DropClosingParagraphMark() {
    if (!closingPar_ || parRun_ >= runs_.size()) return;
    std::string& text = runs_[parRun_].text;
    if (parOffset_ + 2 != text.size()) return;
    text.erase(parOffset_);
    if (text.empty()) runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(parRun_));
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  CharFormat plain_;
  std::vector<Group> stack_;
  std::size_t overflow_ = 0;
  bool sawGroup_ = false;
  bool ended_ = false;
  bool star_ = false;
  int pendingSkip_ = 0;
  bool lastWasCr_ = false;

  std::map<int, std::string> fonts_;
  int defaultFont_ = 0;
  int fontNumber_ = -1;
  std::string fontName_;
  std::vector<long> colors_;
  long color_ = 0;
  bool colorSet_ = false;

  bool pictureOpen_ = false;
  std::size_t pictureDepth_ = 0;
  CharFormat pictureFormat_;
  RtfPicture picture_;
  int nibble_ = -1;

  RunList runs_;
  bool closingPar_ = false;
  std::size_t parRun_ = 0;
  std::size_t parOffset_ = 0;
};

}  // namespace

RunList ReadRtf(std::string_view rtf, const CharFormat& initial, const CharFormat& plain) {
  return Reader(rtf, initial, plain).Read();
}

}  // namespace quilm
