// The rich-text box's selection and its formats: the caret kept while the box is hidden, format
// changes at the caret that wait to be merged as one, the selection's public calls and the
// formats read from and set on it.
#include "platform/richtext/rich_text_box_impl.h"

#include <algorithm>

namespace quilm {

namespace richtext_detail {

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

}  // namespace richtext_detail

QTextCursor RichTextBox::Impl::Cursor() const {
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
QTextCursor& RichTextBox::Impl::EditCursor(QTextCursor& copy) {
  WriteGathered();
  if (selAhead) return sel;
  copy = edit->textCursor();
  return copy;
}

// Makes `c` the selection and brings the caret into view.
void RichTextBox::Impl::SetCursor(const QTextCursor& c) {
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
void RichTextBox::Impl::ShowCaret() {
  if (!selAhead && edit->isVisible()) {
    ++caretUpdates;
    edit->ensureCursorVisible();
  } else {
    SetCursor(Cursor());
  }
}

// Hands a selection kept while hidden to the widget.
void RichTextBox::Impl::CatchUp() {
  if (!selAhead || !edit) return;
  WriteGathered();
  ApplyWaitingChange();
  selAhead = false;
  const QTextCursor c = sel;
  sel = QTextCursor();
  ++caretUpdates;
  edit->setTextCursor(c);
}

// Adds a change to those waiting, or says that there is no slot left for it. A slot is taken
// over only while no later one sets any of its properties, which would then win over it.
bool RichTextBox::Impl::Wait(const QTextCharFormat& change, const std::vector<int>& keys) {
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

void RichTextBox::Impl::ApplyWaitingChange() {
  if (!changeWaits) return;
  changeWaits = false;
  const std::size_t count = std::exchange(waitingCount, 0);
  // The slots stay as they are until the merge is done: nothing during it waits.
  for (std::size_t i = 0; i < count; ++i) waitingRefs[i] = FormatChange{&waiting[i].format, &waiting[i].keys};
  MergeNow(waitingRefs.data(), count, true);
}

const RichTextBox::Impl::KeptChange& RichTextBox::Impl::ColorChange(long color) {
  for (KeptColor& kept : colorChanges)
    if (kept.color == color) return kept.change;
  if (colorChanges.size() >= 8) colorChanges.erase(colorChanges.begin());
  colorChanges.push_back(KeptColor{color, {}});
  return Kept(colorChanges.back().change, false,
              [color](QTextCharFormat& f) { f.setForeground(ToQColor(color)); });
}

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
  d_->MergeKept(
      Impl::Kept(d_->fontChange, same, [&name](QTextCharFormat& f) { SetFace(f, ToQString(name)); }));
}
void RichTextBox::setSelFontSize(double points) {
  if (!(points > 0) || points > 1638) return;  // the sizes a rich-text control accepts
  const bool same = d_->keptSize == points;
  d_->keptSize = points;
  d_->MergeKept(
      Impl::Kept(d_->sizeChange, same, [points](QTextCharFormat& f) { f.setFontPointSize(points); }));
}

long RichTextBox::CaretUpdatesForTests() const {
  return d_->caretUpdates;
}

}  // namespace quilm
