// The rich-text box's RTF in and out: the whole content's RTF built from each paragraph's, kept
// on the paragraph until it changes (pictures' digits written from one copy each), the RTF of a
// selection, and RTF read into the box.
#include "platform/richtext/rich_text_box_impl.h"

#include <algorithm>

#include "platform/richtext/rtf_reader.h"

namespace quilm {

// The runs of `rtf`: the remembered ones, or read into `fresh` when too big to remember.
const RunList& RichTextBox::Impl::ReadRtfOnce(const std::string& rtf, const CharFormat& initial,
                                              const CharFormat& plain, RunList& fresh) {
  if (lastRead.valid && lastRead.rtf == rtf && lastRead.initial == initial && lastRead.plain == plain)
    return lastRead.runs;
  if (rtf.size() > readMemoLimit) {
    fresh = ReadRtf(rtf, initial, plain);
    return fresh;
  }
  lastRead = ReadMemo{rtf, initial, plain, ReadRtf(rtf, initial, plain), true};
  return lastRead.runs;
}

const RichTextBox::Impl::FragmentFormat& RichTextBox::Impl::FormatOf(const QTextFragment& frag) const {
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

void RichTextBox::Impl::AppendRuns(RunList& runs, const QTextBlock& b, int from, int to) const {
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
void RichTextBox::Impl::AppendParagraphRtf(std::string& out, const QTextBlock& b, QStringView text,
                                           std::vector<PictureHole>& holes, int from) const {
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
  // The paragraph's place is looked up once: each lookup walks the document's tree.
  const int start = b.position();
  const int end = start + b.length() - 1;
  // Each fragment's text is read from the paragraph's.
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment frag = it.fragment();
    const int position = std::max(frag.position(), start + from);
    const int fragEnd = std::min(end, frag.position() + frag.length());
    if (fragEnd <= position) continue;
    const FragmentFormat& f = FormatOf(frag);
    ForEachPiece(
        text.mid(position - start, fragEnd - position), f,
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

std::string_view RichTextBox::Impl::PictureDigits(int id) const {
  const auto index = static_cast<std::size_t>(id);
  if (pictureDigits.size() < pictures.size()) pictureDigits.resize(pictures.size());
  std::string& digits = pictureDigits[index];
  if (digits.empty() && !pictures[index].data.empty()) {
    AppendRtfPictureDigits(digits, pictures[index].data);
    ++picturesEncoded;
  }
  return digits;
}

const ParagraphRtf& RichTextBox::Impl::ParagraphRtfOf(const QTextBlock& b, ParagraphTexts& texts) const {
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

void RichTextBox::Impl::AppendParagraph(std::string& out, const ParagraphRtf& paragraph) const {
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
std::size_t RichTextBox::Impl::RtfBodySize() const {
  // Text without a format of its own is written in the box's font: when that or the face it was
  // given changed, the paragraphs kept from before are stale.
  const QString fontKey = doc->defaultFont().toString() + QString::number(FacesGiven());
  if (fontKey != tablesFontKey) {
    tablesFontKey = fontKey;
    ResetTables();
  }
  if (unencodedFrom <= unencodedTo) {
    ParagraphTexts texts(*doc, unencodedFrom, unencodedTo);
    // Up to the paragraph that holds the stretch's end, found once rather than each paragraph's
    // place looked up.
    const QTextBlock last = doc->findBlock(unencodedTo);
    for (QTextBlock b = doc->findBlock(unencodedFrom); b.isValid(); b = b.next()) {
      ParagraphRtfOf(b, texts);
      if (b == last) break;
    }
    unencodedFrom = std::numeric_limits<int>::max();
    unencodedTo = -1;
  }
  return *rtfSum + static_cast<std::size_t>(doc->blockCount() - 1) * kRtfLineBreak.size();
}

long RichTextBox::Impl::RtfLength() const {
  const std::size_t body = RtfBodySize();
  return static_cast<long>(tables.Header().size() + body + kRtfEnd.size());
}

// What RtfLength would be once the first `start` positions were cut: the paragraphs before the
// one the cut ends in go with their kept sizes, and that one is measured from the cut on. The
// tables stay as they are, as a cut leaves them; nothing left gives 0.
long RichTextBox::Impl::RtfLengthFrom(long start) const {
  const std::size_t body = RtfBodySize();  // brings every paragraph's kept size up to date
  if (start <= 0) return static_cast<long>(tables.Header().size() + body + kRtfEnd.size());
  if (start >= Length()) return 0;
  const int q = QtFromOurs(start);
  const QTextBlock first = doc->findBlock(q);
  std::size_t gone = 0;
  ParagraphTexts texts(*doc, 0, 0);  // all encoded already
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    gone += ParagraphRtfOf(b, texts).size;
    if (b == first) break;
  }
  paragraphScratch.clear();
  holesScratch.clear();
  const QString text = first.text();
  AppendParagraphRtf(paragraphScratch, first, text, holesScratch, q - first.position());
  std::size_t kept = paragraphScratch.size();
  for (const PictureHole& hole : holesScratch) kept += PictureDigits(hole.id).size();
  const auto breaks = static_cast<std::size_t>(doc->blockCount() - 1 - first.blockNumber());
  return static_cast<long>(tables.Header().size() + *rtfSum - gone + kept + breaks * kRtfLineBreak.size() +
                           kRtfEnd.size());
}

std::string RichTextBox::Impl::WholeRtf() const {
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

std::string RichTextBox::Impl::RangeRtf(int from, int to) const {
  RunList runs;
  if (to <= from) return WriteRtf(runs, FromQString(DefaultFace()));
  for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
    if (b.position() > from) AppendText(runs, runs.empty() ? DefaultFormat() : runs.back().format, "\r\n");
    AppendRuns(runs, b, from, to);
  }
  return WriteRtf(runs, FromQString(DefaultFace()));
}

void RichTextBox::Impl::InvalidateParagraphs(int from, int to) const {
  // The paragraph behind the stretch goes too; the stretch to encode again takes it in, or its
  // size would be missing from the sum until the whole RTF was written (a cut at the start of a
  // transcript was measured a line short).
  int last = to;
  for (QTextBlock b = doc->findBlock(from); b.isValid(); b = b.next()) {
    if (auto* cache = static_cast<ParagraphRtf*>(b.userData())) cache->Invalidate();
    last = std::max(last, b.position());
    if (b.position() > to) break;
  }
  unencodedFrom = std::min(unencodedFrom, from);
  unencodedTo = std::max(unencodedTo, last);
}

// Keeps the unencoded stretch on the same text when `removed` characters at `position` are
// replaced by `added` ones.
void RichTextBox::Impl::ShiftUnencoded(int position, int removed, int added) const {
  if (unencodedFrom > unencodedTo) return;
  auto shift = [&](int at) {
    if (at < position) return at;
    if (at >= position + removed) return at - removed + added;
    return position;
  };
  unencodedFrom = shift(unencodedFrom);
  if (unencodedTo != std::numeric_limits<int>::max()) unencodedTo = shift(unencodedTo);
}

void RichTextBox::Impl::ResetTables() const {
  tables.Reset(FromQString(DefaultFace()));
  InvalidateAll();
}

long RichTextBox::TextRTFLength() const {
  if (!d_->edit) return 0;
  d_->WriteGathered();
  return d_->RtfLength();
}

long RichTextBox::TextRTFLengthFrom(long start) const {
  if (!d_->edit) return 0;
  d_->WriteGathered();
  return d_->RtfLengthFrom(start);
}

void RichTextBox::setReadMemoLimit(std::size_t bytes) {
  d_->readMemoLimit = bytes;
  d_->lastRead = {};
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

long RichTextBox::ParagraphsEncodedForTests() const {
  return d_->encoded;
}

long RichTextBox::PicturesEncodedForTests() const {
  return d_->picturesEncoded;
}

}  // namespace quilm
