// The rich-text box's view and its events: the box made over its editing widget, the document's
// and the widget's signals turned into the box's events, scrolling, the caret and points of the
// view, and the lazy layout with its frames.
#include "platform/richtext/rich_text_box_impl.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>

namespace quilm {

void RichTextBox::Impl::HoldFrame() {
  if (!lazy || !edit || frameEnd->isActive() || !paintWatch->last.isValid()) return;
  const qint64 since = paintWatch->last.elapsed();
  // Changes that go on right after a held frame was drawn (a flood) are drawn once every
  // kFloodFrames frames: each drawing lays out and draws a whole view of new lines, and nobody
  // reads lines that pass at sixty a second. Once that long has passed without a change, or the
  // box was drawn for another reason since, the next change is drawn within a frame again.
  const bool flood =
      heldAtPaint >= 0 && paintWatch->paints <= heldAtPaint + 1 && since < qint64{kFloodFrames} * frameMs;
  if (!flood) heldAtPaint = -1;
  const qint64 frame = flood ? qint64{kFloodFrames} * frameMs : frameMs;
  if (since >= frame) return;
  edit->setUpdatesEnabled(false);
  ++framesHeld;
  lazy->setEndHeld(true);
  frameEnd->start(static_cast<int>(frame - since));
}

void RichTextBox::Impl::OnContentsChange(int position, int removed, int added) {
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

void RichTextBox::Impl::NoteSelection() {
  if (!edit) return;
  const long s = box.SelStart();
  const long l = box.SelLength();
  if (s == lastSelStart && l == lastSelLength) return;
  lastSelStart = s;
  lastSelLength = l;
  if (box.onSelChange) box.onSelChange();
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
  d_->tables.Reset(FromQString(d_->DefaultFace()));
  ListenTo(edit->viewport());
  // A click in the box (the left button let go inside it) raises its Click, as in a picture box:
  // a transcript's Click opens the link or picks the name the pointer is on.
  setClickOnMouseUp(true);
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
  // The same margin again (a window laid out again at the same width) lays nothing out anew.
  if (std::max(0, twips) == d_->rightMargin &&
      (twips > 0) == (d_->edit->lineWrapMode() == QTextEdit::FixedPixelWidth))
    return;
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
    d->heldAtPaint = d->paintWatch->paints;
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

int RichTextBox::HeldFrameForTests() const {
  return d_->frameEnd && d_->frameEnd->isActive() ? d_->frameEnd->interval() : 0;
}

void RichTextBox::setFrameForTests(int ms) {
  d_->frameMs = ms;
  if (d_->frameEnd && d_->frameEnd->isActive()) d_->frameEnd->start(ms);
}

}  // namespace quilm
