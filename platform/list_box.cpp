#include "platform/list_box.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

#include "core/strings.h"
#include "platform/colors.h"
#include "platform/line_breaks.h"
#include "platform/list_selection.h"
#include "platform/qt_text.h"

namespace quilm {

namespace {
constexpr int kItemDataRole = Qt::UserRole + 1;

// A completer that completes nothing: lent to a line edit while a combo box takes it, and
// taken back at once. One serves every box of the run.
QCompleter& IdleCompleter() {
  static QPointer<QCompleter> idle;
  if (!idle) idle = new QCompleter(QCoreApplication::instance());
  return *idle;
}

// A combo box that tells when its list drops down.
class DropDownCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> dropped;

  // Made editable as QComboBox::setEditable makes it, without the completer (and its model
  // over the items) that Qt builds for a line edit that has none: the boxes complete nothing.
  // Nor is the drop-down list made here (setEditable sets up one that exists): Qt makes it when
  // it first drops down, for the box as it is then, editable. Most boxes never drop down, and
  // a list with its frame and scroll bars is most of what a box costs to make.
  void MakeEditable() {
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    edit->setCompleter(&IdleCompleter());
    setLineEdit(edit);
    setCompleter(nullptr);
    // Qt's box selects the item that matches the edit field's text when the editing finishes
    // (the focus leaves the field, or Enter): a message box coming up, or a click into another
    // control, then chose that item, as though the user had picked it from the list. Only the
    // user's pick from the list, or the program's, selects an item here.
    QObject::disconnect(edit, &QLineEdit::editingFinished, this, nullptr);
    if (!testAttribute(Qt::WA_Resized)) adjustSize();
  }

 protected:
  void showPopup() override {
    if (dropped) dropped();
    QComboBox::showPopup();
  }
};
// Rows as a list that wraps them shows them: broken into lines no wider than `room`.
class WrappedRows : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  int room = 0;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = LinesInWidth(option->text, option->font, room).join(QChar::LineSeparator);
  }
};

// A list that tells of a click on an item that left the selection as it was (the selected item
// clicked again): a list's Click comes for every click on an item, not only for a new selection.
//
// It also keeps each row's size with its item, measured once when the item comes in or its text
// changes. A shown list lays its rows out again at every turn of the event loop that added rows,
// and without a kept size it measures every row each time (a text layout per row): a list filled
// from the network a few rows per read measured rows in time square in its length. The kept size
// is the one the view's delegate gives, so rows look as before; a new font or style measures all
// rows again. A hidden list lays nothing out: its rows are measured when it is shown.
class ClickList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  std::function<void()> clickedSelection;
  bool integralHeight = false;

  // A row's height in the list's font, as its items are measured.
  int RowHeight() {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = QStringLiteral("Xg");
    option.features |= QStyleOptionViewItem::HasDisplay;
    return std::max(1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
  }
  // With wrapped rows: the room of a row's text, beside a vertical scroll bar whether one shows
  // or not (the rows' lines would otherwise change with it, and it with them). True when it
  // changed.
  bool FitRows() {
    auto* rows = dynamic_cast<WrappedRows*>(itemDelegate());
    if (!rows) return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 1;
    const int room =
        contentsRect().width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) - 2 * margin;
    if (room == rows->room) return false;
    rows->room = room;
    return true;
  }
  void MeasureAll() {
    for (int i = 0; i < count(); ++i) Measure(item(i));
    scheduleDelayedItemsLayout();
  }
  void KeepWholeRows() {
    if (!integralHeight) return;
    const int frame = 2 * frameWidth();
    const int row = RowHeight();
    const int want = frame + std::max(1, (height() - frame) / row) * row;
    if (want != height()) resize(width(), want);
  }

  // Told to nobody: the rows are laid out again after every change that measures them.
  void Measure(QListWidgetItem* item) {
    const QSignalBlocker quiet(model());
    item->setData(Qt::SizeHintRole, QVariant());
    if (!isVisible()) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    item->setSizeHint(itemDelegate()->sizeHint(option, indexFromItem(item)));
  }

 protected:
  void showEvent(QShowEvent* e) override {
    for (int i = 0; i < count(); ++i)
      if (!item(i)->data(Qt::SizeHintRole).isValid()) Measure(item(i));
    QListWidget::showEvent(e);
  }
  void changeEvent(QEvent* e) override {
    QListWidget::changeEvent(e);
    if (e->type() != QEvent::FontChange && e->type() != QEvent::StyleChange) return;
    FitRows();
    MeasureAll();
    KeepWholeRows();
  }
  void resizeEvent(QResizeEvent* e) override {
    QListWidget::resizeEvent(e);
    if (FitRows()) MeasureAll();
    KeepWholeRows();
  }
  void mousePressEvent(QMouseEvent* e) override {
    const QModelIndexList before = selectedIndexes();
    QListWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid() &&
        selectedIndexes() == before && clickedSelection) {
      clickedSelection();
      // The Click put the selection elsewhere (a question answered No put it back): the release
      // must not select the row pressed once more, which would raise Click again.
      if (selectedIndexes() != before) keptByClick_ = SelectedRow(this);
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const int kept = std::exchange(keptByClick_, kNone);
    if (kept == kNone) {
      QListWidget::mouseReleaseEvent(e);
      return;
    }
    const QSignalBlocker quiet(this);
    QListWidget::mouseReleaseEvent(e);
    if (SelectedRow(this) != kept) SelectRow(this, kept);
  }

 private:
  static constexpr int kNone = -2;
  int keptByClick_ = kNone;
};

// Hears a left press on the list's items before anything else does (see ListBox's constructor).
class PressSelect : public QObject {
 public:
  using QObject::QObject;
  std::function<void(const QPoint&)> onPress;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress || !onPress) return false;
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() == Qt::LeftButton) onPress(e->position().toPoint());
    return false;
  }
};

}  // namespace

ListBox::ListBox(Control& parent, bool sorted)
    : Control(new ClickList(parent.ContainerWidget())), sorted_(sorted) {
  setContainer(&parent);
  initColors(vbWindowBackground, vbWindowText);
  auto* list = static_cast<QListWidget*>(Widget());
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  ListenTo(list->viewport());
  // Installed after the control's own listener, so it runs first: a left press on an item of a
  // one-item list selects it before MouseDown is raised, as the platform's list does, so that a
  // MouseDown handler reads the item pressed in ListIndex, not the one selected before. The
  // selection is made quietly; the press itself then raises Click once, after MouseDown.
  auto* pressSelect = new PressSelect(list->viewport());
  pressSelect->onPress = [this, list](const QPoint& at) {
    if (multiSelect_ != 0) return;
    const QModelIndex index = list->indexAt(at);
    if (!index.isValid() || index.row() == ListIndex()) return;
    ++quiet_;
    SelectRow(list, index.row());
    --quiet_;
    lastIndex_ = ListIndex();
  };
  list->viewport()->installEventFilter(pressSelect);
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] { SelectionChanged(); });
  static_cast<ClickList*>(list)->clickedSelection = [this] {
    if (quiet_ == 0 && onClick) onClick();
  };
}

void ListBox::setWrapLongRows(bool on) {
  auto* list = static_cast<ClickList*>(Widget());
  if (!list || on == (dynamic_cast<WrappedRows*>(list->itemDelegate()) != nullptr)) return;
  QAbstractItemDelegate* old = list->itemDelegate();
  list->setItemDelegate(on ? new WrappedRows(list) : new QStyledItemDelegate(list));
  delete old;
  list->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  list->FitRows();
  list->MeasureAll();
}

void ListBox::SelectionChanged() {
  const int now = ListIndex();
  if (now == lastIndex_) return;
  lastIndex_ = now;
  if (quiet_ == 0 && onClick) onClick();
}

void ListBox::AddItem(const std::string& text, int index) {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list) return;
  const int count = list->count();
  if (index > count) return;  // no such place: nothing is added
  int at = index >= 0 ? index : count;
  if (index < 0 && sorted_) at = SortedInsertPosition(text, count, [this](int i) { return List(i); });
  auto* item = new QListWidgetItem(ToQString(text));
  item->setData(kItemDataRole, QVariant::fromValue<qlonglong>(0));
  ++quiet_;
  list->insertItem(at, item);
  static_cast<ClickList*>(list)->Measure(item);
  --quiet_;
  lastIndex_ = ListIndex();
  newIndex_ = at;
}

void ListBox::RemoveItem(int index) {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list || index < 0 || index >= list->count()) return;
  const int selected = ListIndex();
  ++quiet_;
  delete list->takeItem(index);
  // The selected item's removal leaves no selection; others keep their item selected.
  if (selected == index) SelectRow(list, -1);
  --quiet_;
  lastIndex_ = ListIndex();
}

void ListBox::Clear() {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list) return;
  ++quiet_;
  list->clear();
  --quiet_;
  lastIndex_ = -1;
}

int ListBox::ListCount() const {
  return Widget() ? static_cast<QListWidget*>(Widget())->count() : 0;
}

std::string ListBox::List(int index) const {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list || index < 0 || index >= list->count()) return std::string();
  return FromQString(list->item(index)->text());
}

void ListBox::setList(int index, const std::string& text) {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list || index < 0 || index >= list->count()) return;
  QListWidgetItem* item = list->item(index);
  {
    // The old text's size is not the new one's, should the view ask before it is measured.
    const QSignalBlocker quiet(list->model());
    item->setData(Qt::SizeHintRole, QVariant());
  }
  item->setText(ToQString(text));
  static_cast<ClickList*>(list)->Measure(item);
}

long ListBox::ItemData(int index) const {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list || index < 0 || index >= list->count()) return 0;
  return static_cast<long>(list->item(index)->data(kItemDataRole).toLongLong());
}

void ListBox::setItemData(int index, long value) {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list || index < 0 || index >= list->count()) return;
  list->item(index)->setData(kItemDataRole, QVariant::fromValue<qlonglong>(value));
}

int ListBox::ListIndex() const {
  return SelectedRow(static_cast<QListWidget*>(Widget()));
}

void ListBox::setListIndex(int index) {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list || index < -1 || index >= list->count()) return;
  SelectRow(list, index, true);
  SelectionChanged();
}

std::string ListBox::Text() const {
  return List(ListIndex());
}

bool ListBox::Selected(int index) const {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list || index < 0 || index >= list->count()) return false;
  return list->item(index)->isSelected();
}

void ListBox::setSelected(int index, bool on) {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list || index < 0 || index >= list->count()) return;
  if (multiSelect_ == 0) {
    if (on)
      SelectRow(list, index);
    else if (Selected(index))
      SelectRow(list, -1);
  } else {
    list->item(index)->setSelected(on);
  }
  SelectionChanged();
}

void ListBox::setMultiSelect(int mode) {
  multiSelect_ = mode;
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list) return;
  list->setSelectionMode(mode == 2   ? QAbstractItemView::ExtendedSelection
                         : mode == 1 ? QAbstractItemView::MultiSelection
                                     : QAbstractItemView::SingleSelection);
}

void ListBox::setIntegralHeight(bool on) {
  auto* list = static_cast<ClickList*>(Widget());
  list->integralHeight = on;
  list->KeepWholeRows();
}

int ListBox::TopIndex() const {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list || list->count() == 0) return 0;
  const QModelIndex top = list->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void ListBox::setTopIndex(int index) {
  auto* list = static_cast<QListWidget*>(Widget());
  if (!list || index < 0 || index >= list->count()) return;
  list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
}

ComboBox::ComboBox(Control& parent, int style, bool sorted)
    : Control(new DropDownCombo(parent.ContainerWidget())), style_(style), sorted_(sorted) {
  setContainer(&parent);
  initColors(vbWindowBackground, vbWindowText);
  auto* combo = static_cast<DropDownCombo*>(Widget());
  if (style != vbComboDropdownList) combo->MakeEditable();
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setDuplicatesEnabled(true);
  combo->dropped = [this] {
    if (onDropDown) onDropDown();
  };
  if (QLineEdit* edit = combo->lineEdit()) {
    ListenTo(edit);
    QObject::connect(edit, &QLineEdit::textChanged, combo, [this] {
      if (quiet_ == 0 && onChange) onChange();
    });
  }
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this](int index) {
    if (quiet_ != 0 || index == lastIndex_) return;
    lastIndex_ = index;
    if (onClick) onClick();
  });
}

template <typename Edit>
void ComboBox::Quietly(Edit edit) {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo) return;
  const QString text = combo->isEditable() ? combo->currentText() : QString();
  const int before = lastIndex_;
  ++quiet_;
  edit(combo);
  // Qt selects the first item of a list that had none; the platform leaves it unselected.
  if (before == -1 && combo->currentIndex() != -1) combo->setCurrentIndex(-1);
  if (combo->isEditable() && combo->currentText() != text && combo->currentIndex() == -1)
    combo->setEditText(text);
  --quiet_;
  lastIndex_ = combo->currentIndex();
}

std::string ComboBox::Text() const {
  auto* combo = static_cast<QComboBox*>(Widget());
  return combo ? FromQString(combo->currentText()) : std::string();
}

void ComboBox::setText(const std::string& text) {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo) return;
  if (combo->isEditable()) {
    if (combo->currentText() != ToQString(text)) combo->setEditText(ToQString(text));  // raises Change
    return;
  }
  for (int i = 0; i < combo->count(); ++i)
    if (EqualsCI(List(i), text)) {
      setListIndex(i);
      return;
    }
}

void ComboBox::AddItem(const std::string& text, int index) {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo) return;
  const int count = combo->count();
  if (index > count) return;
  int at = index >= 0 ? index : count;
  if (index < 0 && sorted_) at = SortedInsertPosition(text, count, [this](int i) { return List(i); });
  Quietly([&](QComboBox* c) { c->insertItem(at, ToQString(text), QVariant::fromValue<qlonglong>(0)); });
  newIndex_ = at;
}

void ComboBox::RemoveItem(int index) {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo || index < 0 || index >= combo->count()) return;
  const bool wasSelected = combo->currentIndex() == index;
  Quietly([&](QComboBox* c) {
    c->removeItem(index);
    if (wasSelected) c->setCurrentIndex(-1);
  });
}

void ComboBox::Clear() {
  Quietly([](QComboBox* c) { c->clear(); });
  lastIndex_ = -1;
}

int ComboBox::ListCount() const {
  return Widget() ? static_cast<QComboBox*>(Widget())->count() : 0;
}

std::string ComboBox::List(int index) const {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo || index < 0 || index >= combo->count()) return std::string();
  return FromQString(combo->itemText(index));
}

void ComboBox::setList(int index, const std::string& text) {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo || index < 0 || index >= combo->count()) return;
  Quietly([&](QComboBox* c) { c->setItemText(index, ToQString(text)); });
}

long ComboBox::ItemData(int index) const {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo || index < 0 || index >= combo->count()) return 0;
  return static_cast<long>(combo->itemData(index).toLongLong());
}

void ComboBox::setItemData(int index, long value) {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo || index < 0 || index >= combo->count()) return;
  combo->setItemData(index, QVariant::fromValue<qlonglong>(value));
}

int ComboBox::ListIndex() const {
  return Widget() ? static_cast<QComboBox*>(Widget())->currentIndex() : -1;
}

void ComboBox::setListIndex(int index) {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo || index < -1 || index >= combo->count()) return;
  if (index == combo->currentIndex()) return;
  // Picking an item puts its text into the edit field without a Change.
  ++quiet_;
  combo->setCurrentIndex(index);
  if (index < 0 && combo->isEditable()) combo->setEditText(QString());
  --quiet_;
  lastIndex_ = index;
  if (onClick) onClick();
}

int ComboBox::SelStart() const {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo || !combo->lineEdit()) return 0;
  QLineEdit* e = combo->lineEdit();
  return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void ComboBox::setSelStart(int start) {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo || !combo->lineEdit()) return;
  combo->lineEdit()->deselect();
  combo->lineEdit()->setCursorPosition(std::max(0, start));
}

int ComboBox::SelLength() const {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo || !combo->lineEdit() || !combo->lineEdit()->hasSelectedText()) return 0;
  return combo->lineEdit()->selectionLength();
}

void ComboBox::setSelLength(int length) {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo || !combo->lineEdit()) return;
  const int start = SelStart();
  if (length <= 0)
    combo->lineEdit()->deselect();
  else
    combo->lineEdit()->setSelection(start, length);
}

std::string ComboBox::SelText() const {
  auto* combo = static_cast<QComboBox*>(Widget());
  if (!combo || !combo->lineEdit()) return std::string();
  return FromQString(combo->lineEdit()->selectedText());
}

}  // namespace quilm
