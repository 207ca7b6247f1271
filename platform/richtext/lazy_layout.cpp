/*
 * Keeps one height per paragraph, estimated from its length until the paragraph is laid out with
 * QTextLayout, and derives paragraph tops and the document size from those heights.
 * documentChanged swaps the heights of changed paragraphs for fresh estimates, then lays out the
 * end of a shown view unless the end is held. draw, hitTest and blockBoundingRect lay paragraphs
 * out on demand through Ensure, which corrects the running total. Tops are a prefix sum recomputed
 * lazily from the first changed paragraph, and size changes found while painting or placing the
 * caret are reported through a queued call.
 */
#include "platform/richtext/lazy_layout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace quilm {

namespace {

// This width stands for an unset page width: Ensure then turns wrapping off and blockBoundingRect
// reports the layout's own width instead.
constexpr double kNoWrap = 1e7;
constexpr int kCursorWidth = 1;

}  // namespace

LazyDocumentLayout::LazyDocumentLayout(QTextDocument* doc, QWidget* view)
    : QAbstractTextDocumentLayout(doc), view_(view) {
  // Treats the whole existing text as added, so every block has an estimate before any rectangle
  // is asked for.
  documentChanged(0, 0, doc->characterCount());
}

double LazyDocumentLayout::Margin() const {
  return document()->documentMargin();
}

double LazyDocumentLayout::LineWidth() const {
  const double width = document()->pageSize().width();
  // At least 1, so a page narrower than its margins still gives Estimate a positive divisor.
  return width > 0 ? std::max(1.0, width - 2 * Margin()) : kNoWrap;
}

double LazyDocumentLayout::Estimate(const QTextBlock& block) const {
  // For example, 250 characters at an average width of 8 on a 600-wide line give ceil(3.33) = 4
  // lines, while 0 lines still count as one.
  const double lines = std::ceil(static_cast<double>(block.length()) * charWidth_ / LineWidth());
  return std::max(1.0, lines) * (seenLineHeight_ > 0 ? seenLineHeight_ : lineHeight_);
}

void LazyDocumentLayout::SetHeight(std::size_t index, double height) const {
  // Adds only the difference, so total_ stays the sum of all heights.
  total_ += height - paragraphs_[index].height;
  paragraphs_[index].height = height;
  // A paragraph's own top does not depend on its height, so tops up to and including index stay
  // valid.
  topsValid_ = std::min(topsValid_, index + 1);
}

double LazyDocumentLayout::Top(std::size_t index) const {
  if (tops_.size() != paragraphs_.size()) tops_.resize(paragraphs_.size());
  if (topsValid_ == 0 && !tops_.empty()) {
    tops_[0] = Margin();
    topsValid_ = 1;
  }
  // Extends the prefix sum only as far as asked; an index past the end gets the bottom of the last
  // paragraph.
  for (; topsValid_ <= index && topsValid_ < tops_.size(); ++topsValid_)
    tops_[topsValid_] = tops_[topsValid_ - 1] + paragraphs_[topsValid_ - 1].height;
  return index < tops_.size() ? tops_[index] : Margin() + total_;
}

std::size_t LazyDocumentLayout::IndexAt(double y) const {
  if (paragraphs_.empty()) return 0;
  // Brings every top up to date, because the binary search needs the whole sorted array.
  Top(paragraphs_.size() - 1);
  // The last paragraph that starts at or above y.
  const auto after = std::upper_bound(tops_.begin(), tops_.end(), y);
  // A y above the first top, such as one in the top margin, maps to paragraph 0.
  return after == tops_.begin() ? 0 : static_cast<std::size_t>(after - tops_.begin() - 1);
}

void LazyDocumentLayout::Ensure(const QTextBlock& block, std::size_t index) const {
  if (index >= paragraphs_.size() || paragraphs_[index].exact) return;
  QTextLayout* layout = block.layout();
  QTextOption option = document()->defaultTextOption();
  option.setTextDirection(block.textDirection());
  option.setAlignment(block.blockFormat().alignment());
  if (LineWidth() >= kNoWrap) option.setWrapMode(QTextOption::NoWrap);
  layout->setTextOption(option);
  const double width = LineWidth();
  double y = 0;
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLineWidth(width);
    // Lines are placed relative to the paragraph; blockBoundingRect later moves the whole layout
    // to its top.
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout->endLayout();
  // Only a one-line paragraph sets the line estimate, so a wrapped paragraph does not skew it.
  if (layout->lineCount() == 1) seenLineHeight_ = y;
  ++layouts_;
  paragraphs_[index].exact = true;
  SetHeight(index, std::max(y, 1.0));
}

void LazyDocumentLayout::documentChanged(int from, int /*removed*/, int added) {
  QTextDocument* doc = document();
  const QFontMetricsF metrics(doc->defaultFont());
  lineHeight_ = std::max(1.0, metrics.height());
  charWidth_ = std::max(1.0, metrics.averageCharWidth());

  const std::size_t count = static_cast<std::size_t>(doc->blockCount());
  // With nothing recorded yet, or a change covering the whole text, every paragraph is estimated
  // anew.
  const bool whole = paragraphs_.empty() || (from == 0 && added >= doc->characterCount());
  std::size_t first = 0;
  std::size_t last = count - 1;
  std::size_t oldLast = paragraphs_.empty() ? 0 : paragraphs_.size() - 1;
  if (!whole) {
    first = static_cast<std::size_t>(doc->findBlock(from).blockNumber());
    const QTextBlock end = doc->findBlock(std::min(from + added, doc->characterCount() - 1));
    last =
        std::max(first, static_cast<std::size_t>(end.isValid() ? end.blockNumber() : doc->blockCount() - 1));
    // The paragraphs of the old document that the changed ones replace.
    const long shift = static_cast<long>(count) - static_cast<long>(paragraphs_.size());
    // Worked example: 100 old paragraphs, 102 blocks now, changed blocks 10 to 12: shift is 2, so
    // oldLast is max(9, 10) = 10 and one old paragraph is replaced by three; when nothing old is
    // replaced, oldLast is first - 1.
    oldLast =
        static_cast<std::size_t>(std::max(static_cast<long>(first) - 1, static_cast<long>(last) - shift));
    oldLast = std::min(oldLast, paragraphs_.size() - 1);
  }

  // The replaced paragraphs go; the changed ones come in with their estimates.
  const auto oldFirst = static_cast<std::ptrdiff_t>(first);
  const auto oldEnd =
      whole ? static_cast<std::ptrdiff_t>(paragraphs_.size()) : static_cast<std::ptrdiff_t>(oldLast) + 1;
  for (std::ptrdiff_t i = oldFirst; i < oldEnd; ++i)
    total_ -= paragraphs_[static_cast<std::size_t>(i)].height;
  // Resets the total exactly rather than relying on the subtractions above.
  if (whole) total_ = 0;
  paragraphs_.erase(paragraphs_.begin() + oldFirst, paragraphs_.begin() + std::max(oldFirst, oldEnd));
  std::vector<Paragraph> estimates;
  estimates.reserve(last - first + 1);
  QTextBlock b = doc->findBlockByNumber(static_cast<int>(first));
  for (std::size_t i = first; i <= last && b.isValid(); ++i, b = b.next()) {
    estimates.push_back({Estimate(b), false});
    total_ += estimates.back().height;
  }
  paragraphs_.insert(paragraphs_.begin() + oldFirst, estimates.begin(), estimates.end());
  // Tops above the first changed paragraph are untouched by the change and stay valid.
  topsValid_ = std::min(topsValid_, first);
  // One line height per block keeps every index in range, at the cost of all exact layouts.
  if (paragraphs_.size() != count) {  // never expected: start over rather than misplace paragraphs
    paragraphs_.assign(count, {lineHeight_, false});
    total_ = lineHeight_ * static_cast<double>(count);
    topsValid_ = 0;
  }

  emit update();
  // A held end is laid out, and the size reported, when the frame is over.
  if (!endHeld_) LayOutEnd();
}

void LazyDocumentLayout::LayOutEnd() {
  // Laying out the end needs the view's shown size, so it waits for the first drawing; the size is
  // reported either way.
  if (view_ && view_->isVisible() && drawn_) EnsureEnd();
  ReportSize();
}

void LazyDocumentLayout::EnsureEnd() const {
  // Half a view more than it shows: a view a line or two behind the end while it catches up
  // still draws laid-out lines only.
  const double wanted = 1.5 * view_->height();
  double filled = 0;
  // Walks back from the last block until the heights cover 1.5 view heights, e.g. 600 pixels for a
  // 400-pixel view, or the first paragraph is reached.
  std::size_t index = paragraphs_.size();
  for (QTextBlock b = document()->lastBlock(); b.isValid() && filled < wanted && index > 0;
       b = b.previous()) {
    --index;
    Ensure(b, index);
    filled += paragraphs_[index].height;
  }
}

void LazyDocumentLayout::ReportSize() const {
  const QSizeF size = documentSize();
  if (size == reportedSize_) return;
  reportedSize_ = size;
  // Signals are non-const, so this const method casts to emit; an unchanged size is not emitted
  // again.
  emit const_cast<LazyDocumentLayout*>(this)->documentSizeChanged(size);
}

void LazyDocumentLayout::ReportSizeLater() const {
  // Several layouts during one paint or caret placement collapse into one queued report.
  if (sizeReportPending_) return;
  sizeReportPending_ = true;
  QMetaObject::invokeMethod(
      const_cast<LazyDocumentLayout*>(this),
      [this] {
        sizeReportPending_ = false;
        ReportSize();
      },
      Qt::QueuedConnection);
}

QSizeF LazyDocumentLayout::documentSize() const {
  const double width = document()->pageSize().width();
  return {width > 0 ? width : LineWidth() + 2 * Margin(), total_ + 2 * Margin()};
}

QRectF LazyDocumentLayout::frameBoundingRect(QTextFrame* frame) const {
  if (frame != document()->rootFrame()) return {};
  return {QPointF(0, 0), documentSize()};
}

QRectF LazyDocumentLayout::blockBoundingRect(const QTextBlock& block) const {
  if (!block.isValid()) return {};
  const auto index = static_cast<std::size_t>(block.blockNumber());
  if (index >= paragraphs_.size()) return {};
  const double before = total_;
  // Laying out can change this paragraph's height and so the document's; comparing totals shows
  // whether it did.
  Ensure(block, index);
  if (total_ != before) ReportSizeLater();  // called while the caret is placed
  const double top = Top(index);
  // Each layout gets its position in document coordinates, which is why draw paints it at a zero
  // offset.
  block.layout()->setPosition(QPointF(Margin(), top));
  return {Margin(), top, LineWidth() >= kNoWrap ? block.layout()->maximumWidth() : LineWidth(),
          paragraphs_[index].height};
}

int LazyDocumentLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
  QTextDocument* doc = document();
  if (paragraphs_.empty()) return accuracy == Qt::ExactHit ? -1 : 0;
  const std::size_t index = IndexAt(point.y());
  const QTextBlock block = doc->findBlockByNumber(static_cast<int>(index));
  const QRectF box = blockBoundingRect(block);
  const QTextLayout* layout = block.layout();
  const QPointF local = point - box.topLeft();
  if (accuracy == Qt::ExactHit && (local.y() < 0 || local.y() >= box.height())) return -1;
  for (int i = 0; i < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    // Skips lines ending above the point; a point below the last line falls into the last line.
    if (local.y() >= line.y() + line.height() && i + 1 < layout->lineCount()) continue;
    if (accuracy == Qt::ExactHit && !line.naturalTextRect().contains(local)) return -1;
    // Clamped to the block's own positions, 0 to length - 1.
    return block.position() + std::clamp(line.xToCursor(local.x()), 0, std::max(0, block.length() - 1));
  }
  return accuracy == Qt::ExactHit ? -1 : block.position();
}

void LazyDocumentLayout::LayOutAll() const {
  std::size_t index = 0;
  for (QTextBlock b = document()->begin(); b.isValid() && index < paragraphs_.size(); b = b.next(), ++index)
    Ensure(b, index);
}

void LazyDocumentLayout::draw(QPainter* painter, const PaintContext& context) {
  if (!drawn_ && view_ && view_->isVisible()) {
    // The view's first drawing, at the size it is shown at: the end is laid out now, once, and
    // the view learns the document's true size when this drawing is over.
    drawn_ = true;
    const double before = total_;
    EnsureEnd();
    if (total_ != before) ReportSizeLater();
  }
  if (paragraphs_.empty()) return;
  QTextDocument* doc = document();
  // Without a valid clip the whole document is drawn.
  const QRectF clip = context.clip.isValid() ? context.clip : QRectF(0, 0, 1e9, 1e9);
  painter->setPen(context.palette.color(QPalette::Text));
  std::size_t index = IndexAt(clip.top());
  for (QTextBlock b = doc->findBlockByNumber(static_cast<int>(index));
       b.isValid() && Top(index) < clip.bottom(); b = b.next(), ++index) {
    // Paragraphs within two clip heights of the end do not start the full layout: with a 500-pixel
    // clip, one whose top lies less than 1000 above the total is just laid out as drawn.
    if (!paragraphs_[index].exact && !layOutAllPending_ && Top(index) + 2 * clip.height() < total_) {
      // The view has gone back to lines it never showed: the user is reading back. The rest
      // are laid out once this paint is over, and the view is drawn again in their true
      // places. Near the end, a view catching up with it lays out what it draws.
      layOutAllPending_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            layOutAllPending_ = false;
            LayOutAll();
            ReportSize();
            emit update();
          },
          Qt::QueuedConnection);
    }
    blockBoundingRect(b);  // lays it out and puts it in its place
    const int start = b.position();
    const int length = b.length();
    QList<QTextLayout::FormatRange> ranges;
    for (const Selection& s : context.selections) {
      // Each selection is cut to this block and made relative to it: a selection 5 to 40 over a
      // block at 30 of length 20 gives the range from 0, length 10.
      const int from = std::max(s.cursor.selectionStart(), start);
      const int to = std::min(s.cursor.selectionEnd(), start + length);
      if (to <= from) continue;
      ranges.append({from - start, to - from, s.format});
    }
    QTextLayout* layout = b.layout();
    layout->draw(painter, QPointF(0, 0), ranges, clip);
    // The caret is drawn only by the block holding its position, the block's separator position
    // included.
    if (context.cursorPosition >= start && context.cursorPosition < start + length)
      layout->drawCursor(painter, QPointF(0, 0), context.cursorPosition - start, kCursorWidth);
  }
}

void LazyDocumentLayout::resizeInlineObject(QTextInlineObject item, int, const QTextFormat& format) {
  const QTextImageFormat image = format.toImageFormat();
  // The picture's formatted size becomes its box, sitting wholly above the baseline.
  item.setWidth(image.width());
  item.setAscent(image.height());
  item.setDescent(0);
}

void LazyDocumentLayout::drawInlineObject(QPainter* painter, const QRectF& rect, QTextInlineObject, int,
                                          const QTextFormat& format) {
  const QTextImageFormat image = format.toImageFormat();
  const QVariant resource = document()->resource(QTextDocument::ImageResource, QUrl(image.name()));
  // An image resource missing from the document gives an empty QImage.
  painter->drawImage(rect, resource.value<QImage>());
}

}  // namespace quilm
