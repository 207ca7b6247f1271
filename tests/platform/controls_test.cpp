// Controls raise the events the system's windows rely on, also when a value is set from code.
#include <gtest/gtest.h>

#include <QLabel>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>

#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/scroll_bar.h"
#include "platform/text_box.h"

namespace quilm {
namespace {

class Controls : public ::testing::Test {
 protected:
  FormHolder<Form> form;
};

TEST_F(Controls, ValuesSetFromCodeRaiseTheirEventsOnceAndOnlyOnAChange) {
  TextBox text(*form);
  TextBox multi(*form, true);
  Label label(*form);
  CheckBox check(*form, "Check");
  ScrollBar bar(*form, true);
  int textChanges = 0, multiChanges = 0, labelChanges = 0, checkClicks = 0, barChanges = 0;
  text.onChange = [&] { ++textChanges; };
  multi.onChange = [&] { ++multiChanges; };
  label.onChange = [&] { ++labelChanges; };
  check.onClick = [&] { ++checkClicks; };
  bar.onChange = [&] { ++barChanges; };

  text.setText("a");
  text.setText("a");
  multi.setText("line1\r\nline2");
  multi.setText("line1\r\nline2");
  label.setCaption("RX");
  label.setCaption("RX");
  check.setValue(vbChecked);
  check.setValue(vbChecked);
  check.setValue(vbGrayed);
  bar.setMax(100);
  bar.setValue(40);
  bar.setValue(40);

  EXPECT_EQ(textChanges, 1);
  EXPECT_EQ(multiChanges, 1);
  EXPECT_EQ(labelChanges, 1);
  EXPECT_EQ(checkClicks, 2);
  EXPECT_EQ(barChanges, 1);
  EXPECT_EQ(check.Value(), vbGrayed);
  EXPECT_EQ(multi.Text(), "line1\r\nline2");
}

TEST_F(Controls, ALabelBreaksItsLineAtEveryLineEnd) {
  Label label(*form);
  const std::vector<std::pair<std::string, QString>> rows = {
      {"one\rtwo\r\nthree\nfour", "one\ntwo\nthree\nfour"}, {"one\r\rtwo", "one\n\ntwo"}, {"plain", "plain"}};
  for (const auto& [caption, shown] : rows) {
    label.setCaption(caption);
    EXPECT_EQ(label.Caption(), caption);
    EXPECT_EQ(static_cast<QLabel*>(label.Widget())->text(), shown);
  }
}

TEST_F(Controls, ACommandLabelCanResetItselfInsideItsChangeHandler) {
  TextBox cmd(*form);
  cmd.setText("?");
  std::vector<std::string> seen;
  cmd.onChange = [&] {
    seen.push_back(cmd.Text());
    if (cmd.Text() != "?") cmd.setText("?");
  };
  cmd.setText("SP");
  cmd.setText("SP");  // the same command again runs again: the box was reset in between
  EXPECT_EQ(seen, (std::vector<std::string>{"SP", "?", "SP", "?"}));
}

TEST_F(Controls, OptionButtonsOfOneContainerExcludeEachOtherAndMayAllBeClear) {
  OptionButton male(*form, "Male"), female(*form, "Female");
  Frame other(*form, "Other group");
  OptionButton elsewhere(other, "Else");
  int maleClicks = 0, femaleClicks = 0;
  male.onClick = [&] { ++maleClicks; };
  female.onClick = [&] { ++femaleClicks; };

  EXPECT_FALSE(male.Value());
  EXPECT_FALSE(female.Value());
  elsewhere.setValue(true);
  male.setValue(true);
  female.setValue(true);
  EXPECT_FALSE(male.Value());
  EXPECT_TRUE(female.Value());
  EXPECT_TRUE(elsewhere.Value());
  EXPECT_EQ(maleClicks, 1);
  EXPECT_EQ(femaleClicks, 1);
  female.setValue(false);
  EXPECT_FALSE(female.Value());
  EXPECT_EQ(femaleClicks, 1);
}

TEST_F(Controls, UserClicksOnACheckBoxToggleCheckedAndUnchecked) {
  CheckBox check(*form, "Check");
  auto* box = static_cast<QAbstractButton*>(check.Widget());
  for (auto [from, to] :
       {std::pair{vbUnchecked, vbChecked}, {vbChecked, vbUnchecked}, {vbGrayed, vbChecked}}) {
    check.setValue(from);
    box->click();
    EXPECT_EQ(check.Value(), to) << "from " << from;
  }
}

// A box whose Click clears it again (the main window's "Blend" without colours): every later
// check, from code or by the user, raises Click once more, and once only.
TEST_F(Controls, ACheckBoxThatClearsItselfStillRaisesEveryLaterClick) {
  CheckBox check(*form, "Check");
  auto* box = static_cast<QAbstractButton*>(check.Widget());
  int clicks = 0;
  check.onClick = [&] {
    ++clicks;
    if (check.Value() == vbChecked) check.setValue(vbUnchecked);
  };
  check.setValue(vbChecked);
  EXPECT_EQ(check.Value(), vbUnchecked);
  EXPECT_EQ(clicks, 2);
  check.setValue(vbChecked);
  EXPECT_EQ(clicks, 4);
  box->click();
  EXPECT_EQ(clicks, 6);
  EXPECT_EQ(check.Value(), vbUnchecked);
}

TEST_F(Controls, SortedListIgnoresCaseAndKeepsArrivalOrderAmongEquals) {
  ListBox list(*form, true);
  for (const char* name : {"bob", "Alice", "carol", "BOB", "\xC9mile", "zed"}) {
    list.AddItem(name);
    list.setItemData(list.NewIndex(), list.ListCount() * 10);
  }
  std::vector<std::string> order;
  std::vector<long> data;
  for (int i = 0; i < list.ListCount(); ++i) {
    order.push_back(list.List(i));
    data.push_back(list.ItemData(i));
  }
  // Letters of the code page past Z sort after the plain letters, as their codes do.
  EXPECT_EQ(order, (std::vector<std::string>{"Alice", "bob", "BOB", "carol", "zed", "\xC9mile"}));
  EXPECT_EQ(data, (std::vector<long>{20, 10, 40, 30, 60, 50}));
  EXPECT_EQ(list.ListIndex(), -1);

  list.AddItem("first", 0);  // an explicit index wins over sorting
  EXPECT_EQ(list.List(0), "first");
  EXPECT_EQ(list.NewIndex(), 0);
  list.AddItem("nowhere", 99);  // past the end: refused
  EXPECT_EQ(list.ListCount(), 7);
}

TEST_F(Controls, ListIndexSetFromCodeClicksAndRemovalKeepsTheSelectedItem) {
  ListBox list(*form);
  for (const char* name : {"a", "b", "c", "d"}) list.AddItem(name);
  std::vector<int> clicks;
  list.onClick = [&] { clicks.push_back(list.ListIndex()); };

  list.setListIndex(2);
  list.setListIndex(2);
  EXPECT_EQ(clicks, std::vector<int>{2});
  EXPECT_EQ(list.Text(), "c");

  list.RemoveItem(0);  // above the selection: the selection follows its item
  EXPECT_EQ(list.ListIndex(), 1);
  EXPECT_EQ(list.Text(), "c");
  list.RemoveItem(1);  // the selected item itself: no selection
  EXPECT_EQ(list.ListIndex(), -1);
  list.RemoveItem(7);  // nothing there: nothing happens
  EXPECT_EQ(list.ListCount(), 2);
  EXPECT_EQ(clicks, std::vector<int>{2});  // removals are not clicks

  list.setListIndex(0);
  list.setListIndex(-1);
  EXPECT_EQ(clicks, (std::vector<int>{2, 0, -1}));
  list.Clear();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.List(0), "");
}

// Counts the rows a list's view measures itself, rather than taking the size kept with the row.
class CountingDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  mutable long measured = 0;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!index.data(Qt::SizeHintRole).isValid()) ++measured;
    return QStyledItemDelegate::sizeHint(option, index);
  }
};

// A shown list lays its rows out again at each turn of the event loop that added rows; filled
// from the network a few rows per read, it must not measure every row at every turn.
TEST_F(Controls, AShownListFilledInTurnsMeasuresEachRowOnce) {
  form->Show();
  ListBox list(*form, true);
  list.Move(0, 0, 1500, 1500);
  list.setVisible(true);
  auto* view = static_cast<QListWidget*>(list.Widget());
  auto* counting = new CountingDelegate(view);
  view->setItemDelegate(counting);
  ASSERT_TRUE(view->isVisible());
  const auto fill = [&](int rows) {
    list.Clear();
    counting->measured = 0;
    for (int i = 0; i < rows; ++i) {
      list.AddItem("m" + std::to_string(99999 - i));        // each sorts to the front
      if (i % 20 == 19) QCoreApplication::processEvents();  // a read's worth of rows
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->visualItemRect(view->item(rows - 1)).isValid()) << "laid out";
    EXPECT_EQ(list.List(0), "m" + std::to_string(99999 - rows + 1));
    return counting->measured;
  };
  const long once = fill(1000);
  const long twice = fill(2000);
  EXPECT_LE(once, 1000 + 20);
  EXPECT_LE(twice, 2 * once + 20) << once;
}

// The size kept with each row is the one the view would measure: a new font measures them again.
TEST_F(Controls, AListsRowsFollowItsFont) {
  form->Show();
  ListBox list(*form);
  list.Move(0, 0, 1500, 1500);
  list.setVisible(true);
  auto* view = static_cast<QListWidget*>(list.Widget());
  for (const char* name : {"a", "b"}) list.AddItem(name);
  QCoreApplication::processEvents();
  const int small = view->visualItemRect(view->item(1)).height();
  list.setFontSize(30);
  list.AddItem("c");
  list.setList(0, "A");
  QCoreApplication::processEvents();
  const int large = view->visualItemRect(view->item(2)).height();
  EXPECT_GT(large, small);
  for (int row = 0; row < 2; ++row) EXPECT_EQ(view->visualItemRect(view->item(row)).height(), large) << row;
}

// With integral height a list shows whole rows: its height goes down to them, also when its
// font changes; without, it keeps the height it was given.
TEST_F(Controls, AListOfIntegralHeightShowsWholeRows) {
  form->Show();
  ListBox list(*form), free(*form);
  for (ListBox* l : {&list, &free}) {
    for (const char* name : {"a", "b", "c", "d"}) l->AddItem(name);
    l->Move(0, 0, 1500, 38 * 15);
    l->setVisible(true);
  }
  list.setIntegralHeight(true);
  auto* view = static_cast<QListWidget*>(list.Widget());
  const auto wholeRows = [view] {
    QCoreApplication::processEvents();
    const int row = view->visualItemRect(view->item(0)).height();
    return row > 0 && view->viewport()->height() % row == 0 && view->viewport()->height() >= row;
  };
  EXPECT_TRUE(wholeRows()) << view->viewport()->height();
  EXPECT_LE(view->height(), 38);
  EXPECT_EQ(free.Widget()->height(), 38);
  list.setFontSize(14);
  EXPECT_TRUE(wholeRows()) << view->viewport()->height();
  list.Move(0, 0, 1500, 5 * 15);  // less than a row: one row still shows
  EXPECT_TRUE(wholeRows()) << view->viewport()->height();
}

TEST_F(Controls, ListsWithSeveralSelectedRows) {
  ListBox list(*form);
  for (const char* name : {"a", "b", "c", "d"}) list.AddItem(name);
  // One at a time: selecting a row drops the other.
  list.setSelected(1, true);
  list.setSelected(3, true);
  EXPECT_FALSE(list.Selected(1));
  EXPECT_EQ(list.ListIndex(), 3);
  list.setSelected(3, false);
  EXPECT_EQ(list.ListIndex(), -1);

  list.setMultiSelect(2);
  int clicks = 0;
  list.onClick = [&] { ++clicks; };
  list.setSelected(1, true);
  list.setSelected(3, true);
  EXPECT_TRUE(list.Selected(1) && list.Selected(3));
  EXPECT_FALSE(list.Selected(2));
  EXPECT_EQ(list.ListIndex(), 1);
  EXPECT_EQ(clicks, 1) << "a click when the first selected row changes";
  list.RemoveItem(3);
  list.RemoveItem(1);
  EXPECT_EQ(list.ListCount(), 2);
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST_F(Controls, ComboBoxesStartWithoutSelectionAndTellClickFromChange) {
  for (int style : {vbComboDropdown, vbComboDropdownList}) {
    ComboBox combo(*form, style, true);
    int clicks = 0, changes = 0;
    combo.onClick = [&] { ++clicks; };
    combo.onChange = [&] { ++changes; };
    combo.AddItem("Zeta");
    combo.AddItem("alpha");
    combo.setItemData(combo.NewIndex(), 7);
    EXPECT_EQ(combo.ListIndex(), -1) << style;
    EXPECT_EQ(combo.List(0), "alpha");
    EXPECT_EQ(combo.ItemData(0), 7);

    combo.setListIndex(1);
    EXPECT_EQ(combo.Text(), "Zeta");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 0) << "picking an item is not an edit";
    combo.setText("ALPHA");
    if (style == vbComboDropdownList) {
      EXPECT_EQ(combo.ListIndex(), 0);  // a list-style box selects the matching item
      EXPECT_EQ(clicks, 2);
    } else {
      EXPECT_EQ(combo.Text(), "ALPHA");
      EXPECT_EQ(changes, 1);
    }
    combo.RemoveItem(combo.ListIndex() < 0 ? 1 : combo.ListIndex());
    EXPECT_EQ(combo.ListCount(), 1);
  }
}

// The user leaving an editable box's field (a click elsewhere, a message box coming up) or
// pressing Enter in it picks nothing, also when its text is one of the items: Qt's box would
// select that item, and a Click that opens the item (an address box) opened it again.
TEST_F(Controls, LeavingAnEditableComboBoxsFieldPicksNoItem) {
  form->Show();
  ComboBox box(*form);
  TextBox other(*form);
  box.AddItem("http://a.example/");
  box.AddItem("http://b.example/");
  int clicks = 0;
  box.onClick = [&] { ++clicks; };
  box.setText("http://b.example/");
  auto* edit = static_cast<QComboBox*>(box.Widget())->lineEdit();
  for (int round = 0; round < 2; ++round) {
    edit->setFocus();
    if (round == 0)
      other.Widget()->setFocus();  // the focus goes on
    else
      QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks, 0) << round;
    EXPECT_EQ(box.ListIndex(), -1) << round;
    EXPECT_EQ(box.Text(), "http://b.example/") << round;
  }
}

// Counts the completers made while it lives: each takes its first child, its model, as it is
// made.
class CompletersMade : public QObject {
 public:
  CompletersMade() { qApp->installEventFilter(this); }
  ~CompletersMade() override { qApp->removeEventFilter(this); }
  int made = 0;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded && qobject_cast<QCompleter*>(watched) &&
        watched->children().size() == 1)
      ++made;
    return false;
  }
};

// A box's drop-down list (a frame with an item view and its scroll bars) is most of what the box
// costs to make, and most boxes never drop down: the list is made when it first drops down, and
// then works as Qt's own (the editable box's list is compared with Qt's in the test below).
TEST_F(Controls, AComboBoxMakesItsDropDownListWhenItFirstDropsDown) {
  form->Show();
  for (int style : {vbComboDropdown, vbComboSimple, vbComboDropdownList}) {
    SCOPED_TRACE(style);
    ComboBox combo(*form, style);
    auto* q = static_cast<QComboBox*>(combo.Widget());
    EXPECT_TRUE(q->findChildren<QAbstractItemView*>().isEmpty()) << "a list made before it is needed";
    for (const char* item : {"one", "two", "three"}) combo.AddItem(item);
    int drops = 0, clicks = 0;
    combo.onDropDown = [&] { ++drops; };
    combo.onClick = [&] { ++clicks; };
    q->setFocus();
    QTest::keyClick(q, Qt::Key_F4);  // drops the list down
    EXPECT_EQ(drops, 1);
    ASSERT_EQ(q->findChildren<QAbstractItemView*>().size(), 1);
    EXPECT_TRUE(q->view()->isVisible());
    QTest::keyClick(q->view(), Qt::Key_Down);  // from the first row, which the list opens at
    QTest::keyClick(q->view(), Qt::Key_Return);
    EXPECT_FALSE(q->view()->isVisible());
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(combo.Text(), "two");
    EXPECT_EQ(clicks, 1);
  }
}

// Qt gives an editable combo box a completer (with a model over the items) unless its line
// edit has one; the boxes complete nothing, so none is made for them (one idle completer serves
// the whole run), and the box is otherwise set up as Qt's own editable box is.
TEST_F(Controls, AnEditableComboBoxMakesNoCompleterAndCompletesNothing) {
  ComboBox first(*form);
  CompletersMade count;
  ComboBox box(*form);
  ComboBox another(*form, vbComboSimple);
  EXPECT_EQ(count.made, 0);

  auto* ours = static_cast<QComboBox*>(box.Widget());
  QComboBox qts(form->ContainerWidget());
  qts.setEditable(true);
  ASSERT_TRUE(ours->lineEdit());
  EXPECT_EQ(ours->lineEdit()->completer(), nullptr);
  EXPECT_STREQ(ours->itemDelegate()->metaObject()->className(),
               qts.itemDelegate()->metaObject()->className());
  EXPECT_EQ(ours->view()->verticalScrollBarPolicy(), qts.view()->verticalScrollBarPolicy());
  EXPECT_EQ(ours->view()->hasMouseTracking(), qts.view()->hasMouseTracking());
  const auto* ourList = qobject_cast<QFrame*>(ours->view()->parentWidget());
  const auto* qtsList = qobject_cast<QFrame*>(qts.view()->parentWidget());
  ASSERT_TRUE(ourList && qtsList);
  EXPECT_EQ(ourList->frameStyle(), qtsList->frameStyle());
  EXPECT_EQ(ourList->lineWidth(), qtsList->lineWidth());
  EXPECT_EQ(ourList->contentsMargins(), qtsList->contentsMargins());
  // Qt's box made its list before it was editable, with the scroll arrows of a pop-up list,
  // which an editable box's list keeps hidden; the list made for an editable box has none.
  const auto shownParts = [](const QObject* list) {
    int n = 0;
    for (const QObject* c : list->children())
      if (const auto* w = qobject_cast<const QWidget*>(c); !w || !w->isHidden()) ++n;
    return n;
  };
  EXPECT_EQ(shownParts(ourList), shownParts(qtsList));
  EXPECT_EQ(ours->lineEdit()->hasFrame(), qts.lineEdit()->hasFrame());
  EXPECT_EQ(ours->lineEdit()->contextMenuPolicy(), qts.lineEdit()->contextMenuPolicy());
  EXPECT_EQ(ours->lineEdit()->focusProxy(), ours);
  EXPECT_EQ(ours->focusPolicy(), qts.focusPolicy());
  EXPECT_EQ(ours->testAttribute(Qt::WA_InputMethodEnabled), qts.testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_EQ(ours->sizeHint(), qts.sizeHint());
  EXPECT_EQ(ours->size(), qts.size());

  // Typed, the start of an item stays as typed.
  box.AddItem("alphabet");
  form->Show();
  ours->setFocus();
  QTest::keyClicks(ours, "al");
  EXPECT_EQ(box.Text(), "al");
  EXPECT_EQ(box.ListIndex(), -1);
}

TEST_F(Controls, ScrollBarsAcceptAMinimumAboveTheMaximum) {
  VScrollBar bar(*form);
  bar.setMin(255);
  bar.setMax(0);
  bar.setValue(300);
  EXPECT_EQ(bar.Value(), 255);
  bar.setValue(-5);
  EXPECT_EQ(bar.Value(), 0);
  bar.setValue(128);
  EXPECT_EQ(bar.Value(), 128);
  // Min is at the top: the thumb sits there at 255, and the down arrow and the track below the
  // thumb move towards Max.
  auto* q = static_cast<QScrollBar*>(bar.Widget());
  bar.setValue(255);
  EXPECT_EQ(q->sliderPosition(), q->minimum());
  EXPECT_FALSE(q->invertedAppearance());
  q->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the down arrow
  EXPECT_EQ(bar.Value(), 254);
  q->triggerAction(QAbstractSlider::SliderSingleStepSub);  // the up arrow
  q->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(bar.Value(), 255);
}

TEST_F(Controls, KeyHandlersSeeVirtualKeysAndCanConsumeOrReplaceCharacters) {
  TextBox box(*form);
  std::vector<std::pair<int, int>> downs;
  box.onKeyDown = [&](int& code, int shift) {
    downs.emplace_back(code, shift);
    if (code == 38) code = 0;  // Up is consumed
  };
  box.onKeyPress = [&](int& ascii) {
    if (ascii == 'x') ascii = 0;
    if (ascii == 'a') ascii = 'A';
  };
  auto type = [&](int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(box.Widget(), &e);
  };
  type(Qt::Key_A, "a");
  type(Qt::Key_X, "x");
  type(Qt::Key_B, "B", Qt::ShiftModifier);
  type(Qt::Key_Up, "");
  EXPECT_EQ(box.Text(), "AB");
  EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{65, 0}, {88, 0}, {66, 1}, {38, 0}}));
}

TEST_F(Controls, ControlArraysWireEveryElementWithItsIndex) {
  ControlArray<Label> labels([&](int) { return std::make_unique<Label>(*form); });
  std::vector<int> changed;
  labels.onAdd = [&](Label& l, int index) { l.onChange = [&changed, index] { changed.push_back(index); }; };
  labels.Add(0).setCaption("design");
  Label& loaded = labels.Load(3);
  EXPECT_FALSE(loaded.Visible());
  EXPECT_EQ(loaded.Index(), 3);
  loaded.setCaption("run time");
  EXPECT_EQ(changed, (std::vector<int>{0, 3}));
  EXPECT_EQ(labels.UBound(), 3);
  labels.Unload(3);
  EXPECT_FALSE(labels.Exists(3));
  EXPECT_EQ(labels.UBound(), 0);
}

TEST(Mnemonics, AccessKeyMarksAreHiddenAndDoubledOnesShown) {
  for (auto [caption, shown] :
       {std::pair{"&Prefs...", "Prefs..."},
        {"Ignore URL bots (said \"http://\" && \"click\")", "Ignore URL bots (said \"http://\" & \"click\")"},
        {"Char &Map...", "Char Map..."},
        {"&&&x", "&x"}})
    EXPECT_EQ(MnemonicDisplayText(caption), shown);
}

// What a text box shows that the 8-bit text cannot hold: the characters typed that the code page
// does not have, which Text gives as "?".
TEST_F(Controls, ATextBoxTellsWhatItCannotHold) {
  TextBox line(*form);
  TextBox lines(*form, true);
  for (TextBox* box : {&line, &lines}) {
    for (const QChar c : QString::fromUtf8("Hi \xE2\x98\xBA"))
      QTest::sendKeyEvent(QTest::Click, box->Widget(), Qt::Key_unknown, c, Qt::NoModifier);
    EXPECT_EQ(box->Text(), "Hi ?");
    EXPECT_EQ(box->CharsOutsideCodePage(), std::vector<char32_t>{0x263A});
    box->setText(box->Text());
    EXPECT_TRUE(box->CharsOutsideCodePage().empty());
  }
}

}  // namespace
}  // namespace quilm
