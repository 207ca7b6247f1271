#include "render/transcript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "core/clock.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "markup/smiley_pic.h"
#include "markup/styles.h"
#include "markup/tags.h"
#include "markup/text_utils.h"
#include "markup/transcript_rules.h"
#include "platform/files.h"
#include "platform/list_box.h"
#include "platform/richtext/rich_text_box.h"
#include "render/main_link.h"
#include "render/media.h"
#include "render/render_sink.h"

namespace quilm {
namespace {

constexpr int kMaxLinks = 250;
constexpr long kBoxEnd = std::numeric_limits<long>::max();  // the box cuts it to its end

const std::string kCodeStart = "\x1B[";

// The bytes that may begin a stop of the reading (see Renderer::NextStop).
constexpr std::array<bool, 256> kMayStop = [] {
  std::array<bool, 256> may{};
  for (const unsigned char c : {'<', '\x1B', '\r', ' ', ':', ';'}) may[c] = true;
  return may;
}();

// The bytes the renderer has looked at while finding its stops, for the tests.
long bytesScanned = 0;

// The smiley's picture group, the only RTF the renderer writes itself; each is made once.
const std::string& SmileyGroup(int n) {
  static const std::array<std::string, kSmileyCount> groups = [] {
    std::array<std::string, kSmileyCount> g;
    for (int i = 0; i < kSmileyCount; ++i)
      g[static_cast<std::size_t>(i)] =
          "{\\rtf1 \r\n\\pard {\\pict\\wmetafile8\\picw312\\pich312\r\n" + SmileyPic(i) + "\r\n}\r\n\\par }";
    return g;
  }();
  return groups[static_cast<std::size_t>(n)];
}

DateTimeParts Now() {
  DateTimeParts parts;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) {
    parts.year = local.tm_year + 1900;
    parts.month = local.tm_mon + 1;
    parts.day = local.tm_mday;
    parts.weekday = local.tm_wday;
  }
  // The time of day comes from the system's own clock, so it agrees with every other reading.
  const long seconds = static_cast<long>(std::floor(Timer())) % 86400;
  parts.hour = static_cast<int>(seconds / 3600);
  parts.minute = static_cast<int>(seconds / 60 % 60);
  parts.second = static_cast<int>(seconds % 60);
  return parts;
}

bool FileOpens(const std::string& path) {
  return !path.empty() && FileExists(path);
}

void Beep() {
  TheMainLink().Beep();
}

// One call of the renderer: the text being read and the format state that codes change.
class Renderer {
 public:
  // A continuation renders the lines behind a text that was too long for one call: it gets no
  // time stamp of its own.
  // `soundMet` is shared by the calls that render one text: a text plays at most one sound.
  Renderer(std::string text, RenderSink& box, bool noSmiley, bool continuation, int readLimit, bool& soundMet)
      : text_(std::move(text)),
        box_(box),
        noSmiley_(noSmiley),
        continuation_(continuation),
        readLimit_(readLimit),
        settings_(TheSettings()),
        soundMet_(soundMet) {}

  void Run();
  // How many characters of the text as given were read (the rest lies behind the read limit).
  int Read() const { return std::clamp(p_ - 1 - inserted_, 0, given_); }

 private:
  int Find(int start, std::string_view what) const { return InStr(start, text_, what); }
  // Find for one byte, which every code's end is looked for with (a line holds many codes).
  int FindByte(int start, char c) const {
    const std::size_t at = text_.find(c, static_cast<std::size_t>(std::max(start, 1) - 1));
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }

  // The next place at or after the reading position where something other than plain text may
  // start: a tag's "<", a code's ESC "[", a line's CR LF, a space while the chat font waits for
  // one, and a smiley's ":" or ";" while smileys are drawn. Found in one pass over the text up to
  // it: searching for each kind apart, again behind every stop, read a line of many codes many
  // times over.
  int NextStop(bool smileys) {
    const std::size_t n = text_.size();
    const char* s = text_.data();
    std::size_t i = static_cast<std::size_t>(p_ - 1);
    for (; i < n; ++i) {
      const char c = s[i];
      if (!kMayStop[static_cast<unsigned char>(c)]) continue;
      if (c == '<') break;
      if ((c == '\x1B' && i + 1 < n && s[i + 1] == '[') || (c == '\r' && i + 1 < n && s[i + 1] == '\n'))
        break;
      if (c == ' ' && chatFontPending_) break;
      if ((c == ':' || c == ';') && smileys) break;
    }
    bytesScanned += static_cast<long>(std::min(i + 1, n) - static_cast<std::size_t>(p_ - 1));
    return static_cast<int>(i) + 1;
  }
  void Insert(int at, const std::string& s) {
    text_.insert(static_cast<std::size_t>(at - 1), s);
    inserted_ += Len(s);
  }
  char At(int pos) const {
    return pos >= 1 && static_cast<std::size_t>(pos) <= text_.size()
               ? text_[static_cast<std::size_t>(pos - 1)]
               : '\0';
  }

  void Flush();
  void ChatFont();
  void ApplyStyle(int n);
  void ApplyColor(long color);
  void ApplyCode(std::string_view code, int behind);
  void Link(int at);
  void EndLink(int codeStart, int behind);
  void ReadLoop();

  std::string text_;
  RenderSink& box_;
  const bool noSmiley_;
  const bool continuation_;
  const int readLimit_;  // reading stops past this position
  const Settings& settings_;
  bool& soundMet_;
  const int given_ = Len(text_);
  int inserted_ = 0;  // characters the link codes added in front of what is still to read

  std::string run_;
  int p_ = 1;
  std::optional<long> current_ = 0L;  // black at the start of every text
  bool chatFontPending_ = false;
  int red_ = 0, green_ = 0, blue_ = 0;  // what the last unpacked style left
  int linkStart_ = 0;
  bool savedBold_ = false, savedItalic_ = false, savedUnderline_ = false;
  long savedColor_ = 0;
};

// Received text only ever reaches the box as plain text with the format set before it.
void Renderer::Flush() {
  if (run_.empty()) return;
  box_.ToEnd();
  box_.Text(run_);
  run_.clear();
}

void Renderer::ChatFont() {
  box_.FontName(settings_.DefFontName);
  box_.FontSize(settings_.DefFontSize);
}

void Renderer::ApplyStyle(int n) {
  int bold = 0, italic = 0, underline = 0;
  GetStyle(settings_.DispStyles[static_cast<std::size_t>(n)], red_, green_, blue_, bold, italic, underline);
  box_.Bold(bold != 0);
  box_.Underline(underline != 0);
  box_.Italic(italic != 0);
  box_.Color(red_ + 256L * green_ + 65536L * blue_);
  ChatFont();
}

void Renderer::ApplyColor(long color) {
  if (IsTextColor(color)) box_.Color(color);
}

void Renderer::Link(int behind) {
  savedBold_ = box_.IsBold().value_or(false);
  savedUnderline_ = box_.IsUnderline().value_or(false);
  savedItalic_ = box_.IsItalic().value_or(false);
  savedColor_ = box_.CurrentColor().value_or(0);
  const std::string look = StyleCode(10);
  Insert(behind, look);
  linkStart_ = behind + Len(look);
}

void Renderer::EndLink(int codeStart, int behind) {
  if (linkStart_ >= 1 && codeStart >= linkStart_) {
    const std::string address = Mid(text_, linkStart_, codeStart - linkStart_);
    if (ListBox* links = TheMainLink().LinkList()) {
      bool found = false;
      for (int i = 0; i < links->ListCount(); ++i) {
        if (EqualsCI(links->List(i), address)) {
          links->setListIndex(i);
          found = true;
          break;
        }
      }
      if (!found && Has(settings_.OptB, optB::kSaveUrls)) {
        links->AddItem(StripCodes(address));
        links->setListIndex(links->NewIndex());
      }
      if (links->ListCount() > kMaxLinks) links->RemoveItem(0);
    }
  }
  Insert(behind, kCodeStart + "#" + ColorCodeDigits(savedColor_) + "m");
  box_.Bold(savedBold_);
  box_.Underline(savedUnderline_);
  box_.Italic(savedItalic_);
}

// `code` is a view of the text being read, valid until a link code changes that text.
void Renderer::ApplyCode(std::string_view code, int behind) {
  if (code == "1") {
    box_.Bold(true);
  } else if (code == "x1") {
    box_.Bold(false);
  } else if (code == "2") {
    box_.Italic(true);
  } else if (code == "x2") {
    box_.Italic(false);
  } else if (code == "4") {
    box_.Underline(true);
  } else if (code == "x4") {
    box_.Underline(false);
  } else if (const std::optional<Rgb> rgb = CodeColor(code)) {
    current_ = rgb->red + 256L * rgb->green + 65536L * rgb->blue;
  } else if (code[0] == '^') {
    const int colon = InStr(code, ":");
    if (colon > 0) {
      const std::string face = Mid(code, 2, colon - 2);
      const std::string size = Mid(code, colon + 1);
      if (!Trim(face).empty()) box_.FontName(face);
      if (!Trim(size).empty()) box_.FontSize(Val(size));
    }
    return;  // the current colour stays as the text has it
  } else if (code == "x^") {
    ChatFont();
  } else if (code == "s0") {
    chatFontPending_ = true;
  } else if (code == "0") {
    ApplyStyle(0);
    current_.reset();
  } else if (code == "%") {
    ApplyStyle(1);
  } else if (code == "*") {
    ApplyStyle(3);
  } else if (code == "l") {
    Link(behind);
  } else if (code == "xl") {
    EndLink(behind - 3 - Len(code), behind);
  }
  if (current_) ApplyColor(*current_);
}

void Renderer::ReadLoop() {
  const bool smileys = Has(settings_.OptB, optB::kSmileyPictures) && !noSmiley_;
  const std::string soundOpen = "<" + settings_.SoundTag;
  // A sound tag is the text that lower-cases to the tag as set: never met when the setting
  // itself holds capitals.
  const bool soundTagMet = soundOpen == LCase(soundOpen);
  while (static_cast<std::size_t>(p_) <= text_.size()) {
    // 1. The next place where something other than plain text may start.
    const int stop = NextStop(smileys);
    if (stop > p_) {
      run_ += MidView(text_, p_, stop - p_);
      p_ = stop;
    }
    const int atStop = p_;

    // 2. The chat font returns at the first space behind an "s0" code.
    if (At(p_) == ' ' && chatFontPending_) {
      chatFontPending_ = false;
      Flush();
      ChatFont();
    }

    // 3. Sound tags: never shown; only a text's first one sounds (when allowed), and a received
    // text's only while its sender has his turn: each sound starts a player.
    if (soundTagMet && At(p_) == '<' && EqualsCI(MidView(text_, p_, Len(soundOpen)), soundOpen)) {
      const bool sounds = !std::exchange(soundMet_, true);
      const int e = Find(p_, "=");
      if (e == 0) {
        if (sounds && Has(settings_.OptB, optB::kBeepMissingSounds) && ReceivedText::MayPlay()) Beep();
        const int g = Find(p_ + 2, ">");
        if (g > 0) p_ = g + 1;
      } else if (const int g = Find(e, ">"); g > 0) {
        const std::string name = Trim(Mid(text_, e + 1, g - e - 1));
        if (sounds && Has(settings_.OptA, optA::kPlaySentSounds) && ReceivedText::MayPlay()) {
          // Only a bare name inside the sound folder is ever opened.
          const std::string file = SoundTagFile(settings_.SoundDir, name);
          if (!FileOpens(file)) {
            if (Has(settings_.OptB, optB::kBeepMissingSounds)) Beep();
          } else {
            PlayWav(file);
          }
        }
        p_ = g + 1;
      }
    }

    // 4. Raw colour tags "<#" + digits + ">", red in the lowest byte.
    if (At(p_) == '<' && At(p_ + 1) == '#') {
      const int g = Find(p_ + 3, ">");
      if (g > 0) {
        const std::string digits = Mid(text_, p_ + 2, g - p_ - 2);
        if (!digits.empty()) {
          Flush();
          if (const std::optional<long> color = RawTagColor(digits)) {
            current_ = *color;
            ApplyColor(*color);
          }
          p_ = g + 1;
        }
      }
    }

    // 5. Attribute codes.
    if (At(p_) == '\x1B' && At(p_ + 1) == '[') {
      int m = 0;
      if (At(p_ + 2) == '^') {
        const int colon = Find(p_ + 3, ":");
        m = colon > 0 ? FindByte(colon + 1, 'm') : FindByte(p_ + 3, 'm');
      } else {
        m = FindByte(p_ + 3, 'm');
      }
      if (m > 0) {
        // Read where it stands: a line holds a few codes for every style it shows.
        const std::string_view code = MidView(text_, p_ + 2, m - p_ - 2);
        if (!code.empty()) {
          Flush();
          p_ = m + 1;
          ApplyCode(code, p_);
        }
      }
    }

    // 6. Smileys, drawn as pictures.
    if (smileys && (At(p_) == ':' || At(p_) == ';')) {
      std::string sequence = Mid(text_, p_, 3);
      int step = 3;
      if (InStr(sequence, "-") > 0) {
        sequence = Replace(sequence, "-", "");
      } else {
        sequence = Mid(text_, p_, 2);
        step = 2;
      }
      Flush();
      const int n = SmileyNumber(sequence);
      if (n >= 0) {
        box_.Rtf(SmileyGroup(n));
        ChatFont();
        p_ += step;
      }
    }

    // 7. A character that stopped the reading but started nothing is shown as it is.
    if (p_ == atStop) {
      const char c = At(p_);
      if (c == '<' || c == ':' || c == ';' || c == '\x1B') {
        run_ += c;
        ++p_;
      }
    }

    // 8. Line ends: every line starts in display style 0.
    if (p_ == atStop && MidView(text_, p_, 2) == kCrLf) {
      p_ += 2;
      run_ += kCrLf;
      Flush();
      ApplyStyle(0);
    }

    // 9. Positions are 16-bit: the rest of a very long text is not shown.
    if (p_ > readLimit_) break;
  }
}

void Renderer::Run() {
  box_.Begin();
  ApplyStyle(0);
  // The plain text between codes gathers here, a line's worth at most: grown step by step it
  // cost a received line two or three allocations.
  run_.reserve(text_.size());

  if (Has(settings_.OptA, optA::kFilterBadWords)) {
    for (const std::string& word : Split(TheSession().BadWords + ",", ",")) {
      if (!word.empty()) text_ = ReplaceText(text_, word, StringOf(Len(word), '*'));
    }
  }

  if (Has(settings_.OptD, optD::kTimestamp) && !continuation_)
    box_.Text(FormatTimestamp(settings_.TimestampFmt, Now()));

  ReadLoop();
  Flush();
}

// Renders display text into `sink`. Positions are 16-bit: one call of the renderer reads at most
// `limits.maxText` characters (32767) and stops behind position `limits.readLimit` (32000). A
// longer text is rendered in further calls, so that no line behind the limit is lost: only the
// rest of a line that itself runs past the limit is left out, the line saying so where it is
// cut, and its line end still ends it, so the next line never joins it.
// The text is read where it stands; a copy is made only of a text that must change first, and
// of each part a call of the renderer reads.
void RenderText(const std::string& given, RenderSink& sink, const RenderLimits& limits) {
  std::string changed;
  std::string_view all = given;
  if (Has(TheSettings().OptA, optA::kNoTextStyling)) all = changed = StripCodes(all);
  // A "{\" never reaches the box in one run: the no-effect code "." splits it.
  if (all.find("{\\") != std::string_view::npos) all = changed = ReplaceText(all, "{\\", "{\x1B[.m\\");
  bool noSmiley = false;
  bool soundMet = false;
  if (!all.empty() && all[0] == '\0') {
    all.remove_prefix(1);
    noSmiley = true;
  }
  std::size_t from = 0;
  while (from < all.size()) {
    // Whole lines up to the read limit; a first line longer than that alone, cut as one call
    // cuts it, never between its CR and LF.
    std::size_t length = all.size() - from;
    if (length > static_cast<std::size_t>(limits.readLimit)) {
      const std::size_t lastBreak = all.substr(from, static_cast<std::size_t>(limits.readLimit)).rfind(kCrLf);
      if (lastBreak != std::string_view::npos) {
        length = lastBreak + 2;
      } else {
        length = std::min<std::size_t>(static_cast<std::size_t>(limits.maxText), length);
        if (all.substr(from + length - 1, 2) == kCrLf) --length;
      }
    }
    Renderer renderer(std::string(all.substr(from, length)), sink, noSmiley, from > 0, limits.readLimit,
                      soundMet);
    renderer.Run();
    const std::size_t read = static_cast<std::size_t>(renderer.Read());
    if (from + read >= all.size() || read == 0) break;
    from += read;
    // Cut inside a line: what is left of it goes, and the line says how much; its line end
    // comes first in the next call.
    if (all.substr(from - std::min<std::size_t>(from, 2), 2) != kCrLf) {
      const std::size_t end = all.find(kCrLf, from);
      const std::size_t left =
          StripCodes(all.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from))
              .size();
      if (left > 0) {
        Renderer note(kCodeStart + "2m [... " + std::to_string(left) +
                          " more characters of this line are not shown]" + kCodeStart + "x2m",
                      sink, true, true, limits.readLimit, soundMet);
        note.Run();
      }
      from = end;
      if (from == std::string_view::npos) break;
    }
  }
}

// Makes room for the runs a text is likely to render into at once (a run every few characters
// at most, up to a bound), instead of moving them every time the list doubles.
void ReserveRuns(RunSink& sink, const std::string& text) {
  constexpr std::size_t kCharactersPerRun = 8;
  constexpr std::size_t kMostReserved = 4096;
  sink.Runs().reserve(std::min(text.size() / kCharactersPerRun, kMostReserved) + 1);
}

// Writes rendered runs at the end of a transcript. A paused transcript keeps its selection and
// view and is not redrawn while it changes; one that follows its chat shows the new end.
void HandOver(const RunList& runs, RichTextBox& target) {
  if (runs.empty()) return;
  const bool paused = IsPausedTag(target.Tag());
  long savedStart = 0;
  long savedLength = 0;
  ScrollPoint savedScroll;
  if (paused) {
    target.setRedraw(false);
    savedStart = target.SelStart();
    savedLength = target.SelLength();
    savedScroll = target.ScrollPos();
  }
  target.setSelStart(kBoxEnd);
  target.setSelRuns(runs);
  if (paused) {
    target.setSelStart(savedStart);
    target.setSelLength(savedLength);
    target.setScrollPos(savedScroll);
    target.setRedraw(true);
  } else {
    target.setSelStart(target.TextLength() - 1);
  }
}

// The chat display's box now: the full-screen view while it is shown, else the transcript.
RichTextBox* ChatTarget() {
  MainLink& link = TheMainLink();
  RichTextBox* target = link.FullViewBox();
  return target ? target : link.TranscriptBox();
}

// The lines of an open chat batch, waiting for the chat display. They go to whichever box shows
// the chat when they are written: a view that opens or closes meanwhile takes the transcript's
// text with it, so the waiting lines still follow that text, and no box that may have gone is
// kept.
struct PendingChat {
  int open = 0;
  RunList runs;

  void Flush() {
    RunList lines = std::exchange(runs, RunList());
    if (lines.empty()) return;
    if (RichTextBox* box = ChatTarget()) HandOver(lines, *box);
  }
};

PendingChat& Pending() {
  static PendingChat pending;
  return pending;
}

}  // namespace

void Render(std::string text, RichTextBox& box, RichTextBox& target, const RenderLimits& limits) {
  if (&box == &target) {
    // Written at the end, never over what the user has selected in the box.
    const bool paused = IsPausedTag(target.Tag());
    if (paused) target.setRedraw(false);
    BoxSink sink(target);
    RenderText(text, sink, limits);
    if (paused) target.setRedraw(true);
    return;
  }
  RunSink sink(box.EmptyTypingFormat());
  ReserveRuns(sink, text);
  RenderText(text, sink, limits);
  HandOver(sink.Runs(), target);
}

void AddChat(const std::string& text) {
  RichTextBox* scratch = TheMainLink().ScratchBox();
  if (!scratch || !ChatTarget()) return;
  // The line is rendered straight behind those of an open batch, where it waits; without a
  // batch it is written at once. A list of its own, moved over, cost every line an allocation
  // and every run a move.
  PendingChat& pending = Pending();
  RunSink sink(scratch->EmptyTypingFormat(), pending.runs);
  RenderText(text, sink, RenderLimits{});
  if (pending.open == 0) pending.Flush();
}

ChatBatch::ChatBatch() {
  // A batch opened inside another (a box's own event loop let a read in) shows what the outer
  // one holds first, so lines keep their order.
  PendingChat& pending = Pending();
  pending.Flush();
  ++pending.open;
}

ChatBatch::~ChatBatch() {
  PendingChat& pending = Pending();
  --pending.open;
  pending.Flush();
}

void ChatBatch::Flush() {
  Pending().Flush();
}

long RenderedBytesScannedForTests() {
  return bytesScanned;
}

void RawAdd(const std::string& text) {
  TheMainLink().RawAppend(text);
}

}  // namespace quilm
