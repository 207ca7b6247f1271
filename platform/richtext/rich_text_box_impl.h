#pragma once
// The rich-text box's private part, shared by the files that make it up: the document and its
// runs (rich_text_box.cpp), the selection and its formats (rich_text_selection.cpp), RTF in and
// out (rich_text_rtf.cpp), and the view and its events (rich_text_view.cpp). The private part
// holds the positions (CR LF counted as two), the formats, the pictures, the RTF kept per
// paragraph and the selection kept while hidden, and every public call works on all of them.
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/faces.h"
#include "platform/qt_text.h"
#include "platform/richtext/lazy_layout.h"
#include "platform/richtext/rich_text_box.h"
#include "platform/richtext/rtf_writer.h"
#include "platform/timer.h"

namespace quilm {

// What the box's files share and nothing else uses.
namespace richtext_detail {

constexpr int kPictureIdProperty = QTextFormat::UserProperty + 1;
constexpr char16_t kObjectChar = 0xFFFC;
// A lone CR or LF that code inserts is a character of its own: one position, shown as a break
// inside its paragraph. The document holds it as a line separator; one that stands for an LF
// carries this property.
constexpr int kLoneLfProperty = QTextFormat::UserProperty + 2;
// The face a run was given by name; its format names the installed face that stands in for it,
// which the toolkit finds at once (see platform/faces.h).
constexpr int kGivenFaceProperty = QTextFormat::UserProperty + 3;

inline void SetFace(QTextCharFormat& f, const QString& given) {
  f.setFontFamilies(QStringList{InstalledFace(given)});
  f.setProperty(kGivenFaceProperty, given);
}
constexpr char16_t kLoneBreakChar = 0x2028;

void AppendBytes(std::string& out, QStringView text, bool loneLf);

const QString& Utf16Into(QString& out, std::string_view bytes);

void InsertPlain(QTextCursor& c, std::string_view bytes, const QTextCharFormat& f, QString& scratch);

QColor ToQColor(long c);

long FromQColor(const QColor& c);

void StripToText(QTextCharFormat& f);

QTextCharFormat TextFormatOnly(QTextCharFormat f);

// A change of format with the properties it sets (`keys`, when known).
struct FormatChange {
  const QTextCharFormat* format = nullptr;
  const std::vector<int>* keys = nullptr;
};

bool HoldsAlready(const QTextCharFormat& now, const FormatChange* changes, std::size_t count);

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

}  // namespace richtext_detail

using namespace richtext_detail;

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
  mutable long formatsRead = 0;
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
  // The paints counted when the last held frame ended (-1: none since the last quiet time): a
  // change right after that frame's own paint holds a flood's frame, kFloodFrames long.
  long heldAtPaint = -1;
  static constexpr int kFloodFrames = 3;

  void HoldFrame();

  explicit Impl(RichTextBox& b) : box(b) {}
  class Operation;

  // --- positions ---------------------------------------------------------------------------

  // The face the box's own font was given, which runs in the default format show. Looked up
  // again only when the box's font, its parent or a given face changes: every line written into a
  // transcript asks for it, and the lookup reads properties up the chain of windows.
  QString DefaultFace() const {
    if (!edit) return doc->defaultFont().family();
    const QString family = edit->font().family();
    if (!defaultFace.valid || defaultFace.given != FacesGiven() ||
        defaultFace.parent != edit->parentWidget() || defaultFace.family != family) {
      defaultFace = {true, FacesGiven(), edit->parentWidget(), family, GivenFace(edit)};
    }
    return defaultFace.face;
  }
  struct DefaultFaceKept {
    bool valid = false;
    int given = 0;
    const QWidget* parent = nullptr;
    QString family;
    QString face;
  };
  mutable DefaultFaceKept defaultFace;
  // The format of text without one of its own, as the box's font and face made it.
  struct EmptyFormatKept {
    bool valid = false;
    QFont font;
    QString face;
    CharFormat format;
  };
  mutable EmptyFormatKept emptyFormat;
  long Length() const { return doc->characterCount() - 1 + doc->blockCount() - 1; }

  long OursFromQt(int q) const { return q + doc->findBlock(q).blockNumber(); }

  int QtFromOurs(long ours) const;

  // The number of the paragraph that position `ours` lies in (a break counts with the paragraph
  // before it).
  int BlockAtOurs(long ours) const;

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

  std::string TextBetween(int from, int to) const;

  // --- formats -------------------------------------------------------------------------------

  CharFormat ToCharFormat(const QTextCharFormat& f) const;

  QTextCharFormat ToQt(const CharFormat& c) const;

  CharFormat DefaultFormat() const;

  QTextCursor Cursor() const;

  QTextCursor& EditCursor(QTextCursor& copy);

  void SetCursor(const QTextCursor& c);

  void ShowCaret();

  void CatchUp();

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

  bool Wait(const QTextCharFormat& change, const std::vector<int>& keys);

  void ApplyWaitingChange();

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

  bool Gathers();

  void GatherText(std::string_view text, const QTextCharFormat& f);

  void GatherRuns(const RunList& runs);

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

  const KeptChange& ColorChange(long color);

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

  int PictureId(const RtfPicture& p);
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
  std::size_t readMemoLimit = 64 * 1024;
  ReadMemo lastRead;

  const RunList& ReadRtfOnce(const std::string& rtf, const CharFormat& initial, const CharFormat& plain,
                             RunList& fresh);

  // The Qt formats of the last few formats inserted that name their font: a transcript's lines
  // take turns among a handful of them.
  mutable std::vector<std::pair<CharFormat, QTextCharFormat>> recentFormats;
  QTextCharFormat QtFormatOf(const CharFormat& c) const;

  // The formats of the last picture inserted: a transcript shows the same smiley again and again.
  struct LastImage {
    int id = -1;
    CharFormat format;
    QTextImageFormat image;
    QTextCharFormat after;
    bool made = false;
  };
  LastImage lastImage;

  void InsertRuns(QTextCursor& c, const RunList& runs);
  // Inserts text runs whose line breaks are all CR LF pairs, at least two of them, as InsertRuns
  // would, in fewer operations of the document (see there).
  void InsertTextStretch(QTextCursor& c, std::span<const Run> runs);
  QString stretchScratch;
  // Insertions of text or a picture and changes of a stretch's format asked of the document.
  long documentOperations = 0;

  // Calls `onText` with each text run and the format it is written in, and `onPicture` with
  // each picture's image format and the format that typing goes on in behind it.
  template <typename OnText, typename OnPicture>
  void ForEachInsert(std::span<const Run> runs, OnText&& onText, OnPicture&& onPicture) {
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

  const FragmentFormat& FormatOf(const QTextFragment& frag) const;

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

  void AppendRuns(RunList& runs, const QTextBlock& b, int from, int to) const;

  // `from`: where in the paragraph (Qt characters) the text to write starts.
  void AppendParagraphRtf(std::string& out, const QTextBlock& b, QStringView text,
                          std::vector<PictureHole>& holes, int from = 0) const;
  mutable std::string paragraphScratch;
  QString utf16Scratch;
  mutable std::string pendingScratch;
  mutable std::string pieceScratch;

  // The digits each picture is written in, made the first time it is written: a transcript
  // writes the same smiley into line after line.
  mutable std::vector<std::string> pictureDigits;
  mutable long picturesEncoded = 0;
  std::string_view PictureDigits(int id) const;

  mutable std::vector<PictureHole> holesScratch;

  const ParagraphRtf& ParagraphRtfOf(const QTextBlock& b, ParagraphTexts& texts) const;

  void AppendParagraph(std::string& out, const ParagraphRtf& paragraph) const;

  std::size_t RtfBodySize() const;

  long RtfLength() const;

  long RtfLengthFrom(long start) const;

  std::string WholeRtf() const;

  std::string RangeRtf(int from, int to) const;

  void InvalidateParagraphs(int from, int to) const;

  void ShiftUnencoded(int position, int removed, int added) const;

  void InvalidateAll() const { InvalidateParagraphs(0, doc->characterCount()); }

  void ResetTables() const;

  // --- events --------------------------------------------------------------------------------

  void OnContentsChange(int position, int removed, int added);

  void NoteSelection();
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

}  // namespace quilm
