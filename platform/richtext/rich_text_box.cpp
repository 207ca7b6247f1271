// The rich-text box's document and its runs: positions (a line break counts as two), text in and
// out as 8-bit bytes, formats to and from the document's, pictures, runs written into the
// document, text gathered while the box is hidden, the whole content and its files.
#include "platform/richtext/rich_text_box_impl.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "core/byte_scan.h"
#include "core/cp1252.h"
#include "platform/files.h"
#include "platform/richtext/picture.h"

namespace quilm {

namespace richtext_detail {

// Our text as bytes, written at the end of `out`: a picture reads as one space, like any
// one-character object; a lone break reads as the byte it was.
void AppendBytes(std::string& out, QStringView text, bool loneLf) {
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(text.size()));
  char* p = out.data() + at;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    char32_t cp = c.unicode();
    // The code page's own letters stand for themselves: most text is these, and the table's
    // lookup is a call a character (every paragraph measured for trimming comes through here).
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      *p++ = static_cast<char>(cp);
      continue;
    }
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

}  // namespace richtext_detail

int RichTextBox::Impl::BlockAtOurs(long ours) const {
  int lo = 0;
  int hi = doc->blockCount() - 1;
  while (lo < hi) {  // the last paragraph that starts at or before `ours`
    const int mid = (lo + hi + 1) / 2;
    if (doc->findBlockByNumber(mid).position() + mid <= ours)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

int RichTextBox::Impl::QtFromOurs(long ours) const {
  const long length = Length();
  if (ours >= length) return doc->characterCount() - 1;  // the end, where text is appended
  ours = std::max(ours, 0L);
  const int lo = BlockAtOurs(ours);
  const QTextBlock b = doc->findBlockByNumber(lo);
  const long offset = ours - (b.position() + lo);
  // A position between the CR and the LF of a line break counts as the end of the line.
  return b.position() + static_cast<int>(std::min<long>(offset, b.length() - 1));
}

std::string RichTextBox::Impl::TextBetween(int from, int to) const {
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
      if (fe > fs) AppendBytes(out, text.mid(fs, fe - fs), frag.charFormat().hasProperty(kLoneLfProperty));
    }
  }
  return out;
}

CharFormat RichTextBox::Impl::ToCharFormat(const QTextCharFormat& f) const {
  ++formatsRead;
  const QFont def = doc->defaultFont();
  CharFormat out;
  const QStringList families = f.fontFamilies().toStringList();
  const QString given = f.property(kGivenFaceProperty).toString();
  out.fontName =
      FromQString(families.isEmpty() || families.first().isEmpty()               ? DefaultFace()
                  : !given.isEmpty() && InstalledFace(given) == families.first() ? given
                                                                                 : families.first());
  const double defSize = def.pointSizeF() > 0 ? def.pointSizeF() : 10;  // a font sized in pixels
  out.fontSize = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : defSize;
  out.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : def.bold();
  out.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : def.italic();
  out.underline = f.hasProperty(QTextFormat::TextUnderlineStyle) ? f.fontUnderline() : def.underline();
  const QBrush fg = f.foreground();
  out.color = fg.style() == Qt::NoBrush ? 0 : FromQColor(fg.color());
  return out;
}

QTextCharFormat RichTextBox::Impl::ToQt(const CharFormat& c) const {
  QTextCharFormat f;
  SetFace(f, c.fontName.empty() ? DefaultFace() : ToQString(c.fontName));
  if (c.fontSize > 0) f.setFontPointSize(c.fontSize);
  f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(c.italic);
  f.setFontUnderline(c.underline);
  f.setForeground(ToQColor(c.color));
  return f;
}

CharFormat RichTextBox::Impl::DefaultFormat() const {
  CharFormat f;
  f.fontName = FromQString(DefaultFace());
  f.fontSize = doc->defaultFont().pointSizeF() > 0 ? doc->defaultFont().pointSizeF() : 10;
  return f;
}

// Whether text written now at the caret is gathered; starts gathering where it may.
bool RichTextBox::Impl::Gathers() {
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
void RichTextBox::Impl::GatherText(std::string_view text, const QTextCharFormat& f) {
  if (text.empty()) return;
  gathered.push_back(GatheredPiece{f, {}, gatheredBytes.size(), text.size(), false});
  gatheredBytes.append(text);
  gatheredLength += static_cast<long>(text.size());
  // The caret now follows the text's last character (or, behind a lone break, has its
  // format set to the text's): either way it reports the text's format.
  gatheredCaret = f;
  caretSetSinceLastPiece = false;
}

void RichTextBox::Impl::GatherRuns(const RunList& runs) {
  ForEachInsert(
      runs, [&](const std::string& text, const QTextCharFormat& f) { GatherText(text, f); },
      [&](const QTextImageFormat& image, const QTextCharFormat& after) {
        gathered.push_back(GatheredPiece{image, after, 0, 0, true});
        gatheredLength += 1;
        gatheredCaret = after;
        caretSetSinceLastPiece = false;
      });
}

int RichTextBox::Impl::PictureId(const RtfPicture& p) {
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

QTextCharFormat RichTextBox::Impl::QtFormatOf(const CharFormat& c) const {
  if (c.fontName.empty()) return ToQt(c);  // depends on the box's font
  for (auto& [ours, theirs] : recentFormats)
    if (ours == c) return theirs;
  if (recentFormats.size() >= 8) recentFormats.erase(recentFormats.begin());
  recentFormats.emplace_back(c, ToQt(c));
  return recentFormats.back().second;
}

namespace {

constexpr std::array<unsigned char, 2> kBreakBytes = {'\r', '\n'};

// How many CR LF pairs `text` holds, or -1 when it holds a lone CR or LF (which InsertPlain
// writes as a character of its own).
long PairedBreaks(std::string_view text) {
  long pairs = 0;
  for (std::size_t i = FindAnyOf(text, 0, kBreakBytes); i < text.size();
       i = FindAnyOf(text, i + 1, kBreakBytes)) {
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') return -1;
    ++pairs;
    ++i;
  }
  return pairs;
}

}  // namespace

void RichTextBox::Impl::InsertRuns(QTextCursor& c, const RunList& runs) {
  auto one = [&](std::span<const Run> run) {
    ForEachInsert(
        run,
        [&](const std::string& text, const QTextCharFormat& f) {
          ++documentOperations;
          InsertPlain(c, text, f, utf16Scratch);
        },
        [&](const QTextImageFormat& image, const QTextCharFormat& after) {
          ++documentOperations;
          c.insertImage(image);
          // What follows a picture is typed as text in the picture's format, not as a picture.
          c.setCharFormat(after);
        });
  };
  const std::span<const Run> all(runs);
  std::size_t i = 0;
  while (i < all.size()) {
    std::size_t end = i;
    while (end < all.size() && !all[end].isPicture && PairedBreaks(all[end].text) >= 0) ++end;
    if (end - i >= 2) {
      InsertTextStretch(c, all.subspan(i, end - i));
      i = end;
    } else {
      one(all.subspan(i, 1));
      ++i;
    }
  }
}

// Every insertion costs the document a round of bookkeeping (the format looked up, every
// cursor on the document moved, the pieces' tree searched), and a transcript's line is a few
// runs in turns of formats: the stretch's text goes in as one insertion, in the format most of
// its runs have, and the runs in other formats are then given theirs. The document ends up as
// inserting run after run leaves it: each character, paragraph break included, in its run's
// format, and the caret behind the last run with the insertion format that run left.
void RichTextBox::Impl::InsertTextStretch(QTextCursor& c, std::span<const Run> runs) {
  // The format most runs have, among the first few formats met (a line's runs take turns among
  // a few).
  struct Tally {
    std::size_t first = 0;
    std::size_t count = 0;
  };
  std::array<Tally, 8> tallies;
  std::size_t kinds = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::size_t k = 0;
    while (k < kinds && !(runs[tallies[k].first].format == runs[i].format)) ++k;
    if (k == kinds) {
      if (kinds == tallies.size()) continue;
      tallies[kinds++] = Tally{i, 0};
    }
    ++tallies[k].count;
  }
  std::size_t base = 0;
  std::size_t baseCount = 0;
  for (std::size_t k = 0; k < kinds; ++k) {
    if (tallies[k].count > baseCount) {
      base = tallies[k].first;
      baseCount = tallies[k].count;
    }
  }
  std::size_t bytes = 0;
  for (const Run& r : runs) bytes += r.text.size();
  QString& all = stretchScratch;
  all.resize(static_cast<qsizetype>(bytes));
  QChar* p = all.data();
  for (const Run& r : runs)
    for (const char ch : r.text)
      *p++ = QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(ch))));
  const int start = c.position();
  ++documentOperations;
  c.insertText(all, QtFormatOf(runs[base].format));
  const int end = c.position();
  int at = start;
  long lastBreaks = 0;
  for (const Run& r : runs) {
    lastBreaks = PairedBreaks(r.text);
    // A CR LF pair is one paragraph break, one character of the document.
    const int length = static_cast<int>(static_cast<long>(r.text.size()) - lastBreaks);
    if (!(r.format == runs[base].format) && length > 0) {
      ++documentOperations;
      c.setPosition(at);
      c.setPosition(at + length, QTextCursor::KeepAnchor);
      c.setCharFormat(QtFormatOf(r.format));
    }
    at += length;
  }
  c.setPosition(end);
  // As InsertPlain leaves a run that held a paragraph break.
  if (lastBreaks > 0) c.setCharFormat(QtFormatOf(runs.back().format));
  // The stretch is kept for the next one only while it is of a line's size.
  if (all.capacity() > 4096) all = QString();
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

// --- whole content -----------------------------------------------------------------------------

std::string RichTextBox::Text() const {
  if (!d_->edit) return {};
  d_->WriteGathered();
  return d_->TextBetween(0, d_->doc->characterCount() - 1);
}

std::vector<char32_t> RichTextBox::CharsOutsideCodePage() const {
  if (!d_->edit) return {};
  d_->WriteGathered();
  return quilm::CharsOutsideCodePage(d_->doc->toPlainText());
}

std::string RichTextBox::TextAt(long start, long length) const {
  if (!d_->edit || length <= 0) return {};
  d_->WriteGathered();
  start = std::max(start, 0L);
  if (start >= d_->Length()) return {};
  // From the start of the paragraph `start` lies in, whose place is known in both counts, to one
  // character past the end, so that an end between the CR and the LF of a break still takes the CR.
  const int first = d_->BlockAtOurs(start);
  const int from = d_->doc->findBlockByNumber(first).position();
  const int to = std::min(d_->QtFromOurs(start + length) + 1, d_->doc->characterCount() - 1);
  const std::string text = d_->TextBetween(from, to);
  const auto skip = static_cast<std::size_t>(start - (from + first));
  if (skip >= text.size()) return {};
  return text.substr(skip, static_cast<std::size_t>(length));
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

CharFormat RichTextBox::EmptyTypingFormat() const {
  if (!d_->edit) return {};
  // Asked for every line rendered into a transcript: made again only when the box's font or face
  // has changed.
  Impl::EmptyFormatKept& kept = d_->emptyFormat;
  const QFont font = d_->doc->defaultFont();
  const QString face = d_->DefaultFace();
  if (!kept.valid || !(kept.font == font) || kept.face != face) {
    kept.format = d_->ToCharFormat(QTextCharFormat());
    kept.font = font;
    kept.face = face;
    kept.valid = true;
  }
  return kept.format;
}

// --- files -------------------------------------------------------------------------------------

bool RichTextBox::SaveFile(const std::string& path, int format) const {
  if (!d_->edit) return false;
  const std::string bytes = format == rtfText ? Text() : TextRTF();
  // What a box holds is a conversation: readable by its owner alone, also when an old file
  // is replaced.
  return SaveFileReplacing(path, bytes, {.ownerOnly = true}).empty();
}

long RichTextBox::DocumentOperationsForTests() const {
  return d_->documentOperations;
}

long RichTextBox::DocumentChangesForTests() const {
  return d_->documentChanges;
}

long RichTextBox::FormatsReadForTests() const {
  return d_->formatsRead;
}

void RichTextBox::ReleaseScratch() {
  Impl& d = *d_;
  d.utf16Scratch = QString();
  d.stretchScratch = QString();
  // Text still gathered for the document stays, in room of its own size.
  d.gathered.shrink_to_fit();
  d.gatheredBytes.shrink_to_fit();
  std::string().swap(d.paragraphScratch);
  std::string().swap(d.pendingScratch);
  std::string().swap(d.pieceScratch);
  std::vector<PictureHole>().swap(d.holesScratch);
}

std::size_t RichTextBox::ScratchRoomForTests() const {
  const Impl& d = *d_;
  return 2 * static_cast<std::size_t>(d.utf16Scratch.capacity() + d.stretchScratch.capacity()) +
         d.gathered.capacity() * sizeof(Impl::GatheredPiece) + d.gatheredBytes.capacity() +
         d.paragraphScratch.capacity() + d.pendingScratch.capacity() + d.pieceScratch.capacity() +
         d.holesScratch.capacity() * sizeof(PictureHole);
}

}  // namespace quilm
