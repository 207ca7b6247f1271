// The rich-text box over a Qt text document. One file, longer than most: the box's private
// part holds the positions (CR LF counted as two), the formats, the pictures, the RTF kept per
// paragraph and the selection kept while hidden, and every public call works on all of them at
// once; split, that state would have to be shared across files.
#include "platform/richtext/rich_text_box.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/byte_scan.h"
#include "core/cp1252.h"
#include "platform/qt_text.h"
#include "platform/richtext/lazy_layout.h"
#include "platform/richtext/picture.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_writer.h"
#include "platform/timer.h"

namespace quilm {

namespace {

constexpr int kPictureIdProperty = QTextFormat::UserProperty + 1;
constexpr char16_t kObjectChar = 0xFFFC;
// A lone CR or LF that code inserts is a character of its own: one position, shown as a break
// inside its paragraph. The document holds it as a line separator; one that stands for an LF
// carries this property.
constexpr int kLoneLfProperty = QTextFormat::UserProperty + 2;
constexpr char16_t kLoneBreakChar = 0x2028;

// Our text as bytes, written at the end of `out`: a picture reads as one space, like any
// one-character object; a lone break reads as the byte it was.
void AppendBytes(std::string& out, QStringView text, bool loneLf) {
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(text.size()));
  char* p = out.data() + at;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    char32_t cp = c.unicode();
    if (cp == kObjectChar) {
      cp = u' ';
    } else if (cp == kLoneBreakChar) {
      cp = loneLf ? u'\n' : u'\r';
    } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(c, text[i + 1]);
      ++i;
    }
    *p++ = static_cast<char>(UnicodeToCp1252(cp));
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

// Bytes as Qt text, written into `out`, which keeps its room from one call to the next: the
// document copies what is inserted, so one buffer serves every insertion of a box.
const QString& Utf16Into(QString& out, std::string_view bytes) {
  out.resize(static_cast<qsizetype>(bytes.size()));
  QChar* p = out.data();
  for (const char c : bytes)
    *p++ = QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c))));
  return out;
}

// Inserts bytes as plain text in one format: a CR LF pair starts a paragraph, a lone CR or LF
// stays one character. `scratch` holds the text on its way to the document.
void InsertPlain(QTextCursor& c, std::string_view bytes, const QTextCharFormat& f, QString& scratch) {
  static constexpr std::array<unsigned char, 2> kBreaks = {'\r', '\n'};
  std::size_t from = 0;
  for (std::size_t i = FindAnyOf(bytes, 0, kBreaks); i < bytes.size(); i = FindAnyOf(bytes, i + 1, kBreaks)) {
    const char ch = bytes[i];
    if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (i > from) c.insertText(Utf16Into(scratch, bytes.substr(from, i - from)), f);
    QTextCharFormat lone = f;
    if (ch == '\n') lone.setProperty(kLoneLfProperty, true);
    c.insertText(QString(QChar(kLoneBreakChar)), lone);
    from = i + 1;
  }
  if (from == 0) {
    c.insertText(Utf16Into(scratch, bytes), f);
  } else {
    if (from < bytes.size()) c.insertText(Utf16Into(scratch, bytes.substr(from)), f);
    c.setCharFormat(f);
  }
}

QColor ToQColor(long c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

long FromQColor(const QColor& c) {
  return c.red() + 256L * c.green() + 65536L * c.blue();
}

// Takes the picture properties a cursor picks up next to a picture off a format, in place: a
// format not shared with another copy is not copied for it.
void StripToText(QTextCharFormat& f) {
  // Clearing a property copies a shared format even when it lacks the property: a text format
  // is left as it is.
  for (const int property :
       {int(QTextFormat::ObjectType), int(QTextFormat::ImageName), int(QTextFormat::ImageWidth),
        int(QTextFormat::ImageHeight), kPictureIdProperty, kLoneLfProperty}) {
    if (f.hasProperty(property)) f.clearProperty(property);
  }
}

// A text format without the picture properties a cursor picks up next to a picture.
QTextCharFormat TextFormatOnly(QTextCharFormat f) {
  StripToText(f);
  return f;
}

// A change of format with the properties it sets (`keys`, when known).
struct FormatChange {
  const QTextCharFormat* format = nullptr;
  const std::vector<int>* keys = nullptr;
};

// Whether a text format (one without picture or lone-break properties) already has the
// properties that `changes`, merged in order, set, with the values they set.
bool HoldsAlready(const QTextCharFormat& now, const FormatChange* changes, std::size_t count) {
  for (const int property :
       {int(QTextFormat::ObjectType), int(QTextFormat::ImageName), int(QTextFormat::ImageWidth),
        int(QTextFormat::ImageHeight), kPictureIdProperty, kLoneLfProperty}) {
    if (now.hasProperty(property)) return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    for (const int key : *changes[i].keys) {
      bool overridden = false;  // a later change sets it again
      for (std::size_t j = i + 1; j < count && !overridden; ++j)
        overridden =
            std::find(changes[j].keys->begin(), changes[j].keys->end(), key) != changes[j].keys->end();
      if (overridden) continue;
      if (!now.hasProperty(key) || !(now.property(key) == changes[i].format->property(key))) return false;
    }
  }
  return true;
}

// Where a picture's digits go in a paragraph's kept RTF, and which picture's.
struct PictureHole {
  std::size_t at = 0;
  int id = -1;
};

// The RTF of one paragraph, kept on the paragraph until the paragraph changes. Pictures' digits
// are left out and written from the box's one copy of each: a transcript's lines hold the same
// few smileys again and again. The sizes of the valid ones (digits counted) add up in `sum`,
// shared with the box: a paragraph that goes takes its size with it, even once the box itself
// is gone.
struct ParagraphRtf : QTextBlockUserData {
  explicit ParagraphRtf(std::shared_ptr<std::size_t> total) : sum(std::move(total)) {}
  ~ParagraphRtf() override { Invalidate(); }
  void Invalidate() {
    if (valid) *sum -= size;
    valid = false;
  }
  // `digits`: the size of the digits of all the holes.
  void Set(std::string_view text, const std::vector<PictureHole>& at, std::size_t digits) {
    Invalidate();
    rtf.assign(text);
    // One picture, the common case, is kept without a list of its own.
    if (at.size() == 1) {
      one = at.front();
      holes.clear();
    } else {
      holes = at;
    }
    count = at.size();
    size = rtf.size() + digits;
    *sum += size;
    valid = true;
  }
  std::shared_ptr<std::size_t> sum;
  std::string rtf;
  std::span<const PictureHole> Holes() const {
    return count == 1 ? std::span<const PictureHole>(&one, 1) : std::span<const PictureHole>(holes);
  }
  PictureHole one;
  std::vector<PictureHole> holes;
  std::size_t count = 0;
  std::size_t size = 0;
  bool valid = false;
};

}  // namespace

// The editing widget: pastes and drops come in as plain text with the caret's format, and
// Shift+Enter starts a paragraph like Enter, so the content only ever holds what the box models.
class RichTextEdit : public QTextEdit {
 public:
  // The box has no menu of its own: a right click is the program's to answer (the transcript
  // pops up its own menu on the press).
  explicit RichTextEdit(QWidget* parent) : QTextEdit(parent) { setContextMenuPolicy(Qt::PreventContextMenu); }
  std::function<void(const std::string&)> pastePlain;

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override { return source->hasText(); }
  void insertFromMimeData(const QMimeData* source) override {
    if (source->hasText() && pastePlain) pastePlain(FromQString(source->text()));
  }
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ShiftModifier)) {
      QKeyEvent plain(e->type(), e->key(), e->modifiers() & ~Qt::ShiftModifier, e->text(), e->isAutoRepeat(),
                      static_cast<ushort>(e->count()));
      QTextEdit::keyPressEvent(&plain);
      e->setAccepted(plain.isAccepted());
      return;
    }
    QTextEdit::keyPressEvent(e);
  }
};

// Brings the widget's caret up to date before the widget itself needs it: before input reaches it
// and when it is shown.
class CaretCatchUp : public QObject {
 public:
  explicit CaretCatchUp(std::function<void()> catchUp) : catchUp_(std::move(catchUp)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::InputMethod:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
      case QEvent::FocusIn:
      case QEvent::Show:
        catchUp_();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  std::function<void()> catchUp_;
};

// Counts the box's paints and remembers when the last one was.
class PaintWatch : public QObject {
 public:
  long paints = 0;
  QElapsedTimer last;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      last.start();
    }
    return false;
  }
};

struct RichTextBox::Impl {
  RichTextBox& box;
  QPointer<RichTextEdit> edit;
  QTextDocument* doc = nullptr;
  std::vector<QMetaObject::Connection> connections;

  mutable RtfTables tables;
  mutable QString tablesFontKey;
  mutable long encoded = 0;
  // The sizes of the paragraphs' RTF, and the stretch of the document (positions now) whose
  // paragraphs may have none yet: measuring a growing transcript encodes only its new lines.
  std::shared_ptr<std::size_t> rtfSum = std::make_shared<std::size_t>(0);
  mutable int unencodedFrom = 0;
  mutable int unencodedTo = std::numeric_limits<int>::max();
  // (header, data) -> id; equal pictures share one. Looked up by views, without building a key.
  struct PictureKeyLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      const int header = std::string_view(a.first).compare(std::string_view(b.first));
      return header != 0 ? header < 0 : std::string_view(a.second) < std::string_view(b.second);
    }
  };
  std::map<std::pair<std::string, std::string>, int, PictureKeyLess> pictureIds;
  int lastPictureId = -1;
  std::vector<RtfPicture> pictures;

  int opDepth = 0;
  bool formatOnlyOp = false;
  bool changedInOp = false;
  bool userChanged = false;
  long lastSelStart = 0;
  long lastSelLength = 0;
  int rightMargin = 0;
  bool stickToEnd = false;
  bool keepShapes = false;
  int lastMaximum = 0;  // of the vertical scroll bar, before its latest change

  // The selection. The widget scrolls its caret into view on every change of its cursor, which
  // lays out the caret's paragraph again; one long line written run by run into a hidden box
  // paid that for every run. While the box is hidden, code moves `sel` instead, and the widget
  // takes it over when something needs the widget's own caret: input, showing, the view, or at
  // the latest the next turn of the event loop.
  QTextCursor sel;
  bool selAhead = false;
  long caretUpdates = 0;
  std::unique_ptr<CaretCatchUp> catchUp;

  // With the lazy layout, a change within a frame of the last paint holds the box's painting
  // (its scroll bars' too) until that frame is over: a flood read in many small slices is drawn
  // once a frame, not once a slice.
  LazyDocumentLayout* lazy = nullptr;
  std::unique_ptr<PaintWatch> paintWatch;
  std::unique_ptr<QTimer> frameEnd;
  int frameMs = kFrameMs;
  long framesHeld = 0;

  void HoldFrame() {
    if (!lazy || !edit || frameEnd->isActive() || !paintWatch->last.isValid()) return;
    const qint64 since = paintWatch->last.elapsed();
    if (since >= frameMs) return;
    edit->setUpdatesEnabled(false);
    ++framesHeld;
    lazy->setEndHeld(true);
    frameEnd->start(static_cast<int>(frameMs - since));
  }

  explicit Impl(RichTextBox& b) : box(b) {}
  class Operation;

  // --- positions ---------------------------------------------------------------------------

  long Length() const { return doc->characterCount() - 1 + doc->blockCount() - 1; }

  long OursFromQt(int q) const { return q + doc->findBlock(q).blockNumber(); }

  int QtFromOurs(long ours) const {
    const long length = Length();
    if (ours >= length) return doc->characterCount() - 1;  // the end, where text is appended
    ours = std::max(ours, 0L);
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {  // the last paragraph that starts at or before `ours`
      const int mid = (lo + hi + 1) / 2;
      if (doc->findBlockByNumber(mid).position() + mid <= ours)
        lo = mid;
      else
        hi = mid - 1;
    }
    const QTextBlock b = doc->findBlockByNumber(lo);
    const long offset = ours - (b.position() + lo);
    // A position between the CR and the LF of a line break counts as the end of the line.
    return b.position() + static_cast<int>(std::min<long>(offset, b.length() - 1));
  }

  // The text of the paragraphs between two positions: taken from one copy of the whole
  // document's text when they make up a good part of it (each paragraph's own copy costs an
  // allocation), else paragraph by paragraph.
  class ParagraphTexts {
   public:
    ParagraphTexts(const QTextDocument& doc, int from, int to) {
      if (static_cast<long>(std::min(to, doc.characterCount()) - from) * 4 >= doc.characterCount()) {
        whole_ = doc.toRawText();
        useWhole_ = true;
      }
    }
    QStringView Of(const QTextBlock& b) {
      if (useWhole_) return QStringView(whole_).mid(b.position(), b.length() - 1);
      one_ = b.text();
      return one_;
    }

   private:
    QString whole_;
    QString one_;
    bool useWhole_ = false;
  };

  std::string TextBetween(int from, int to) const {
    std::string out;
    if (to <= from) return out;
    // A character is a byte at most, and a line break (one character here) two.
    const int breaks = std::max(0, doc->findBlock(to).blockNumber() - doc->findBlock(from).blockNumber());
    out.reserve(static_cast<std::size_t>(to - from + breaks));
    ParagraphTexts texts(*doc, from, to);
    // A paragraph that starts exactly at `to` still brings the line break in front of it.
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
      if (b.position() > from) out += "\r\n";
      const int start = std::max(from, b.position()) - b.position();
      const int end = std::min(to, b.position() + b.length() - 1) - b.position();
      if (end <= start) continue;
      const QStringView text = texts.Of(b);
      if (!text.contains(QChar(kLoneBreakChar))) {
        AppendBytes(out, text.mid(start, end - start), false);
        continue;
      }
      // Each lone break reads as its own byte, which its format tells.
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const int fs = std::max(start, frag.position() - b.position());
        const int fe = std::min(end, frag.position() - b.position() + frag.length());
        if (fe > fs)
          AppendBytes(out, text.mid(fs, fe - fs),
                      frag.charFormat().hasProperty(kLoneLfProperty));
      }
    }
    return out;
  }

  // --- formats -------------------------------------------------------------------------------

  CharFormat ToCharFormat(const QTextCharFormat& f) const {
    const QFont def = doc->defaultFont();
    CharFormat out;
    const QStringList families = f.fontFamilies().toStringList();
    out.fontName =
        FromQString(families.isEmpty() || families.first().isEmpty() ? def.family() : families.first());
    const double defSize = def.pointSizeF() > 0 ? def.pointSizeF() : 10;  // a font sized in pixels
    out.fontSize = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : defSize;
    out.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : def.bold();
    out.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : def.italic();
    out.underline = f.hasProperty(QTextFormat::TextUnderlineStyle) ? f.fontUnderline() : def.underline();
    const QBrush fg = f.foreground();
    out.color = fg.style() == Qt::NoBrush ? 0 : FromQColor(fg.color());
    return out;
  }

  QTextCharFormat ToQt(const CharFormat& c) const {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{c.fontName.empty() ? doc->defaultFont().family() : ToQString(c.fontName)});
    if (c.fontSize > 0) f.setFontPointSize(c.fontSize);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    f.setForeground(ToQColor(c.color));
    return f;
  }

  CharFormat DefaultFormat() const {
    CharFormat f;
    f.fontName = FromQString(doc->defaultFont().family());
    f.fontSize = doc->defaultFont().pointSizeF() > 0 ? doc->defaultFont().pointSizeF() : 10;
    return f;
  }

  QTextCursor Cursor() const {
    // What is read at the caret includes the text gathered and the changes waiting there; the
    // box itself is never const.
    if (gathering) const_cast<Impl*>(this)->WriteGathered();
    if (changeWaits) const_cast<Impl*>(this)->ApplyWaitingChange();
    return selAhead ? sel : edit->textCursor();
  }

  // The cursor a change works on: while the selection is kept here, that cursor itself, changed
  // in place (a copy would be a second cursor at the caret, which the document moves, and
  // reports as moved, at every edit); else `copy`, made a copy of the widget's, for SetCursor to
  // hand back.
  QTextCursor& EditCursor(QTextCursor& copy) {
    WriteGathered();
    if (selAhead) return sel;
    copy = edit->textCursor();
    return copy;
  }

  // Makes `c` the selection and brings the caret into view.
  void SetCursor(const QTextCursor& c) {
    if (!selAhead && edit->isVisible()) {
      ++caretUpdates;
      edit->setTextCursor(c);
      return;
    }
    sel = c;
    if (selAhead) return;
    selAhead = true;
    QMetaObject::invokeMethod(
        catchUp.get(), [this] { CatchUp(); }, Qt::QueuedConnection);
  }

  // Brings the caret into view where it is, keeping a pending insertion format.
  void ShowCaret() {
    if (!selAhead && edit->isVisible()) {
      ++caretUpdates;
      edit->ensureCursorVisible();
    } else {
      SetCursor(Cursor());
    }
  }

  // Hands a selection kept while hidden to the widget.
  void CatchUp() {
    if (!selAhead || !edit) return;
    WriteGathered();
    ApplyWaitingChange();
    selAhead = false;
    const QTextCursor c = sel;
    sel = QTextCursor();
    ++caretUpdates;
    edit->setTextCursor(c);
  }

  // The format typing at the caret would give (with a pending insertion format, that one).
  QTextCharFormat CaretFormat(const QTextCursor& c) const { return TextFormatOnly(c.charFormat()); }

  // Calls `visit` with the format of every run of characters in the selection.
  template <typename Visit>
  void ForEachSelectedFormat(const QTextCursor& c, Visit visit) const {
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (frag.position() + frag.length() <= from || frag.position() >= to) continue;
        visit(frag.charFormat());
      }
    }
  }

  // The selection's value of one format field, or no value when it is mixed.
  template <typename T, typename Get>
  std::optional<T> SelValue(Get get) const {
    if (!edit) return std::nullopt;
    if (gathering) {
      const_cast<Impl*>(this)->ApplyWaitingChange();
      if (gathering) return get(ToCharFormat(TextFormatOnly(gatheredCaret)));
    }
    const QTextCursor c = Cursor();
    if (!c.hasSelection()) return get(ToCharFormat(CaretFormat(c)));
    std::optional<T> value;
    bool mixed = false;
    ForEachSelectedFormat(c, [&](const QTextCharFormat& f) {
      const T v = get(ToCharFormat(f));
      if (!value)
        value = v;
      else if (!(*value == v))
        mixed = true;
    });
    if (mixed) return std::nullopt;
    if (!value) return get(ToCharFormat(CaretFormat(c)));  // only line breaks selected
    return value;
  }

  // `keys`, when given, are the properties that `change` sets.
  void MergeSelFormat(const QTextCharFormat& change, const std::vector<int>* keys = nullptr);
  // Merges `changes` in order; `keys` says whether each one's keys are known.
  void MergeNow(const FormatChange* changes, std::size_t count, bool keys);

  // While the box is hidden and its selection empty, changes of format at the caret wait there,
  // merged into one, until anything else is done with the box or read from it: the renderer sets
  // a line's style field by field and a colour at every code, often more than once before any
  // text comes, and each change made at once costs the document a format and the caret a move.
  // Merging changes one after another gives the format that merging them all at once gives.
  // They wait as they came, each in its own slot, which a later change of the same properties
  // takes over in place (merged in order, that is the same format again): merging them into one
  // format as they come cost allocations at every change.
  struct WaitingChange {
    QTextCharFormat format;
    std::vector<int> keys;
  };
  static constexpr std::size_t kWaitingSlots = 8;
  std::array<WaitingChange, kWaitingSlots> waiting;
  std::array<FormatChange, kWaitingSlots> waitingRefs;
  std::size_t waitingCount = 0;
  bool changeWaits = false;

  // Adds a change to those waiting, or says that there is no slot left for it. A slot is taken
  // over only while no later one sets any of its properties, which would then win over it.
  bool Wait(const QTextCharFormat& change, const std::vector<int>& keys) {
    std::size_t slot = waitingCount;
    for (std::size_t i = waitingCount; i-- > 0;) {
      if (waiting[i].keys == keys) {
        slot = i;
        break;
      }
      const bool overlaps = std::any_of(keys.begin(), keys.end(), [&](int key) {
        return std::find(waiting[i].keys.begin(), waiting[i].keys.end(), key) != waiting[i].keys.end();
      });
      if (overlaps) break;
    }
    if (slot == kWaitingSlots) return false;
    if (slot == waitingCount) {
      ++waitingCount;
      waiting[slot].keys.assign(keys.begin(), keys.end());
    }
    waiting[slot].format = change;
    changeWaits = true;
    return true;
  }

  void ApplyWaitingChange() {
    if (!changeWaits) return;
    changeWaits = false;
    const std::size_t count = std::exchange(waitingCount, 0);
    // The slots stay as they are until the merge is done: nothing during it waits.
    for (std::size_t i = 0; i < count; ++i)
      waitingRefs[i] = FormatChange{&waiting[i].format, &waiting[i].keys};
    MergeNow(waitingRefs.data(), count, true);
  }

  // While the box is hidden, its caret at the end, and nobody watches its changes or keeps
  // their undo steps, text written at the caret is gathered too, with the formats it would be
  // written in, and goes into the document as one edit when anything else is done with the box
  // or read from it (at the latest at the next turn of the event loop): the renderer writes a
  // line piece by piece between its format changes, and every edit of its own cost the
  // document a round of change bookkeeping and the paragraph a new layout. The gathered pieces
  // are written with the very calls that writing each at once makes, in the same order; what
  // the caret reads in between (its format, its place) is kept here as the document would
  // give it.
  struct GatheredPiece {
    QTextCharFormat format;  // of the text; of a picture, its image format
    QTextCharFormat after;   // a picture's: the format typing goes on in
    std::size_t from = 0;    // text: its bytes in gatheredBytes
    std::size_t length = 0;
    bool picture = false;
  };
  std::vector<GatheredPiece> gathered;
  std::string gatheredBytes;
  bool gathering = false;
  // The format the caret reports (as QTextCursor::charFormat gives it) at the gathered end, and
  // whether it was set there since the last piece (it is then an insertion format of its own).
  QTextCharFormat gatheredCaret;
  bool caretSetSinceLastPiece = false;
  long gatheredLength = 0;  // positions
  long documentChanges = 0;

  // Whether text written now at the caret is gathered; starts gathering where it may.
  bool Gathers() {
    const bool watched = box.onChange || box.onSelChange;
    if (gathering) {
      if (!watched) return true;
      WriteGathered();
      return false;
    }
    // An empty box is written at once: its first format changes also set its paragraph's.
    if (watched || !edit || !selAhead || sel.hasSelection() || doc->characterCount() <= 1 ||
        sel.position() != doc->characterCount() - 1 || doc->isUndoRedoEnabled() || lazy || keepShapes)
      return false;
    gathering = true;
    gatheredCaret = sel.charFormat();
    caretSetSinceLastPiece = false;
    return true;
  }

  // Gathers text as InsertPlain would write it in `f`.
  void GatherText(std::string_view text, const QTextCharFormat& f) {
    if (text.empty()) return;
    gathered.push_back(GatheredPiece{f, {}, gatheredBytes.size(), text.size(), false});
    gatheredBytes.append(text);
    gatheredLength += static_cast<long>(text.size());
    // The caret now follows the text's last character (or, behind a lone break, has its
    // format set to the text's): either way it reports the text's format.
    gatheredCaret = f;
    caretSetSinceLastPiece = false;
  }

  void GatherRuns(const RunList& runs) {
    ForEachInsert(
        runs, [&](const std::string& text, const QTextCharFormat& f) { GatherText(text, f); },
        [&](const QTextImageFormat& image, const QTextCharFormat& after) {
          gathered.push_back(GatheredPiece{image, after, 0, 0, true});
          gatheredLength += 1;
          gatheredCaret = after;
          caretSetSinceLastPiece = false;
        });
  }

  // Writes the gathered text as one edit, the caret's format as it was left.
  void WriteGathered();

  // The last few merges made at the gathered end, by the format merged into and the changes
  // merged (whether the format held them already, else what it became): a renderer makes the
  // same few at every line, and each one made anew copies the format.
  struct KnownMerge {
    QTextCharFormat base;
    std::vector<QTextCharFormat> changes;
    bool keys = false;
    bool held = false;
    QTextCharFormat result;
  };
  std::array<KnownMerge, 8> knownMerges;
  std::size_t nextKnownMerge = 0;

  // Where the caret is, in positions, with the gathered text counted.
  long GatheredEnd() const { return Length() + gatheredLength; }

  // The format changes the setters merge, made once and kept while the same value is set again:
  // the renderer sets the same few over and over, and making one costs allocations. A yes-or-no
  // change keeps both.
  struct KeptChange {
    QTextCharFormat format;
    std::vector<int> keys;  // the properties it sets
    bool made = false;
  };
  std::array<KeptChange, 2> boldChanges, italicChanges, underlineChanges;
  KeptChange fontChange, sizeChange;
  // The last few colours: a transcript's lines take turns among a handful of them.
  struct KeptColor {
    long color = 0;
    KeptChange change;
  };
  std::vector<KeptColor> colorChanges;
  std::string keptFont;
  double keptSize = 0;

  void MergeKept(const KeptChange& kept) { MergeSelFormat(kept.format, &kept.keys); }

  const KeptChange& ColorChange(long color) {
    for (KeptColor& kept : colorChanges)
      if (kept.color == color) return kept.change;
    if (colorChanges.size() >= 8) colorChanges.erase(colorChanges.begin());
    colorChanges.push_back(KeptColor{color, {}});
    return Kept(colorChanges.back().change, false,
                [color](QTextCharFormat& f) { f.setForeground(ToQColor(color)); });
  }

  template <typename Set>
  static const KeptChange& Kept(KeptChange& kept, bool same, Set set) {
    if (!kept.made || !same) {
      kept.format = QTextCharFormat();
      set(kept.format);
      kept.keys.clear();
      const QMap<int, QVariant> properties = kept.format.properties();
      for (auto it = properties.begin(); it != properties.end(); ++it) kept.keys.push_back(it.key());
      kept.made = true;
    }
    return kept;
  }

  // --- pictures ------------------------------------------------------------------------------

  int PictureId(const RtfPicture& p) {
    // A transcript shows the same smiley again and again.
    if (lastPictureId >= 0 && pictures[static_cast<std::size_t>(lastPictureId)] == p) return lastPictureId;
    auto it = pictureIds.find(std::pair<std::string_view, std::string_view>(p.header, p.data));
    if (it != pictureIds.end()) return lastPictureId = it->second;
    const int id = static_cast<int>(pictures.size());
    pictures.push_back(p);
    pictureIds.emplace(std::pair(p.header, p.data), id);
    lastPictureId = id;

    QImage image;
    Bitmap bitmap;
    if (PictureHasWord(p, "wmetafile"))
      bitmap = DecodeMetafileBitmap(p.data);
    else if (PictureHasWord(p, "dibitmap"))
      bitmap = DecodeDib(p.data);
    else if (PictureHasWord(p, "pngblip") || PictureHasWord(p, "jpegblip"))
      image = QImage::fromData(QByteArray(p.data.data(), static_cast<qsizetype>(p.data.size())));
    if (!bitmap.empty()) {
      image = QImage(bitmap.width, bitmap.height, QImage::Format_ARGB32);
      for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
          image.setPixel(x, y, bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width + x]);
    } else if (!image.isNull()) {
      bitmap.width = image.width();
      bitmap.height = image.height();
    }
    int w = 0;
    int h = 0;
    PictureDisplaySize(p, bitmap, w, h);
    if (image.isNull()) {  // a kind we do not draw: a plain frame of its size keeps its place
      image = QImage(w, h, QImage::Format_ARGB32);
      image.fill(QColor(0xE0, 0xE0, 0xE0));
      QPainter painter(&image);
      painter.setPen(Qt::gray);
      painter.drawRect(0, 0, w - 1, h - 1);
    }
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("quilm-pict:%1").arg(id)), image);
    sizes.emplace(id, QSize(w, h));
    return id;
  }
  std::map<int, QSize> sizes;

  // The last small RTF that setSelRTF read, with the formats it was read against: the renderer
  // inserts the same smiley's picture group again and again.
  struct ReadMemo {
    std::string rtf;
    CharFormat initial;
    CharFormat plain;
    RunList runs;
    bool valid = false;
  };
  static constexpr std::size_t kReadMemoLimit = 64 * 1024;
  ReadMemo lastRead;

  // The runs of `rtf`: the remembered ones, or read into `fresh` when too big to remember.
  const RunList& ReadRtfOnce(const std::string& rtf, const CharFormat& initial, const CharFormat& plain,
                             RunList& fresh) {
    if (lastRead.valid && lastRead.rtf == rtf && lastRead.initial == initial && lastRead.plain == plain)
      return lastRead.runs;
    if (rtf.size() > kReadMemoLimit) {
      fresh = ReadRtf(rtf, initial, plain);
      return fresh;
    }
    lastRead = ReadMemo{rtf, initial, plain, ReadRtf(rtf, initial, plain), true};
    return lastRead.runs;
  }

  // The Qt formats of the last few formats inserted that name their font: a transcript's lines
  // take turns among a handful of them.
  mutable std::vector<std::pair<CharFormat, QTextCharFormat>> recentFormats;
  QTextCharFormat QtFormatOf(const CharFormat& c) const {
    if (c.fontName.empty()) return ToQt(c);  // depends on the box's font
    for (auto& [ours, theirs] : recentFormats)
      if (ours == c) return theirs;
    if (recentFormats.size() >= 8) recentFormats.erase(recentFormats.begin());
    recentFormats.emplace_back(c, ToQt(c));
    return recentFormats.back().second;
  }

  // The formats of the last picture inserted: a transcript shows the same smiley again and again.
  struct LastImage {
    int id = -1;
    CharFormat format;
    QTextImageFormat image;
    QTextCharFormat after;
    bool made = false;
  };
  LastImage lastImage;

  void InsertRuns(QTextCursor& c, const RunList& runs) {
    ForEachInsert(
        runs, [&](const std::string& text, const QTextCharFormat& f) { InsertPlain(c, text, f, utf16Scratch); },
        [&](const QTextImageFormat& image, const QTextCharFormat& after) {
          c.insertImage(image);
          // What follows a picture is typed as text in the picture's format, not as a picture.
          c.setCharFormat(after);
        });
  }

  // Calls `onText` with each text run and the format it is written in, and `onPicture` with
  // each picture's image format and the format that typing goes on in behind it.
  template <typename OnText, typename OnPicture>
  void ForEachInsert(const RunList& runs, OnText&& onText, OnPicture&& onPicture) {
    for (const Run& r : runs) {
      const QTextCharFormat f = QtFormatOf(r.format);
      if (r.isPicture) {
        const int id = PictureId(r.picture);
        // A format without a font name takes the box's font, which may have changed since.
        if (!lastImage.made || lastImage.id != id || !(lastImage.format == r.format) ||
            r.format.fontName.empty()) {
          QTextImageFormat img;
          img.merge(f);
          img.setName(QStringLiteral("quilm-pict:%1").arg(id));
          img.setWidth(sizes[id].width());
          img.setHeight(sizes[id].height());
          img.setProperty(kPictureIdProperty, id);
          lastImage = LastImage{id, r.format, img, TextFormatOnly(img), true};
        }
        onPicture(lastImage.image, lastImage.after);
      } else {
        onText(r.text, f);
      }
    }
  }

  // --- RTF out -------------------------------------------------------------------------------

  // What a fragment's format means to the box, kept per format of the document (formats are
  // only ever added to it) while the box's font stays the same.
  struct FragmentFormat {
    CharFormat format;
    int pictureId = -1;
    bool loneLf = false;
    bool known = false;
  };
  mutable std::vector<FragmentFormat> fragmentFormats;
  mutable QFont fragmentFormatsFont;

  const FragmentFormat& FormatOf(const QTextFragment& frag) const {
    if (!(fragmentFormatsFont == doc->defaultFont())) {
      fragmentFormats.clear();
      fragmentFormatsFont = doc->defaultFont();
    }
    const auto index = static_cast<std::size_t>(std::max(0, frag.charFormatIndex()));
    if (index >= fragmentFormats.size()) fragmentFormats.resize(index + 1);
    FragmentFormat& known = fragmentFormats[index];
    if (!known.known) {
      const QTextCharFormat f = frag.charFormat();
      known.format = ToCharFormat(f);
      known.pictureId = f.property(kPictureIdProperty).isValid() ? f.intProperty(kPictureIdProperty) : -1;
      known.loneLf = f.hasProperty(kLoneLfProperty);
      known.known = true;
    }
    return known;
  }

  // Walks a fragment's text in pieces: each stretch of text between our pictures goes to
  // `onText` whole, each of our pictures to `onPicture`; an object that is not one of our
  // pictures reads as text (a space, when written).
  // `onText` gets each stretch as Qt text, with the id of the picture the walk is in.
  template <typename OnText, typename OnPicture>
  void ForEachPiece(QStringView text, const FragmentFormat& f, OnText&& onText, OnPicture&& onPicture) const {
    const int id = f.pictureId;
    const bool ours = id >= 0 && id < static_cast<int>(pictures.size());
    if (!ours) {
      if (!text.isEmpty()) onText(text);
      return;
    }
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
      const bool picture = i < text.size() && text[i].unicode() == kObjectChar;
      if (i < text.size() && !picture) continue;
      if (i > pieceStart) onText(text.mid(pieceStart, i - pieceStart));
      pieceStart = i + 1;
      if (picture) onPicture(id);
    }
  }

  void AppendRuns(RunList& runs, const QTextBlock& b, int from, int to) const {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const int position = frag.position();
      const int start = std::max(from, position);
      const int end = std::min(to, position + frag.length());
      if (end <= start) continue;
      const FragmentFormat& f = FormatOf(frag);
      const QString text = frag.text();
      ForEachPiece(
          QStringView(text).mid(start - position, end - start), f,
          [&](QStringView piece) {
            std::string& bytes = pieceScratch;
            bytes.clear();
            AppendBytes(bytes, piece, f.loneLf);
            AppendText(runs, f.format, bytes);
          },
          [&](int id) {
            Run run;
            run.format = f.format;
            run.isPicture = true;
            run.picture = pictures[static_cast<std::size_t>(id)];
            runs.push_back(std::move(run));
          });
    }
  }

  // A paragraph's RTF as AppendRuns and AppendRtfRun would write its runs, written straight from
  // its fragments: text joins the text before it while their formats agree, and pictures are
  // written from the box's own copies.
  // Each picture's digits are left out, their places and ids added to `holes`.
  // `text`: the paragraph's text.
  void AppendParagraphRtf(std::string& out, const QTextBlock& b, QStringView text,
                          std::vector<PictureHole>& holes) const {
    // The format is copied: looking up a later fragment's format may move the known ones.
    CharFormat pendingFormat;
    bool hasPending = false;
    std::string& pending = pendingScratch;
    pending.clear();
    auto flush = [&] {
      if (hasPending) AppendRtfTextRun(out, pendingFormat, pending, tables);
      hasPending = false;
      pending.clear();
    };
    const int end = b.position() + b.length() - 1;
    // Each fragment's text is read from the paragraph's.
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const int position = frag.position();
      const int fragEnd = std::min(end, position + frag.length());
      if (fragEnd <= position) continue;
      const FragmentFormat& f = FormatOf(frag);
      ForEachPiece(
          text.mid(position - b.position(), fragEnd - position), f,
          [&](QStringView piece) {
            // Different formats of the document may mean the same format here.
            if (hasPending && !(pendingFormat == f.format)) flush();
            if (!hasPending) {
              pendingFormat = f.format;
              hasPending = true;
            }
            AppendBytes(pending, piece, f.loneLf);
          },
          [&](int id) {
            flush();
            AppendRtfPictureRun(out, f.format, pictures[static_cast<std::size_t>(id)], tables, {});
            holes.push_back(PictureHole{out.size() - 1, id});  // in front of the closing brace
          });
    }
    flush();
  }
  mutable std::string paragraphScratch;
  QString utf16Scratch;
  mutable std::string pendingScratch;
  mutable std::string pieceScratch;

  // The digits each picture is written in, made the first time it is written: a transcript
  // writes the same smiley into line after line.
  mutable std::vector<std::string> pictureDigits;
  mutable long picturesEncoded = 0;
  std::string_view PictureDigits(int id) const {
    const auto index = static_cast<std::size_t>(id);
    if (pictureDigits.size() < pictures.size()) pictureDigits.resize(pictures.size());
    std::string& digits = pictureDigits[index];
    if (digits.empty() && !pictures[index].data.empty()) {
      AppendRtfPictureDigits(digits, pictures[index].data);
      ++picturesEncoded;
    }
    return digits;
  }

  mutable std::vector<PictureHole> holesScratch;

  const ParagraphRtf& ParagraphRtfOf(const QTextBlock& b, ParagraphTexts& texts) const {
    auto* cache = static_cast<ParagraphRtf*>(b.userData());
    if (!cache) {
      cache = new ParagraphRtf(rtfSum);
      QTextBlock handle = b;
      handle.setUserData(cache);
    }
    if (!cache->valid) {
      paragraphScratch.clear();
      holesScratch.clear();
      AppendParagraphRtf(paragraphScratch, b, texts.Of(b), holesScratch);
      std::size_t digits = 0;
      for (const PictureHole& hole : holesScratch) digits += PictureDigits(hole.id).size();
      cache->Set(paragraphScratch, holesScratch, digits);
      ++encoded;
    }
    return *cache;
  }

  void AppendParagraph(std::string& out, const ParagraphRtf& paragraph) const {
    const std::string_view rtf = paragraph.rtf;
    std::size_t from = 0;
    for (const PictureHole& hole : paragraph.Holes()) {
      out.append(rtf.substr(from, hole.at - from));
      out.append(PictureDigits(hole.id));
      from = hole.at;
    }
    out.append(rtf.substr(from));
  }

  // The size of the paragraphs' RTF with the breaks between them, bringing every paragraph's
  // RTF (and the tables it adds to) up to date.
  std::size_t RtfBodySize() const {
    // Text without a format of its own is written in the box's font: when that changed, the
    // paragraphs kept from before are stale.
    const QString fontKey = doc->defaultFont().toString();
    if (fontKey != tablesFontKey) {
      tablesFontKey = fontKey;
      ResetTables();
    }
    if (unencodedFrom <= unencodedTo) {
      ParagraphTexts texts(*doc, unencodedFrom, unencodedTo);
      for (QTextBlock b = doc->findBlock(unencodedFrom); b.isValid() && b.position() <= unencodedTo;
           b = b.next())
        ParagraphRtfOf(b, texts);
      unencodedFrom = std::numeric_limits<int>::max();
      unencodedTo = -1;
    }
    return *rtfSum + static_cast<std::size_t>(doc->blockCount() - 1) * kRtfLineBreak.size();
  }

  long RtfLength() const {
    const std::size_t body = RtfBodySize();
    return static_cast<long>(tables.Header().size() + body + kRtfEnd.size());
  }

  std::string WholeRtf() const {
    // The paragraphs first, since writing them may add to the tables in front of them; then
    // everything is copied once into a string of the right size.
    const std::size_t bodySize = RtfBodySize();
    std::string out = tables.Header();
    out.reserve(out.size() + bodySize + kRtfEnd.size());
    ParagraphTexts texts(*doc, 0, 0);  // all encoded already
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
      if (b != doc->begin()) out += kRtfLineBreak;
      AppendParagraph(out, ParagraphRtfOf(b, texts));
    }
    out += kRtfEnd;
    return out;
  }

  std::string RangeRtf(int from, int to) const {
    RunList runs;
    if (to <= from) return WriteRtf(runs, FromQString(doc->defaultFont().family()));
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
      if (b.position() > from) AppendText(runs, runs.empty() ? DefaultFormat() : runs.back().format, "\r\n");
      AppendRuns(runs, b, from, to);
    }
    return WriteRtf(runs, FromQString(doc->defaultFont().family()));
  }

  void InvalidateParagraphs(int from, int to) const {
    for (QTextBlock b = doc->findBlock(from); b.isValid(); b = b.next()) {
      if (auto* cache = static_cast<ParagraphRtf*>(b.userData())) cache->Invalidate();
      if (b.position() > to) break;
    }
    unencodedFrom = std::min(unencodedFrom, from);
    unencodedTo = std::max(unencodedTo, to);
  }

  // Keeps the unencoded stretch on the same text when `removed` characters at `position` are
  // replaced by `added` ones.
  void ShiftUnencoded(int position, int removed, int added) const {
    if (unencodedFrom > unencodedTo) return;
    auto shift = [&](int at) {
      if (at < position) return at;
      if (at >= position + removed) return at - removed + added;
      return position;
    };
    unencodedFrom = shift(unencodedFrom);
    if (unencodedTo != std::numeric_limits<int>::max()) unencodedTo = shift(unencodedTo);
  }

  void InvalidateAll() const { InvalidateParagraphs(0, doc->characterCount()); }

  void ResetTables() const {
    tables.Reset(FromQString(doc->defaultFont().family()));
    InvalidateAll();
  }

  // --- events --------------------------------------------------------------------------------

  void OnContentsChange(int position, int removed, int added) {
    ++documentChanges;
    HoldFrame();
    ShiftUnencoded(position, std::max(removed, 0), std::max(added, 0));
    InvalidateParagraphs(position, position + std::max(added, 0));
    // Told before the paragraphs are laid out again, so the shapes of that layout are kept.
    if (keepShapes) {
      for (QTextBlock b = doc->findBlock(position); b.isValid() && b.position() <= position + added;
           b = b.next())
        b.layout()->setCacheEnabled(true);
    }
    // An empty box starts its tables afresh, so they do not keep fonts and colours of old text.
    if (doc->characterCount() <= 1) ResetTables();
    if (removed == 0 && added == 0) return;
    if (opDepth > 0) {
      if (!formatOnlyOp) changedInOp = true;
    } else {
      userChanged = true;
    }
  }

  void NoteSelection() {
    if (!edit) return;
    const long s = box.SelStart();
    const long l = box.SelLength();
    if (s == lastSelStart && l == lastSelLength) return;
    lastSelStart = s;
    lastSelLength = l;
    if (box.onSelChange) box.onSelChange();
  }
};

// Brackets one operation from code: the events it causes fire once, synchronously, when it ends.
class RichTextBox::Impl::Operation {
 public:
  explicit Operation(RichTextBox::Impl& d, bool formatOnly = false) : d_(d) {
    // Changes waiting at the caret come first, as an operation of their own.
    d_.ApplyWaitingChange();
    savedChanged_ = d_.changedInOp;
    savedFormatOnly_ = d_.formatOnlyOp;
    ++d_.opDepth;
    d_.changedInOp = false;
    d_.formatOnlyOp = formatOnly;
  }
  ~Operation() {
    const bool changed = d_.changedInOp;
    d_.changedInOp = savedChanged_;
    d_.formatOnlyOp = savedFormatOnly_;
    --d_.opDepth;
    if (d_.opDepth > 0) {
      d_.changedInOp = d_.changedInOp || changed;
      return;
    }
    d_.userChanged = false;
    if (changed && d_.box.onChange) d_.box.onChange();
    if (!selectionKept_) d_.NoteSelection();
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  // Says that the operation leaves the selection where it was and the text as it was, so there
  // is no new selection to note: the renderer sets formats at the caret many times a line.
  void KeepsSelection() { selectionKept_ = true; }

 private:
  RichTextBox::Impl& d_;
  bool savedChanged_ = false;
  bool savedFormatOnly_ = false;
  bool selectionKept_ = false;
};

void RichTextBox::Impl::MergeSelFormat(const QTextCharFormat& change, const std::vector<int>* keys) {
  if (!edit) return;
  if (keys && selAhead && !sel.hasSelection()) {
    if (Wait(change, *keys)) return;
    ApplyWaitingChange();
    if (Wait(change, *keys)) return;
  }
  const FormatChange one{&change, keys};
  MergeNow(&one, 1, keys != nullptr);
}

void RichTextBox::Impl::WriteGathered() {
  if (!gathering) return;
  // Changes waiting behind the text are merged into the caret's format first, as they came.
  ApplyWaitingChange();
  gathering = false;
  Operation op(*this, true);  // no change reported: each was reported (to nobody) as made
  op.KeepsSelection();        // the caret ends where it was reported to be
  QTextCursor& c = sel;
  c.beginEditBlock();
  for (const GatheredPiece& piece : gathered) {
    if (piece.picture) {
      c.insertImage(piece.format.toImageFormat());
      c.setCharFormat(piece.after);
    } else {
      InsertPlain(c, std::string_view(gatheredBytes).substr(piece.from, piece.length), piece.format,
                  utf16Scratch);
    }
  }
  c.endEditBlock();
  if (caretSetSinceLastPiece) c.setCharFormat(gatheredCaret);
  gathered.clear();
  gatheredBytes.clear();
  gatheredLength = 0;
  gatheredCaret = QTextCharFormat();
}

void RichTextBox::Impl::MergeNow(const FormatChange* changes, std::size_t count, bool keys) {
  Operation op(*this, true);
  if (gathering) {
    // The same merge as below, on the caret's format at the gathered end (never an empty box).
    op.KeepsSelection();
    KnownMerge* known = nullptr;
    for (KnownMerge& k : knownMerges) {
      if (k.keys == keys && k.changes.size() == count && k.base == gatheredCaret &&
          std::equal(k.changes.begin(), k.changes.end(), changes,
                     [](const QTextCharFormat& a, const FormatChange& b) { return a == *b.format; })) {
        known = &k;
        break;
      }
    }
    if (!known) {
      known = &knownMerges[nextKnownMerge];
      nextKnownMerge = (nextKnownMerge + 1) % knownMerges.size();
      known->keys = keys;
      known->base = gatheredCaret;
      known->changes.clear();
      for (std::size_t i = 0; i < count; ++i) known->changes.push_back(*changes[i].format);
      known->held = keys && HoldsAlready(gatheredCaret, changes, count);
      if (!known->held) {
        QTextCharFormat f = gatheredCaret;
        StripToText(f);
        for (std::size_t i = 0; i < count; ++i) f.merge(*changes[i].format);
        known->result = f;
      }
    }
    if (known->held) return;
    gatheredCaret = known->result;
    caretSetSinceLastPiece = true;
    return;
  }
  QTextCursor copy;
  QTextCursor& c = EditCursor(copy);
  if (c.hasSelection()) {
    QTextCharFormat change = *changes[0].format;
    for (std::size_t i = 1; i < count; ++i) change.merge(*changes[i].format);
    c.mergeCharFormat(change);
  } else {
    op.KeepsSelection();
    // On an empty selection the change becomes the insertion format, kept until the caret moves.
    QTextCharFormat f = c.charFormat();
    // A change the caret's text format already holds would make the same format again: the
    // renderer sets the line's style at every line and its colour at every code.
    if (keys && doc->characterCount() > 1 && HoldsAlready(f, changes, count)) {
      SetCursor(c);
      return;
    }
    StripToText(f);
    for (std::size_t i = 0; i < count; ++i) f.merge(*changes[i].format);
    c.setCharFormat(f);
    if (doc->characterCount() <= 1) c.setBlockCharFormat(f);  // an empty box: typing uses it too
  }
  SetCursor(c);
}

RichTextBox::RichTextBox(Control& parent) : RichTextBox(parent.ContainerWidget()) {
  setContainer(&parent);
}

RichTextBox::RichTextBox(QWidget* parent)
    : Control(new RichTextEdit(parent)), d_(std::make_unique<Impl>(*this)) {
  initColors(kSysWindowBackground, kSysWindowText);
  auto* edit = static_cast<RichTextEdit*>(Widget());
  d_->edit = edit;
  d_->doc = edit->document();
  edit->setAcceptRichText(false);
  edit->setTabChangesFocus(false);
  edit->setUndoRedoEnabled(true);
  d_->doc->setDocumentMargin(0);
  d_->tables.Reset(FromQString(d_->doc->defaultFont().family()));
  ListenTo(edit->viewport());
  // Installed after the control's own filter, so it runs first.
  d_->catchUp = std::make_unique<CaretCatchUp>([d = d_.get()] { d->CatchUp(); });
  edit->installEventFilter(d_->catchUp.get());
  edit->viewport()->installEventFilter(d_->catchUp.get());
  edit->pastePlain = [this](std::string text) {
    std::erase(text, '\0');
    QTextCursor c = d_->Cursor();
    const QTextCharFormat f = c.hasSelection() ? QTextCharFormat() : d_->CaretFormat(c);
    if (c.hasSelection())
      c.insertText(ToQString(text));
    else
      c.insertText(ToQString(text), f);
    d_->SetCursor(c);
  };
  Impl* d = d_.get();
  d->connections.push_back(QObject::connect(d->doc, &QTextDocument::contentsChange, edit,
                                            [d](int p, int r, int a) { d->OnContentsChange(p, r, a); }));
  d->connections.push_back(QObject::connect(edit, &QTextEdit::textChanged, edit, [this, d] {
    if (d->opDepth > 0 || !d->userChanged) return;
    d->userChanged = false;
    if (onChange) onChange();
  }));
  auto selection = [d] {
    if (d->opDepth == 0) d->NoteSelection();
  };
  d->connections.push_back(QObject::connect(edit, &QTextEdit::cursorPositionChanged, edit, selection));
  d->connections.push_back(QObject::connect(edit, &QTextEdit::selectionChanged, edit, selection));
  // The scroll bar reports the user's actions only (the wheel comes to it as one), with the
  // slider already at its new place.
  d->connections.push_back(
      QObject::connect(edit->verticalScrollBar(), &QScrollBar::actionTriggered, edit, [this] {
        if (onScroll) onScroll();
      }));
  QScrollBar* bar = edit->verticalScrollBar();
  d->connections.push_back(QObject::connect(bar, &QScrollBar::rangeChanged, edit, [d, bar](int, int maximum) {
    const bool wasAtEnd = bar->value() >= d->lastMaximum;
    d->lastMaximum = maximum;
    if (d->stickToEnd && wasAtEnd) bar->setValue(maximum);
  }));
}

RichTextBox::~RichTextBox() {
  for (auto& c : d_->connections) QObject::disconnect(c);
  if (d_->edit) {
    d_->edit->pastePlain = nullptr;
    d_->edit->removeEventFilter(d_->catchUp.get());
    d_->edit->viewport()->removeEventFilter(d_->catchUp.get());
    if (d_->paintWatch) d_->edit->viewport()->removeEventFilter(d_->paintWatch.get());
    if (d_->frameEnd && d_->frameEnd->isActive()) d_->edit->setUpdatesEnabled(true);
  }
}

// --- whole content -----------------------------------------------------------------------------

std::string RichTextBox::Text() const {
  if (!d_->edit) return {};
  d_->WriteGathered();
  return d_->TextBetween(0, d_->doc->characterCount() - 1);
}

void RichTextBox::setText(const std::string& text) {
  if (!d_->edit) return;
  d_->WriteGathered();
  Impl::Operation op(*d_);
  QTextCursor c(d_->doc);
  c.setPosition(d_->doc->characterCount() > 1 ? 1 : 0);
  const QTextCharFormat f = d_->CaretFormat(c);  // the first character's format
  c.beginEditBlock();
  c.select(QTextCursor::Document);
  c.removeSelectedText();
  InsertPlain(c, text, f, d_->utf16Scratch);
  c.endEditBlock();
  c.setPosition(0);
  d_->SetCursor(c);
}

long RichTextBox::TextLength() const {
  if (!d_->edit) return 0;
  d_->WriteGathered();
  return d_->Length();
}

long RichTextBox::TextRTFLength() const {
  if (!d_->edit) return 0;
  d_->WriteGathered();
  return d_->RtfLength();
}

std::string RichTextBox::TextRTF() const {
  if (!d_->edit) return {};
  d_->WriteGathered();
  return d_->WholeRtf();
}

void RichTextBox::setTextRTF(const std::string& rtf) {
  if (!d_->edit) return;
  d_->WriteGathered();
  Impl::Operation op(*d_);
  const CharFormat plain = d_->DefaultFormat();
  const RunList runs = ReadRtf(rtf, plain, plain);
  QTextCursor c(d_->doc);
  c.beginEditBlock();
  c.select(QTextCursor::Document);
  c.removeSelectedText();
  // An emptied box types in its own font again.
  c.setBlockCharFormat(QTextCharFormat());
  c.setCharFormat(QTextCharFormat());
  d_->InsertRuns(c, runs);
  c.endEditBlock();
  c.setPosition(0);
  d_->SetCursor(c);
}

// --- selection ---------------------------------------------------------------------------------

long RichTextBox::SelStart() const {
  if (!d_->edit) return 0;
  if (d_->gathering) {
    // Read as the caret reads: the changes waiting there are made first.
    d_->ApplyWaitingChange();
    return d_->GatheredEnd();
  }
  return d_->OursFromQt(d_->Cursor().selectionStart());
}

void RichTextBox::setSelStart(long start) {
  if (!d_->edit) return;
  if (d_->gathering && start < d_->GatheredEnd()) d_->WriteGathered();
  Impl::Operation op(*d_, true);
  if (d_->gathering) {  // already at the end, where gathering goes on
    op.KeepsSelection();
    return;
  }
  QTextCursor copy;
  QTextCursor& c = d_->EditCursor(copy);
  const int q = d_->QtFromOurs(start);
  // Moving the caret to where it already is keeps a pending insertion format.
  if (c.hasSelection() || c.position() != q) {
    c.setPosition(q);
    d_->SetCursor(c);
  } else {
    op.KeepsSelection();
    d_->ShowCaret();
  }
}

long RichTextBox::SelLength() const {
  if (!d_->edit) return 0;
  if (d_->gathering) {
    d_->ApplyWaitingChange();
    return 0;
  }
  const QTextCursor c = d_->Cursor();
  return d_->OursFromQt(c.selectionEnd()) - d_->OursFromQt(c.selectionStart());
}

void RichTextBox::setSelLength(long length) {
  if (!d_->edit) return;
  d_->WriteGathered();
  Impl::Operation op(*d_, true);
  QTextCursor copy;
  QTextCursor& c = d_->EditCursor(copy);
  const long start = d_->OursFromQt(c.selectionStart());
  const int from = c.selectionStart();
  const int to = d_->QtFromOurs(start + std::max(0L, length));
  if (!c.hasSelection() && to == from) return;
  c.setPosition(from);
  if (to != from) c.setPosition(to, QTextCursor::KeepAnchor);
  d_->SetCursor(c);
}

std::string RichTextBox::SelText() const {
  if (!d_->edit) return {};
  d_->WriteGathered();
  const QTextCursor c = d_->Cursor();
  return d_->TextBetween(c.selectionStart(), c.selectionEnd());
}

void RichTextBox::setSelText(const std::string& text) {
  if (!d_->edit) return;
  Impl::Operation op(*d_);
  if (d_->Gathers()) {
    d_->GatherText(text, TextFormatOnly(d_->gatheredCaret));
    return;
  }
  QTextCursor copy;
  QTextCursor& c = d_->EditCursor(copy);
  QTextCharFormat f;
  if (c.hasSelection()) {
    QTextCursor first(d_->doc);
    first.setPosition(c.selectionStart() + 1);
    f = d_->CaretFormat(first);
  } else {
    f = d_->CaretFormat(c);
  }
  c.beginEditBlock();
  c.removeSelectedText();
  if (!text.empty()) InsertPlain(c, text, f, d_->utf16Scratch);
  c.endEditBlock();
  d_->SetCursor(c);
}

std::string RichTextBox::SelRTF() const {
  if (!d_->edit) return {};
  d_->WriteGathered();
  const QTextCursor c = d_->Cursor();
  return d_->RangeRtf(c.selectionStart(), c.selectionEnd());
}

void RichTextBox::setSelRTF(const std::string& rtf) {
  if (!d_->edit) return;
  Impl::Operation op(*d_);
  if (d_->Gathers()) {
    RunList fresh;
    d_->GatherRuns(d_->ReadRtfOnce(rtf, d_->ToCharFormat(TextFormatOnly(d_->gatheredCaret)),
                                   d_->DefaultFormat(), fresh));
    return;
  }
  QTextCursor copy;
  QTextCursor& c = d_->EditCursor(copy);
  c.beginEditBlock();
  c.removeSelectedText();
  // What the RTF does not set itself continues the format at the caret.
  RunList fresh;
  const RunList& runs =
      d_->ReadRtfOnce(rtf, d_->ToCharFormat(d_->CaretFormat(c)), d_->DefaultFormat(), fresh);
  d_->InsertRuns(c, runs);
  c.endEditBlock();
  d_->SetCursor(c);
}

void RichTextBox::setSelRuns(const RunList& runs) {
  if (!d_->edit) return;
  d_->WriteGathered();
  Impl::Operation op(*d_);
  QTextCursor copy;
  QTextCursor& c = d_->EditCursor(copy);
  c.beginEditBlock();
  c.removeSelectedText();
  d_->InsertRuns(c, runs);
  c.endEditBlock();
  d_->SetCursor(c);
}

CharFormat RichTextBox::EmptyTypingFormat() const {
  if (!d_->edit) return {};
  return d_->ToCharFormat(QTextCharFormat());
}

// --- formats -----------------------------------------------------------------------------------

std::optional<bool> RichTextBox::SelBold() const {
  return d_->SelValue<bool>([](const CharFormat& f) { return f.bold; });
}
std::optional<bool> RichTextBox::SelItalic() const {
  return d_->SelValue<bool>([](const CharFormat& f) { return f.italic; });
}
std::optional<bool> RichTextBox::SelUnderline() const {
  return d_->SelValue<bool>([](const CharFormat& f) { return f.underline; });
}
std::optional<long> RichTextBox::SelColor() const {
  return d_->SelValue<long>([](const CharFormat& f) { return f.color; });
}
std::optional<std::string> RichTextBox::SelFontName() const {
  return d_->SelValue<std::string>([](const CharFormat& f) { return f.fontName; });
}
std::optional<double> RichTextBox::SelFontSize() const {
  return d_->SelValue<double>([](const CharFormat& f) { return f.fontSize; });
}

void RichTextBox::setSelBold(bool on) {
  d_->MergeKept(Impl::Kept(d_->boldChanges[on], true,
                           [on](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); }));
}
void RichTextBox::setSelItalic(bool on) {
  d_->MergeKept(Impl::Kept(d_->italicChanges[on], true, [on](QTextCharFormat& f) { f.setFontItalic(on); }));
}
void RichTextBox::setSelUnderline(bool on) {
  d_->MergeKept(
      Impl::Kept(d_->underlineChanges[on], true, [on](QTextCharFormat& f) { f.setFontUnderline(on); }));
}
void RichTextBox::setSelColor(long color) {
  d_->MergeKept(d_->ColorChange(color));
}
void RichTextBox::setSelFontName(const std::string& name) {
  if (name.empty()) return;
  const bool same = d_->keptFont == name;
  if (!same) d_->keptFont = name;
  d_->MergeKept(Impl::Kept(d_->fontChange, same,
                           [&name](QTextCharFormat& f) { f.setFontFamilies(QStringList{ToQString(name)}); }));
}
void RichTextBox::setSelFontSize(double points) {
  if (!(points > 0) || points > 1638) return;  // the sizes a rich-text control accepts
  const bool same = d_->keptSize == points;
  d_->keptSize = points;
  d_->MergeKept(
      Impl::Kept(d_->sizeChange, same, [points](QTextCharFormat& f) { f.setFontPointSize(points); }));
}

// --- files -------------------------------------------------------------------------------------

bool RichTextBox::SaveFile(const std::string& path, int format) const {
  if (!d_->edit) return false;
  const std::string bytes = format == rtfText ? Text() : TextRTF();
  // Written beside the old file and renamed over it, so a failed save keeps the old one.
  QSaveFile file(ToQString(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool RichTextBox::LoadFile(const std::string& path, int format) {
  if (!d_->edit) return false;
  QFile file(ToQString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  const std::string bytes(data.constData(), static_cast<std::size_t>(data.size()));
  if (format == rtfText) {
    setText(bytes);
    return true;
  }
  if (bytes.rfind("{\\rtf", 0) != 0) return false;  // not an RTF file
  setTextRTF(bytes);
  return true;
}

// --- view --------------------------------------------------------------------------------------

ScrollPoint RichTextBox::ScrollPos() const {
  if (!d_->edit) return {};
  d_->CatchUp();
  return {d_->edit->horizontalScrollBar()->value(), d_->edit->verticalScrollBar()->value()};
}

void RichTextBox::setScrollPos(ScrollPoint point) {
  if (!d_->edit) return;
  d_->CatchUp();  // so that a later catch-up does not scroll away from this position
  d_->edit->horizontalScrollBar()->setValue(point.x);
  d_->edit->verticalScrollBar()->setValue(point.y);
}

bool RichTextBox::AtEnd() const {
  if (!d_->edit) return true;
  d_->WriteGathered();
  const QScrollBar* bar = d_->edit->verticalScrollBar();
  return bar->sliderPosition() >= bar->maximum();
}

void RichTextBox::ScrollToEnd() {
  if (!d_->edit) return;
  d_->CatchUp();
  QScrollBar* bar = d_->edit->verticalScrollBar();
  bar->setValue(bar->maximum());
}

void RichTextBox::setStickToEnd(bool on) {
  d_->stickToEnd = on;
}

int RichTextBox::ThumbPos() const {
  if (!d_->edit) return 0;
  d_->CatchUp();
  return d_->edit->verticalScrollBar()->value();
}

void RichTextBox::ScrollCaret() {
  if (!d_->edit) return;
  d_->CatchUp();
  d_->edit->ensureCursorVisible();
}

long RichTextBox::CharFromPos(int x, int y) const {
  if (!d_->edit) return 0;
  d_->CatchUp();
  QTextEdit* e = d_->edit;
  const QPoint inViewport = e->viewport()->mapFrom(e, QPoint(x, y));
  const QPointF docPoint(inViewport.x() + e->horizontalScrollBar()->value(),
                         inViewport.y() + e->verticalScrollBar()->value());
  QAbstractTextDocumentLayout* layout = d_->doc->documentLayout();
  const int near = std::max(0, layout->hitTest(docPoint, Qt::FuzzyHit));
  const QTextBlock b = d_->doc->findBlock(near);
  const QTextLayout* lines = b.layout();
  if (!lines || lines->lineCount() == 0) return d_->OursFromQt(b.position());
  const QPointF origin = layout->blockBoundingRect(b).topLeft();
  const QPointF local = docPoint - origin;
  // The character whose cell holds the point, not the nearest gap between characters.
  for (int i = 0; i < lines->lineCount(); ++i) {
    const QTextLine line = lines->lineAt(i);
    if (local.y() < line.rect().bottom() || i == lines->lineCount() - 1) {
      const int inBlock = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
      return d_->OursFromQt(b.position() + std::clamp(inBlock, 0, b.length() - 1));
    }
  }
  return d_->OursFromQt(b.position());
}

void RichTextBox::setUndoLimit(int limit) {
  if (!d_->edit) return;
  d_->WriteGathered();
  d_->doc->setUndoRedoEnabled(limit > 0);
}

int RichTextBox::RightMargin() const {
  return d_->rightMargin;
}

void RichTextBox::setRightMargin(int twips) {
  if (!d_->edit) return;
  d_->WriteGathered();
  d_->rightMargin = std::max(0, twips);
  if (d_->rightMargin > 0) {
    d_->edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    d_->edit->setLineWrapColumnOrWidth(std::max(1, TwipsToPixels(d_->rightMargin)));
  } else {
    d_->edit->setLineWrapMode(QTextEdit::WidgetWidth);
  }
}

bool RichTextBox::Locked() const {
  return d_->edit && d_->edit->isReadOnly();
}

void RichTextBox::setLocked(bool locked) {
  if (!d_->edit) return;
  d_->edit->setReadOnly(locked);
  // A locked box still lets the user move and select with the keyboard.
  if (locked) d_->edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void RichTextBox::setKeepShapes(bool on) {
  d_->WriteGathered();
  d_->keepShapes = on;
}

void RichTextBox::setRedraw(bool on) {
  if (d_->edit) d_->edit->viewport()->setUpdatesEnabled(on);
}

void RichTextBox::setLazyLayout() {
  if (!d_->edit || d_->lazy) return;
  d_->WriteGathered();
  Impl* d = d_.get();
  d->paintWatch = std::make_unique<PaintWatch>();
  d->edit->viewport()->installEventFilter(d->paintWatch.get());
  d->frameEnd = std::make_unique<QTimer>();
  d->frameEnd->setSingleShot(true);
  QObject::connect(d->frameEnd.get(), &QTimer::timeout, d->edit, [d] {
    if (!d->edit) return;
    d->lazy->setEndHeld(false);
    d->lazy->LayOutEnd();
    d->edit->setUpdatesEnabled(true);
  });
  d->lazy = new LazyDocumentLayout(d->doc, d->edit->viewport());
  d->doc->setDocumentLayout(d->lazy);
}

long RichTextBox::LayoutsForTests() const {
  d_->WriteGathered();
  return d_->lazy ? d_->lazy->LayoutsForTests() : 0;
}

long RichTextBox::PaintsForTests() const {
  d_->WriteGathered();
  return d_->paintWatch ? d_->paintWatch->paints : 0;
}

long RichTextBox::FramesHeldForTests() const {
  return d_->framesHeld;
}

void RichTextBox::setFrameForTests(int ms) {
  d_->frameMs = ms;
  if (d_->frameEnd && d_->frameEnd->isActive()) d_->frameEnd->start(ms);
}

long RichTextBox::ParagraphsEncodedForTests() const {
  return d_->encoded;
}

long RichTextBox::PicturesEncodedForTests() const {
  return d_->picturesEncoded;
}

long RichTextBox::CaretUpdatesForTests() const {
  return d_->caretUpdates;
}

long RichTextBox::DocumentChangesForTests() const {
  return d_->documentChanges;
}

}  // namespace quilm
