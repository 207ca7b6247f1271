#include "platform/richtext/rtf_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>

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

enum class Dest { kText, kSkip, kFontTable, kColorTable, kPicture };

struct Group {
  CharFormat format;
  Dest dest = Dest::kText;
  int uc = 1;  // characters that stand in for a "\u" character
};

// Destinations whose content is never shown.
constexpr std::array<std::string_view, 52> kSkippedDestinations = {"stylesheet",
                                                                   "info",
                                                                   "header",
                                                                   "headerl",
                                                                   "headerr",
                                                                   "headerf",
                                                                   "footer",
                                                                   "footerl",
                                                                   "footerr",
                                                                   "footerf",
                                                                   "footnote",
                                                                   "ftnsep",
                                                                   "ftnsepc",
                                                                   "ftncn",
                                                                   "aftnsep",
                                                                   "aftnsepc",
                                                                   "aftncn",
                                                                   "listtable",
                                                                   "listoverridetable",
                                                                   "revtbl",
                                                                   "rsidtbl",
                                                                   "filetbl",
                                                                   "pgdsctbl",
                                                                   "xmlnstbl",
                                                                   "nonshppict",
                                                                   "fldinst",
                                                                   "objdata",
                                                                   "objclass",
                                                                   "objname",
                                                                   "datafield",
                                                                   "themedata",
                                                                   "colorschememapping",
                                                                   "latentstyles",
                                                                   "datastore",
                                                                   "generator",
                                                                   "pntxta",
                                                                   "pntxtb",
                                                                   "private",
                                                                   "bkmkstart",
                                                                   "bkmkend",
                                                                   "template",
                                                                   "userprops",
                                                                   "docvar",
                                                                   "pnseclvl",
                                                                   "mmathPr",
                                                                   "atnid",
                                                                   "atnauthor",
                                                                   "annotation",
                                                                   "comment",
                                                                   "title",
                                                                   "author",
                                                                   "operator"};

bool IsSkippedDestination(std::string_view word) {
  return std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), word) !=
         kSkippedDestinations.end();
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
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
    if (c == '{') {
      ++pos_;
      pendingSkip_ = 0;
      lastWasCr_ = false;
      if (stack_.size() < kMaxDepth) {
        Group g = Cur();
        stack_.push_back(g);
        // A nested group inside a picture holds picture properties we do not need.
        if (g.dest == Dest::kPicture) stack_.back().dest = Dest::kSkip;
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
    } else if (c == '\r' || c == '\n') {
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

  static bool EndsSpan(char c) { return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n'; }

  // Plain bytes up to the next group, control word or line end, taken in one piece: the same as
  // taking them one by one, NULs left out.
  void TextSpan() {
    std::size_t start = pos_;
    bool any = false;
    for (; pos_ < in_.size() && !EndsSpan(in_[pos_]); ++pos_) {
      if (in_[pos_] != '\0') continue;
      if (pos_ > start) {
        AppendText(runs_, Cur().format, in_.substr(start, pos_ - start));
        any = true;
      }
      start = pos_ + 1;
    }
    if (pos_ > start) {
      AppendText(runs_, Cur().format, in_.substr(start, pos_ - start));
      any = true;
    }
    if (any) {
      lastWasCr_ = false;
      closingPar_ = false;
    }
  }

  // The hex digits of a picture up to the next group or control word; anything else between
  // them is layout.
  void PictureSpan() {
    for (; pos_ < in_.size(); ++pos_) {
      const char c = in_[pos_];
      if (c == '{' || c == '}' || c == '\\') break;
      PictureHexDigit(c);
    }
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
    AppendText(runs_, Cur().format, std::string_view(&ch, 1));
    closingPar_ = false;
  }

  void Break(bool fromPar) {
    AppendText(runs_, Cur().format, "\r\n");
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
    const int v = HexValue(c);
    if (v < 0) return;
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
      std::string word;
      while (pos_ < in_.size() && IsLetter(in_[pos_])) {
        if (word.size() < 32) word += in_[pos_];
        ++pos_;
      }
      bool hasParam = false;
      bool negative = false;
      std::int64_t param = 0;
      if (pos_ + 1 < in_.size() && in_[pos_] == '-' &&
          std::isdigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
        negative = true;
        ++pos_;
      }
      while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
        hasParam = true;
        if (param < 100000000000LL) param = param * 10 + (in_[pos_] - '0');
        ++pos_;
      }
      if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
      param = std::clamp<std::int64_t>(negative ? -param : param, INT32_MIN, INT32_MAX);
      Word(word, hasParam, static_cast<int>(param));
      return;
    }
    ++pos_;
    switch (c) {
      case '\'': {
        if (pos_ + 1 < in_.size() && HexValue(in_[pos_]) >= 0 && HexValue(in_[pos_ + 1]) >= 0) {
          const int v = HexValue(in_[pos_]) * 16 + HexValue(in_[pos_ + 1]);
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
        Word("par", false, 0);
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

  void Word(const std::string& word, bool hasParam, int param) {
    // An escaped CR and LF make one line break only side by side: a format between them (a
    // run of another look) leaves each a character of its own.
    if (word != "u") lastWasCr_ = false;
    Group& g = Cur();
    if (word == "bin") {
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
      if (!star_ && word != "pict") {
        picture_.header += '\\';
        picture_.header += word;
        if (hasParam) picture_.header += std::to_string(param);
      }
      star_ = false;
      return;
    }
    if (star_) {
      star_ = false;
      if (word != "shppict") {
        g.dest = Dest::kSkip;
        return;
      }
    }
    if (IsSkippedDestination(word)) {
      g.dest = Dest::kSkip;
      return;
    }
    if (word == "pict") {
      if (g.dest == Dest::kText)
        BeginPicture();
      else
        g.dest = Dest::kSkip;
      return;
    }
    if (word == "fonttbl") {
      g.dest = Dest::kFontTable;
      return;
    }
    if (word == "colortbl") {
      g.dest = Dest::kColorTable;
      colorSet_ = false;
      color_ = 0;
      return;
    }
    switch (g.dest) {
      case Dest::kFontTable:
        if (word == "f") {
          if (!fontName_.empty() && fontNumber_ >= 0) StoreFont();
          fontNumber_ = hasParam ? param : -1;
          fontName_.clear();
        }
        return;
      case Dest::kColorTable: {
        const long v = std::clamp(param, 0, 255);
        if (word == "red")
          color_ = (color_ & ~0xFFL) | v;
        else if (word == "green")
          color_ = (color_ & ~0xFF00L) | (v << 8);
        else if (word == "blue")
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
        TextWord(g, word, hasParam, param);
        return;
    }
  }

  void TextWord(Group& g, const std::string& word, bool hasParam, int param) {
    CharFormat& f = g.format;
    const bool on = !hasParam || param != 0;
    if (word == "par" || word == "sect" || word == "page") {
      Break(word == "par");
    } else if (word == "line" || word == "row") {
      Break(false);
    } else if (word == "tab" || word == "cell") {
      TextByte('\t');
    } else if (word == "emdash") {
      TextByte(0x97);
    } else if (word == "endash") {
      TextByte(0x96);
    } else if (word == "lquote") {
      TextByte(0x91);
    } else if (word == "rquote") {
      TextByte(0x92);
    } else if (word == "ldblquote") {
      TextByte(0x93);
    } else if (word == "rdblquote") {
      TextByte(0x94);
    } else if (word == "bullet") {
      TextByte(0x95);
    } else if (word == "u" && hasParam) {
      const char32_t cp = static_cast<char32_t>(param < 0 ? param + 65536 : param) & 0xFFFF;
      TextByte(cp == '\r' || cp == '\n' ? static_cast<unsigned char>(cp) : UnicodeToCp1252(cp));
      pendingSkip_ = g.uc;
    } else if (word == "uc" && hasParam) {
      g.uc = std::clamp(param, 0, 16);
    } else if (word == "plain") {
      f = plain_;
      auto it = fonts_.find(defaultFont_);
      if (it != fonts_.end()) f.fontName = it->second;
    } else if (word == "deff" && hasParam) {
      defaultFont_ = param;
    } else if (word == "f" && hasParam) {
      auto it = fonts_.find(param);
      if (it != fonts_.end()) f.fontName = it->second;
    } else if (word == "fs" && hasParam) {
      if (param > 0) f.fontSize = std::min(param, 3276) / 2.0;
    } else if (word == "cf" && hasParam) {
      if (param == 0) {
        f.color = plain_.color;
      } else if (param > 0 && static_cast<std::size_t>(param) < colors_.size()) {
        const long c = colors_[static_cast<std::size_t>(param)];
        f.color = c < 0 ? plain_.color : c;
      }
    } else if (word == "b") {
      f.bold = on;
    } else if (word == "i") {
      f.italic = on;
    } else if (word == "ulnone") {
      f.underline = false;
    } else if (word.rfind("ul", 0) == 0 && word != "ulc") {
      f.underline = on;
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
