// The RTF reader. Longer than most files: the control words it knows are listed one to a line
// in a table looked up at compile time, and the byte classes and scanners that keep long texts
// cheap sit beside the one state machine that uses them.
#include "platform/richtext/rtf_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>

#include "core/byte_scan.h"
#include "core/cp1252.h"
#include "core/strings.h"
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
  // What the format is known to hold, so that a word setting what it already holds changes
  // nothing (a transcript resets its format on every line): the format "\plain" makes, and the
  // name of font `font`. Each is known while the font table and default font are as they were
  // then: while the reader's count of their changes is the one kept here (0: not known).
  std::size_t plainAt = 0;
  std::size_t fontAt = 0;
  int font = 0;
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

// A control word's first 24 letters packed eight to a number, the first letter lowest, the
// rest zero. Every keyword is shorter, and letters are never zero, so two words of at most 24
// letters have the same key only when they are the same word, and a longer word has none of a
// keyword's keys (its third number is full).
struct WordKey {
  std::uint64_t part[3] = {0, 0, 0};
};

constexpr WordKey KeyOf(std::string_view word) {
  WordKey key;
  for (std::size_t i = 0; i < word.size() && i < 24; ++i)
    key.part[i / 8] |= std::uint64_t{static_cast<unsigned char>(word[i])} << (8 * (i % 8));
  return key;
}

// The keywords sit in a table of 512 slots, each in a slot of its own, so that a word is looked
// up with one slot and one comparison of its key. The multiplier was found by trying; building
// the table fails to compile if two keywords share a slot.
constexpr std::uint64_t kKeywordMultiplier = 0x4f6da58bff262e59ULL;
constexpr unsigned kKeywordBits = 9;
constexpr std::size_t kKeywordSlots = std::size_t{1} << kKeywordBits;

constexpr std::size_t SlotOf(const WordKey& key) {
  const std::uint64_t m = kKeywordMultiplier;
  return static_cast<std::size_t>(((key.part[0] + (key.part[1] + key.part[2] * m) * m) * m) >>
                                  (64 - kKeywordBits));
}

struct KeywordSlot {
  WordKey key;
  Kw kind = Kw::kOther;
};

constexpr std::array<KeywordSlot, kKeywordSlots> BuildKeywordTable() {
  std::array<KeywordSlot, kKeywordSlots> table{};
  for (const Keyword& k : kKeywords) {
    KeywordSlot& slot = table[SlotOf(KeyOf(k.name))];
    if (slot.kind != Kw::kOther || k.name.size() >= 24) throw "two keywords share a slot";
    slot = KeywordSlot{KeyOf(k.name), k.kind};
  }
  return table;
}

constexpr std::array<KeywordSlot, kKeywordSlots> kKeywordTable = BuildKeywordTable();

constexpr Kw Classify(const WordKey& key) {
  const KeywordSlot& slot = kKeywordTable[SlotOf(key)];
  const std::uint64_t differ =
      (slot.key.part[0] ^ key.part[0]) | (slot.key.part[1] ^ key.part[1]) | (slot.key.part[2] ^ key.part[2]);
  return differ == 0 ? slot.kind : Kw::kOther;
}

constexpr WordKey kParKey = KeyOf("par");
static_assert(Classify(kParKey) == Kw::kPar && Classify(KeyOf("pa")) == Kw::kOther);

// What a byte is to the text and picture scanners, looked up instead of compared: the value of
// a hex digit (0 to 15), or one of these.
constexpr unsigned char kPlainByte = 16;
constexpr unsigned char kLineEnd = 17;         // CR, LF: layout in RTF
constexpr unsigned char kGroupOrControl = 18;  // "{", "}", "\\"
constexpr unsigned char kNulByte = 19;

constexpr std::array<unsigned char, 256> BuildByteClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const int v = HexDigit(static_cast<char>(c));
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

// Eight bytes at once: the high bit of each byte that stops plain text is set, and possibly of
// bytes after the first such one, never before it.
constexpr std::uint64_t TextStops(std::uint64_t w) {
  return ZeroBytes(w ^ (kOnes * '{')) | ZeroBytes(w ^ (kOnes * '}')) | ZeroBytes(w ^ (kOnes * '\\')) |
         ZeroBytes(w ^ (kOnes * '\r')) | ZeroBytes(w ^ (kOnes * '\n')) | ZeroBytes(w);
}
constexpr bool SameTextStops() {
  for (std::size_t c = 0; c < 256; ++c)
    if (TextStops(kOnes * c) != (kTextStops[c] != 0 ? kHighs : 0)) return false;
  return true;
}
static_assert(SameTextStops() && TextStops(0x41415C4141414141ULL) == 0x0000800000000000ULL);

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

bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// Eight bytes at once: the high bit of each byte that is not an ASCII letter. Letters are the
// bytes below 128 that fall from "a" to "z" once folded to lower case; neither sum carries into
// the next byte.
constexpr std::uint64_t NonLetterBytes(std::uint64_t w) {
  const std::uint64_t folded = (w & ~kHighs) | (kOnes * 0x20);
  const std::uint64_t fromA = folded + kOnes * (0x80 - 'a');
  const std::uint64_t pastZ = folded + kOnes * (0x80 - 'z' - 1);
  return ~(fromA & ~pastZ & ~w) & kHighs;
}

// The same for ASCII digits.
constexpr std::uint64_t NonDigitBytes(std::uint64_t w) {
  const std::uint64_t low = w & ~kHighs;
  const std::uint64_t from0 = low + kOnes * (0x80 - '0');
  const std::uint64_t past9 = low + kOnes * (0x80 - '9' - 1);
  return ~(from0 & ~past9 & ~w) & kHighs;
}

// The bytes below the first one marked in `stop`, as a mask (all of them when none is marked).
constexpr std::uint64_t BytesBefore(std::uint64_t stop) {
  return ((stop & (~stop + 1)) >> 7) - 1;
}

// How many bytes come before the first one marked in `stop` (eight when none is).
constexpr unsigned MarkedIndex(std::uint64_t stop) {
  return static_cast<unsigned>(std::countr_zero(stop)) / 8;
}

// The number that the first `count` bytes of `w` (1 to 8, all digits) write, the first digit
// the most significant: the digits are moved to the top, behind zeros, and joined in pairs,
// pairs of pairs, and halves.
constexpr std::uint64_t DigitsValue(std::uint64_t w, unsigned count) {
  std::uint64_t v = (w ^ (kOnes * '0')) << ((64 - 8 * count) & 63);
  v = ((v & 0x0F0F0F0F0F0F0F0FULL) * 2561) >> 8;
  v = ((v & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
  return ((v & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
}

// The eight-byte scans take the first byte of the text as the lowest of the number.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint64_t WordOf(std::string_view eight) {
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < 8; ++i) w |= std::uint64_t{static_cast<unsigned char>(eight[i])} << (8 * i);
  return w;
}
static_assert(NonLetterBytes(WordOf("plainZ@[")) == 0x8080000000000000ULL);
static_assert(NonDigitBytes(WordOf("8364?/:0")) == 0x0080808000000000ULL);
static_assert(DigitsValue(WordOf("8364?..."), 4) == 8364 && DigitsValue(WordOf("1234567x"), 7) == 1234567);
static_assert(BytesBefore(0x0000008000000000ULL) == 0xFFFFFFFFULL && BytesBefore(0) == ~0ULL);

// What a byte is to the main loop, and what the byte after a backslash is.
enum class At : unsigned char { kText, kOpen, kClose, kBackslash, kLineEnd };
enum class After : unsigned char { kLetter, kHex, kSelf, kNbsp, kHyphen, kStar, kLineEnd, kOther };

constexpr std::array<At, 256> BuildAt() {
  std::array<At, 256> at{};
  at['{'] = At::kOpen;
  at['}'] = At::kClose;
  at['\\'] = At::kBackslash;
  at['\r'] = At::kLineEnd;
  at['\n'] = At::kLineEnd;
  return at;
}

constexpr std::array<After, 256> BuildAfter() {
  std::array<After, 256> after{};
  for (std::size_t c = 0; c < 256; ++c)
    after[c] = IsLetter(static_cast<char>(c)) ? After::kLetter : After::kOther;
  after['\''] = After::kHex;
  after['\\'] = After::kSelf;
  after['{'] = After::kSelf;
  after['}'] = After::kSelf;
  after['~'] = After::kNbsp;
  after['_'] = After::kHyphen;
  after['*'] = After::kStar;
  after['\r'] = After::kLineEnd;
  after['\n'] = After::kLineEnd;
  return after;
}

constexpr std::array<At, 256> kAt = BuildAt();
constexpr std::array<After, 256> kAfter = BuildAfter();

class Reader {
 public:
  Reader(std::string_view rtf, const CharFormat& initial, const CharFormat& plain)
      : in_(rtf), p_(rtf.data()), n_(rtf.size()), stop_(rtf.size()), plain_(plain) {
    Group base;
    base.format = initial;
    stack_.push_back(base);
    cur_ = &stack_.back();
  }

  RunList Read() {
    // The main loop stops at the end of the text or once the document's group is closed.
    while (pos_ < stop_) Step();
    Settle();
    FitLastRun();
    // A picture cut off by the end of the text is left out rather than shown half.
    DropClosingParagraphMark();
    return std::move(runs_);
  }

 private:
  unsigned char At(std::size_t i) const { return static_cast<unsigned char>(p_[i]); }

  void Step() {
    const unsigned char c = At(pos_);
    switch (kAt[c]) {
      case At::kText:  // NULs too, which the text span skips
        if (pendingSkip_ == 0) {
          if (cur_->dest == Dest::kText) return TextSpan();
          if (cur_->dest == Dest::kPicture) return PictureSpan();
        }
        ++pos_;
        return Byte(c, false);
      case At::kOpen:
        ++pos_;
        pendingSkip_ = 0;
        lastWasCr_ = false;
        if (stack_.size() < kMaxDepth) {
          stack_.push_back(stack_.back());
          cur_ = &stack_.back();
          // A nested group inside a picture holds picture properties we do not need.
          if (cur_->dest == Dest::kPicture) cur_->dest = Dest::kSkip;
        } else {
          ++overflow_;
        }
        sawGroup_ = true;
        return;
      case At::kClose:
        ++pos_;
        pendingSkip_ = 0;
        return CloseGroup();
      case At::kBackslash:
        return ControlAt();
      case At::kLineEnd:  // a CR LF pair at once
        pos_ += n_ - pos_ >= 2 && At(pos_ + 1) == '\n' ? 2 : 1;
        return;
    }
  }

  // Plain bytes up to the next group, control word or line end, taken in one piece: the same as
  // taking them one by one, NULs left out.
  void TextSpan() {
    bool any = false;
    for (;;) {
      const std::size_t start = pos_;
      pos_ = TextEnd(pos_);
      if (pos_ > start) {
        Append(in_.substr(start, pos_ - start));
        any = true;
      }
      if (pos_ == n_ || At(pos_) != '\0') break;
      ++pos_;
    }
    if (any) {
      lastWasCr_ = false;
      closingPar_ = false;
    }
  }

  // Where the plain text from `from` ends: at the first byte that stops it (see kTextStopBytes),
  // or at the end. Sixteen bytes go to a test, in one load: a fuzzing build pays for every test
  // and every step of a pointer, and lines of text are short enough that the steps count.
  std::size_t TextEnd(std::size_t from) const {
    const char* q = p_ + from;
    std::size_t left = n_ - from;
    for (; left >= 16; left -= 16, q += 16) {
      std::uint64_t w[2];
      std::memcpy(w, q, sizeof w);
      const std::uint64_t first = TextStops(w[0]);
      const std::uint64_t second = TextStops(w[1]);
      if ((first | second) != 0) {
        // The first stop among the sixteen: in the first eight, or else in the second.
        const auto inFirst = static_cast<unsigned>(std::countr_zero(first));
        const std::uint64_t secondOnly = std::uint64_t{0} - (inFirst >> 6);
        return n_ - left + (inFirst + (static_cast<unsigned>(std::countr_zero(second)) & secondOnly)) / 8;
      }
    }
    return FindAnyOf(in_, n_ - left, kTextStopBytes);
  }

  // Text in the current format, joined to the last run while that has the same format. Whether
  // it has is remembered until the format or the last run changes, rather than asked again for
  // every piece. While it joins, the run's text is written in place: the string is kept longer
  // than its text, and `at_` and `limit_` mark where the text ends and the room given to it
  // does; the string is cut back to its text (settled) when the run stops taking text. A run
  // that has grown long takes room for the text the rest of the input is expected to bring,
  // instead of doubling again and again: a long text in one format is moved once or twice, not a
  // dozen times. A run that ends with much more room than text gives it back.
  void Append(std::string_view text) {
    if (static_cast<std::size_t>(limit_ - at_) < text.size()) Room(text.size());
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }

  // One byte of text in the current format.
  void Put(unsigned char c) {
    if (at_ == limit_) Room(1);
    *at_++ = static_cast<char>(c);
  }

  // Room for `more` bytes of text at `at_`, joining the last run (or starting one) first when
  // text does not join it yet.
  void Room(std::size_t more) {
    if (!Joins()) {
      Join();
      if (static_cast<std::size_t>(limit_ - at_) >= more) return;
    }
    std::string& t = *tail_;
    const std::size_t used = static_cast<std::size_t>(at_ - t.data());
    const std::size_t size = used + more;
    if (size > t.capacity()) {
      std::size_t room = std::max(size, 2 * t.capacity());
      if (used >= kLongRun) {
        // The rest of the input is expected to bring text as densely as the run's input so far
        // did: room for that and an eighth more, never more than the rest can bring at all, nor
        // (in case the text thins out or the run ends) more than 256 times what the run holds.
        const std::size_t rest = n_ - pos_;
        const std::size_t read = std::max<std::size_t>(pos_ - runStart_, 1);
        const std::size_t expected = size + rest / read * used + rest % read * used / read;
        room = std::min(size + rest, std::max(size, std::min(expected + expected / 8, 256 * used)));
      }
      t.resize(used);
      t.reserve(room);
    }
    // The room is handed out a piece at a time (at most as much again as the text, at most 4 KB
    // past what is asked), so that room the text never takes is not written.
    t.resize(std::min(t.capacity(), size + std::min<std::size_t>(used, 4096)));
    at_ = t.data() + used;
    limit_ = t.data() + t.size();
  }

  // Text from here on joins the last run, or a new one in the current format.
  void Join() {
    const CharFormat& format = cur_->format;
    if (runs_.empty() || runs_.back().isPicture || !(runs_.back().format == format)) {
      FitLastRun();
      Run run;
      run.format = format;
      runs_.push_back(std::move(run));
      runStart_ = pos_;
    }
    tail_ = &runs_.back().text;
    at_ = tail_->data() + tail_->size();
    limit_ = at_;
  }

  // The run that takes text holds just its text again.
  void Settle() {
    if (!Joins()) return;
    tail_->resize(static_cast<std::size_t>(at_ - tail_->data()));
    at_ = nullptr;
    limit_ = nullptr;
  }

  // Whether text in the current format joins the last run now.
  bool Joins() const { return at_ != nullptr; }

  // The text read so far (while text joins).
  std::size_t TailSize() const { return static_cast<std::size_t>(at_ - tail_->data()); }

  // The format of the current group may have changed, or the last run is to change: the next
  // text compares the format with the last run's again.
  void FormatChanged() { Settle(); }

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
      if (sawGroup_) stop_ = pos_;
      return;
    }
    const Dest closing = cur_->dest;
    stack_.pop_back();
    cur_ = &stack_.back();
    FormatChanged();
    if (pictureOpen_ && stack_.size() < pictureDepth_) EndPicture();
    if (closing == Dest::kFontTable) StoreFont();
    if (stack_.size() == 1) stop_ = pos_;  // the document's outermost group is closed
  }

  // A byte of content in the current destination. `escaped` is set for "\'hh" and "\u".
  void Byte(unsigned char c, bool escaped) {
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    switch (cur_->dest) {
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
    switch (c) {
      case 0:
        return;
      case '\n':
        if (lastWasCr_) {
          // Only escaped CRs and LFs reach here (bare ones are RTF layout): an escaped CR LF
          // pair is one line break, written as the break it is; a lone one of either is plain
          // text.
          lastWasCr_ = false;
          // The CR ends the last run.
          if (Joins())
            Put('\n');
          else
            runs_.back().text += '\n';
          return;
        }
        lastWasCr_ = false;
        break;
      case '\r':
        lastWasCr_ = true;
        break;
      default:
        lastWasCr_ = false;
        break;
    }
    Put(c);
    closingPar_ = false;
  }

  void Break(bool fromPar) {
    Put('\r');
    Put('\n');
    lastWasCr_ = false;
    closingPar_ = fromPar;
    if (fromPar) {
      parRun_ = runs_.size() - 1;
      parOffset_ = TailSize() - 2;
    }
  }

  void StoreFont() {
    if (fontNumber_ >= 0 && (fonts_.size() < kMaxTableEntries || fonts_.count(fontNumber_))) {
      std::size_t b = fontName_.find_first_not_of(' ');
      std::size_t e = fontName_.find_last_not_of(' ');
      fonts_[fontNumber_] = b == std::string::npos ? std::string() : fontName_.substr(b, e - b + 1);
      lastFont_ = nullptr;
      ++fontsVersion_;
    }
    fontName_.clear();
    fontNumber_ = -1;
  }

  // The name of font `number` in the table read so far, or null. The last one found is kept:
  // text sets the same font again and again.
  const std::string* Font(int number) {
    if (lastFont_ != nullptr && number == lastFontNumber_) return lastFont_;
    auto it = fonts_.find(number);
    if (it == fonts_.end()) return nullptr;
    lastFontNumber_ = number;
    lastFont_ = &it->second;
    return lastFont_;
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
    cur_->dest = Dest::kPicture;
    pictureOpen_ = true;
    pictureDepth_ = stack_.size();
    pictureFormat_ = cur_->format;
    picture_ = RtfPicture{};
    nibble_ = -1;
  }

  void EndPicture() {
    if (!pictureOpen_) return;
    pictureOpen_ = false;
    FormatChanged();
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
    if (n_ - pos_ >= 8) {
      // Most words are short: their letters, number and space all lie in the next eight bytes.
      const std::uint64_t w = LoadWord(p_ + pos_);
      const std::uint64_t stop = NonLetterBytes(w);
      if ((stop & 0x80) == 0) return ShortControlWord(w, stop);
      const auto c = static_cast<unsigned char>(w);
      if (c == '\'') {
        // A byte in hex, its digits among the eight.
        const unsigned hi = kByteClass[(w >> 8) & 0xFF];
        const unsigned lo = kByteClass[(w >> 16) & 0xFF];
        if ((hi | lo) >= 16) {
          ++pos_;
          return;
        }
        pos_ += 3;
        return Byte(static_cast<unsigned char>(hi * 16 + lo), true);
      }
      return ControlSymbol(c);
    }
    if (pos_ >= n_) return;
    ControlSymbol(At(pos_));
  }

  // What follows a backslash, `c` being the byte at `pos_`.
  void ControlSymbol(unsigned char c) {
    switch (kAfter[c]) {
      case After::kLetter:
        return ControlWord();
      case After::kHex:
        ++pos_;
        if (n_ - pos_ >= 2) {
          const unsigned hi = kByteClass[At(pos_)];
          const unsigned lo = kByteClass[At(pos_ + 1)];
          if ((hi | lo) < 16) {
            pos_ += 2;
            Byte(static_cast<unsigned char>(hi * 16 + lo), true);
          }
        }
        return;
      case After::kSelf:
        ++pos_;
        return Byte(c, true);
      case After::kNbsp:
        ++pos_;
        return Byte(0xA0, true);
      case After::kHyphen:
        ++pos_;
        return Byte('-', true);
      case After::kStar:
        ++pos_;
        star_ = true;
        return;
      case After::kLineEnd:
        ++pos_;
        return Word(kParKey, Kw::kPar, pos_, 0, false, 0);
      case After::kOther:  // "\-" (optional hyphen), "\|", "\:" and the rest show nothing
        ++pos_;
        if (pendingSkip_ > 0) --pendingSkip_;
        return;
    }
  }

  // A control word read from the eight bytes `w` at `pos_`, when it ends within them; any other
  // is read as ControlWord reads it.
  void ShortControlWord(std::uint64_t w, std::uint64_t stop) {
    if (stop == 0) return ControlWord();
    const unsigned letters = MarkedIndex(stop);
    WordKey key;
    key.part[0] = w & BytesBefore(stop);
    const std::uint64_t rest = w >> (8 * letters);
    const unsigned minus = (rest & 0xFF) == '-' ? 1 : 0;
    const std::uint64_t digits = rest >> (8 * minus);
    const unsigned count = MarkedIndex(NonDigitBytes(digits));
    // The byte after the digits (or after the letters, with no digits) must be among the eight.
    if (letters + minus + count >= 8) return ControlWord();
    const std::size_t start = pos_;
    bool hasParam = false;
    int param = 0;
    unsigned taken = letters;
    if (count != 0) {
      hasParam = true;
      param = static_cast<int>(DigitsValue(digits, count)) * (1 - 2 * static_cast<int>(minus));
      taken += minus + count;
    }
    taken += ((w >> (8 * taken)) & 0xFF) == ' ' ? 1 : 0;
    pos_ += taken;
    Word(key, Classify(key), start, letters, hasParam, param);
  }

  // A control word: its letters (only the first 32 count), an optional number, and the space
  // that may end it. Eight bytes are read at once where the text has them.
  void ControlWord() {
    const std::size_t start = pos_;
    WordKey key;
    pos_ = WordEnd(start, key);
    const std::size_t letters = std::min<std::size_t>(pos_ - start, 32);
    bool hasParam = false;
    int param = 0;
    Number(hasParam, param);
    if (pos_ < n_ && At(pos_) == ' ') ++pos_;
    Word(key, Classify(key), start, letters, hasParam, param);
  }

  // Where the letters from `from` end, with the first 24 of them packed into `key`.
  std::size_t WordEnd(std::size_t from, WordKey& key) const {
    std::size_t i = from;
    for (std::size_t part = 0; n_ - i >= 8; ++part) {
      const std::uint64_t w = LoadWord(p_ + i);
      const std::uint64_t stop = NonLetterBytes(w);
      if (part < 3) key.part[part] = w & BytesBefore(stop);
      if (stop != 0) return i + MarkedIndex(stop);
      i += 8;
    }
    for (; i < n_ && IsLetter(p_[i]); ++i)
      if (i - from < 24) key.part[(i - from) / 8] |= std::uint64_t{At(i)} << (8 * ((i - from) % 8));
    return i;
  }

  // The number after a control word's letters, if any: a "-" counts only before a digit, and
  // digits past eleven no longer change it.
  void Number(bool& hasParam, int& param) {
    if (n_ - pos_ >= 8) {
      const std::uint64_t w = LoadWord(p_ + pos_);
      const unsigned minus = (w & 0xFF) == '-' ? 1 : 0;
      const std::uint64_t digits = w >> (8 * minus);
      const unsigned count = MarkedIndex(NonDigitBytes(digits));
      // The digits end within these eight bytes (so there are at most seven: no limit reached).
      if (count + minus < 8) {
        if (count == 0) return;
        const auto value = static_cast<int>(DigitsValue(digits, count));
        hasParam = true;
        param = minus != 0 ? -value : value;
        pos_ += count + minus;
        return;
      }
    }
    bool negative = false;
    std::int64_t value = 0;
    if (pos_ + 1 < n_ && p_[pos_] == '-' && IsDigit(p_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < n_ && IsDigit(p_[pos_])) {
      hasParam = true;
      if (value < 100000000000LL) value = value * 10 + (p_[pos_] - '0');
      ++pos_;
    }
    param = static_cast<int>(std::clamp<std::int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
  }

  void SkipBinary(int count) {
    if (count <= 0) return;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), n_ - pos_);
    if (cur_->dest == Dest::kPicture) picture_.data.append(in_.substr(pos_, n));
    pos_ += n;
  }

  // The word's first 32 letters are the `length` at `start`, `key` holds the first 24.
  void Word(const WordKey& key, Kw kind, std::size_t start, std::size_t length, bool hasParam, int param) {
    // Text, the common case, goes straight to the words that act on it.
    if ((pendingSkip_ | static_cast<int>(star_)) == 0 && cur_->dest == Dest::kText)
      return TextWord(key, kind, hasParam, param);
    // An escaped CR and LF make one line break only side by side: a format between them (a
    // run of another look) leaves each a character of its own.
    if (kind != Kw::kU) lastWasCr_ = false;
    Group& g = *cur_;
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
        // A backslash before a line end is a "\par" with no letters of its own.
        picture_.header += length == 0 ? std::string_view("par") : in_.substr(start, length);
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
    switch (g.dest) {
      case Dest::kText:
        return TextWord(key, kind, hasParam, param);
      case Dest::kFontTable:
      case Dest::kColorTable:
        return TableWord(kind, hasParam, param);
      case Dest::kPicture:
      case Dest::kSkip:
        return;
    }
  }

  // Opens the font or colour table when the word names one; false for any other word.
  bool OpenTable(Group& g, Kw kind) {
    if (kind == Kw::kFonttbl) {
      g.dest = Dest::kFontTable;
      return true;
    }
    if (kind != Kw::kColortbl) return false;
    g.dest = Dest::kColorTable;
    colorSet_ = false;
    color_ = 0;
    return true;
  }

  // A word inside the font or colour table.
  void TableWord(Kw kind, bool hasParam, int param) {
    Group& g = *cur_;
    switch (kind) {
      case Kw::kSkippedDestination:
      case Kw::kPict:  // a picture only in text
        g.dest = Dest::kSkip;
        return;
      default:
        break;
    }
    if (OpenTable(g, kind)) return;
    if (g.dest == Dest::kFontTable) {
      if (kind == Kw::kF) {
        if (!fontName_.empty() && fontNumber_ >= 0) StoreFont();
        fontNumber_ = hasParam ? param : -1;
        fontName_.clear();
      }
      return;
    }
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
  }

  // A word in text: the destinations it may open, breaks, characters and formats.
  void TextWord(const WordKey& key, Kw kind, bool hasParam, int param) {
    // Only a "\u" leaves a CR before it waiting for its LF (see Word).
    const bool wasCr = lastWasCr_;
    lastWasCr_ = false;
    Group& g = *cur_;
    CharFormat& f = g.format;
    const bool on = !hasParam || param != 0;
    switch (kind) {
      case Kw::kBin:
        star_ = false;
        return SkipBinary(hasParam ? param : 0);
      case Kw::kSkippedDestination:
        g.dest = Dest::kSkip;
        return;
      case Kw::kPict:
        return BeginPicture();
      case Kw::kFonttbl:
      case Kw::kColortbl:
        OpenTable(g, kind);
        return;
      case Kw::kPar:
      case Kw::kSect:
      case Kw::kPage:
        return Break(kind == Kw::kPar);
      case Kw::kLine:
      case Kw::kRow:
        return Break(false);
      case Kw::kTab:
      case Kw::kCell:
        return TextByte('\t');
      case Kw::kEmdash:
        return TextByte(0x97);
      case Kw::kEndash:
        return TextByte(0x96);
      case Kw::kLquote:
        return TextByte(0x91);
      case Kw::kRquote:
        return TextByte(0x92);
      case Kw::kLdblquote:
        return TextByte(0x93);
      case Kw::kRdblquote:
        return TextByte(0x94);
      case Kw::kBullet:
        return TextByte(0x95);
      case Kw::kU:
        lastWasCr_ = wasCr;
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
        if (g.plainAt == fontsVersion_) return;
        f = plain_;
        g.fontAt = 0;
        if (const std::string* name = Font(defaultFont_)) {
          f.fontName = *name;
          g.font = defaultFont_;
          g.fontAt = fontsVersion_;
        }
        g.plainAt = fontsVersion_;
        return FormatChanged();
      }
      case Kw::kDeff:
        if (hasParam) {
          defaultFont_ = param;
          ++fontsVersion_;
        }
        return;
      case Kw::kF:
        if (!hasParam || (g.fontAt == fontsVersion_ && g.font == param)) return;
        if (const std::string* name = Font(param)) {
          f.fontName = *name;
          g.font = param;
          g.fontAt = fontsVersion_;
          g.plainAt = 0;
          FormatChanged();
        }
        return;
      case Kw::kFs:
        if (hasParam && param > 0) SetFormat(&CharFormat::fontSize, std::min(param, 3276) / 2.0);
        return;
      case Kw::kCf: {
        if (!hasParam) return;
        long color = f.color;
        if (param == 0) {
          color = plain_.color;
        } else if (param > 0 && static_cast<std::size_t>(param) < colors_.size()) {
          const long c = colors_[static_cast<std::size_t>(param)];
          color = c < 0 ? plain_.color : c;
        }
        return SetFormat(&CharFormat::color, color);
      }
      case Kw::kB:
        return SetFormat(&CharFormat::bold, on);
      case Kw::kI:
        return SetFormat(&CharFormat::italic, on);
      case Kw::kUlnone:
        return SetFormat(&CharFormat::underline, false);
      case Kw::kUlc:
        return;
      default:
        // "\ul" and its kinds ("\uld", "\ulw", ...) underline.
        if ((key.part[0] & 0xFFFF) == ('u' | 'l' << 8)) SetFormat(&CharFormat::underline, on);
        return;
    }
  }

  // Sets one part of the current group's format. A value it already has changes nothing: text
  // goes on joining the last run.
  template <typename T>
  void SetFormat(T CharFormat::*part, T value) {
    Group& g = *cur_;
    if (g.format.*part == value) return;
    g.format.*part = value;
    g.plainAt = 0;
    FormatChanged();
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
  const char* p_;
  std::size_t n_;
  std::size_t pos_ = 0;
  std::size_t stop_;  // the end of the text, or where the document's group closed
  CharFormat plain_;
  std::vector<Group> stack_;
  Group* cur_;  // the innermost group kept: the last of the stack
  std::size_t overflow_ = 0;
  bool sawGroup_ = false;
  bool star_ = false;
  int pendingSkip_ = 0;
  bool lastWasCr_ = false;

  std::map<int, std::string> fonts_;
  int lastFontNumber_ = 0;
  const std::string* lastFont_ = nullptr;
  int defaultFont_ = 0;
  std::size_t fontsVersion_ = 1;  // changes of the font table and default font, plus one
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
  // While text in the current format joins the last run: that run's text, where the text ends
  // and where the room given to it ends (`at_` is null while text does not join).
  std::string* tail_ = nullptr;
  char* at_ = nullptr;
  char* limit_ = nullptr;
  std::size_t runStart_ = 0;     // where the input was when the last run began
  bool closingPar_ = false;
  std::size_t parRun_ = 0;
  std::size_t parOffset_ = 0;
};

}  // namespace

RunList ReadRtf(std::string_view rtf, const CharFormat& initial, const CharFormat& plain) {
  return Reader(rtf, initial, plain).Read();
}

}  // namespace quilm
