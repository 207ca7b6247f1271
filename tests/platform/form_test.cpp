#include "platform/form.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <QApplication>
#include <QBackingStore>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <vector>

#include "platform/buttons.h"
#include "platform/label.h"
#include "platform/menu.h"
#include "platform/text_box.h"
#include "platform/timer.h"
#include "platform/work_ahead.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm {
namespace {

// A small dialog: counts its instances and what happened to them.
struct Counts {
  int created = 0, destroyed = 0, loads = 0, queryUnloads = 0, unloads = 0;
};

class Dialog : public Form {
 public:
  explicit Dialog(Counts& counts) : counts_(counts) {
    ++counts_.created;
    setCaption("Dialog");
    Name.Move(120, 120, 1500, 300);
    GO.setDefault(true);
    Cncl.setCancel(true);
    onLoad = [this] { ++counts_.loads; };
    onQueryUnload = [this](int& cancel, int) {
      ++counts_.queryUnloads;
      cancel = refuseUnload ? 1 : 0;
    };
    onUnload = [this](int&) { ++counts_.unloads; };
    GO.onClick = [this] {
      result = Name.Text();
      Hide();
    };
    Cncl.onClick = [this] {
      Unload();
      // Still a live object after unloading itself: its members may be touched.
      result = "unloaded:" + Name.Text();
    };
  }
  ~Dialog() override { ++counts_.destroyed; }

  TextBox Name{*this};
  CommandButton GO{*this, "OK"};
  CommandButton Cncl{*this, "Cancel"};
  std::string result;
  bool refuseUnload = false;

 private:
  Counts& counts_;
};

class FormLifetime : public ::testing::Test {
 protected:
  // Windows unloaded during the test are destroyed before their counters go away.
  void TearDown() override {
    if (Dialog* d = dialog.IfLoaded()) {
      d->onQueryUnload = nullptr;
      dialog.Unload();
    }
    EXPECT_TRUE(test::PumpUntil([&] { return counts.destroyed == counts.created; }));
  }
  Counts counts;
  FormHolder<Dialog> dialog{[this] { return std::make_unique<Dialog>(counts); }};
};

TEST_F(FormLifetime, TouchingAControlLoadsTheWindowHiddenOnce) {
  EXPECT_FALSE(dialog.Loaded());
  dialog->Name.setText("x");
  dialog->Name.setText("y");
  EXPECT_TRUE(dialog.Loaded());
  EXPECT_EQ(counts.created, 1);
  EXPECT_EQ(counts.loads, 1);
  EXPECT_FALSE(dialog->Widget()->isVisible());
}

TEST_F(FormLifetime, UnloadInsideItsOwnClickHandlerGivesAFreshWindowNextTime) {
  Dialog* first = &*dialog;
  first->Name.setText("typed");
  first->Show();
  first->Cncl.Click();
  EXPECT_EQ(first->result, "unloaded:typed");  // the handler finished on a live object
  EXPECT_EQ(counts.queryUnloads, 1);
  EXPECT_EQ(counts.unloads, 1);
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_FALSE(first->Widget()->isVisible());
  EXPECT_EQ(counts.destroyed, 0);  // destruction waits for the event loop
  ASSERT_TRUE(test::PumpUntil([&] { return counts.destroyed == 1; }));

  EXPECT_EQ(dialog->Name.Text(), "");  // a fresh instance, loaded again
  EXPECT_EQ(counts.created, 2);
  EXPECT_EQ(counts.loads, 2);
}

TEST_F(FormLifetime, AnUnloadedWindowsTimerStopsBeforeTheWindowIsDeleted) {
  Timer tick(&*dialog);
  int ticks = 0;
  tick.onTimer = [&] { ++ticks; };
  tick.setInterval(1);
  ASSERT_TRUE(test::PumpUntil([&] { return ticks > 0; }));
  dialog.Unload();
  const int atUnload = ticks;
  // Events run, but the deferred deletion does not (as inside another window's modal box). A
  // second timer of the same interval, outside the window, ticking a few times shows that the
  // window's timer had every chance to tick.
  Timer witness(nullptr);
  int witnessed = 0;
  witness.onTimer = [&] { ++witnessed; };
  witness.setInterval(1);
  while (witnessed < 5)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  EXPECT_EQ(ticks, atUnload);
}

TEST_F(FormLifetime, QueryUnloadCanRefuseAndHideKeepsTheWindow) {
  dialog->refuseUnload = true;
  EXPECT_FALSE(dialog.Unload());
  EXPECT_TRUE(dialog.Loaded());
  EXPECT_EQ(counts.unloads, 0);

  dialog->Name.setText("kept");
  dialog->Show();
  dialog->Hide();
  EXPECT_TRUE(dialog.Loaded());
  EXPECT_EQ(dialog->Name.Text(), "kept");

  // The window's close box asks the same question, with the user's unload mode.
  int mode = -1;
  dialog->onQueryUnload = [&](int& cancel, int unloadMode) {
    mode = unloadMode;
    cancel = 0;
  };
  dialog->Show();
  dialog->Widget()->close();
  EXPECT_EQ(mode, vbFormControlMenu);
  EXPECT_FALSE(dialog.Loaded());
}

TEST_F(FormLifetime, UnloadAllFormsEndsEveryLoadedWindowEvenOneThatRefuses) {
  Counts otherCounts;
  FormHolder<Dialog> other([&] { return std::make_unique<Dialog>(otherCounts); });
  dialog->refuseUnload = true;
  other->Name.setText("x");
  int mode = -1;
  other->onQueryUnload = [&](int&, int unloadMode) { mode = unloadMode; };

  UnloadAllForms();

  EXPECT_FALSE(dialog.Loaded());
  EXPECT_FALSE(other.Loaded());
  EXPECT_EQ(mode, vbAppWindows);
  EXPECT_EQ(otherCounts.destroyed, 1);
  EXPECT_EQ(counts.destroyed, 1);
  // The next touch makes a fresh window.
  EXPECT_EQ(dialog->Name.Text(), "");
  EXPECT_EQ(counts.created, 2);
}

TEST_F(FormLifetime, ModalShowReturnsWhenTheWindowHidesOrUnloadsItself) {
  test::Script().AnswerModal([](Form& f) {
    auto& d = static_cast<Dialog&>(f);
    EXPECT_TRUE(d.Widget()->isVisible());
    d.Name.setText("alice");
    d.GO.Click();
  });
  dialog->Show(vbModal);
  EXPECT_EQ(dialog->result, "alice");
  EXPECT_TRUE(dialog.Loaded());

  test::Script().AnswerModal([](Form& f) { static_cast<Dialog&>(f).Cncl.Click(); });
  dialog->Show(vbModal);
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_EQ(dialog->result, "");  // read after the unload: a fresh window
  EXPECT_TRUE(test::PumpUntil([&] { return counts.destroyed == 1; }));
}

TEST_F(FormLifetime, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  dialog->Show();
  dialog->Name.setText("bob");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(dialog->Name.Widget(), &enter);
  EXPECT_EQ(dialog->result, "bob");

  dialog->Show();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dialog->Name.Widget(), &esc);
  EXPECT_FALSE(dialog.Loaded());
}

TEST_F(FormLifetime, ASettingWaitsForTheWindowAndReachesOnlyTheNextOneMade) {
  int loadsSeen = -1;
  dialog.Apply([](Dialog& d) { d.Name.setText("replaced"); });
  dialog.Apply([&](Dialog& d) {  // in the place of the one before
    loadsSeen = counts.loads;
    d.Name.setText("se");
  });
  dialog.ApplyAfter([](Dialog& d) { d.Name.setText(d.Name.Text() + "t"); });  // after it
  EXPECT_FALSE(dialog.Loaded()) << "nothing is made for the settings alone";
  EXPECT_EQ(dialog->Name.Text(), "set");
  EXPECT_EQ(loadsSeen, 1) << "applied after the window's Load";
  dialog.Apply([](Dialog& d) { d.Name.setText("now"); });  // a loaded window takes it at once
  EXPECT_EQ(dialog->Name.Text(), "now");
  dialog.Unload();
  EXPECT_EQ(dialog->Name.Text(), "") << "a later window starts from its design";
}

TEST_F(FormLifetime, HolderPoolsKeepTheirWindowsApart) {
  Counts poolCounts;
  std::array<FormHolder<Dialog>, 3> pool{
      FormHolder<Dialog>([&] { return std::make_unique<Dialog>(poolCounts); }),
      FormHolder<Dialog>([&] { return std::make_unique<Dialog>(poolCounts); }),
      FormHolder<Dialog>([&] { return std::make_unique<Dialog>(poolCounts); })};
  pool[1]->Name.setText("one");
  EXPECT_FALSE(pool[0].Loaded());
  EXPECT_FALSE(pool[2].Loaded());
  pool[2]->Name.setText("two");
  pool[1].Unload();
  EXPECT_EQ(pool[2]->Name.Text(), "two");
  EXPECT_EQ(pool[1]->Name.Text(), "");
  for (auto& h : pool) h.Unload();
  EXPECT_TRUE(test::PumpUntil([&] { return poolCounts.destroyed == poolCounts.created; }));
}

// A hint names the window whose control the pointer (or the focus) is on; a window the program
// hides or unloads is reported, one the user minimizes is not.
TEST_F(FormLifetime, HintEventsNameTheirWindowAndHiddenWindowsAreReported) {
  std::vector<Form*> hidden;
  SetFormHiddenHook([&](Form& form) { hidden.push_back(&form); });
  Dialog& d = *dialog;
  Form* during = nullptr;
  d.GO.onMouseMove = [&](int, int, float, float) { during = FormRaisingHintEvent(); };
  Form* focused = nullptr;
  d.Name.onGotFocus = [&] { focused = FormRaisingHintEvent(); };
  d.Show();
  ASSERT_TRUE(test::PumpUntil([&] { return d.Widget()->isVisible(); }));
  d.Widget()->activateWindow();
  ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activeWindow() == d.Widget(); }));
  ASSERT_TRUE(test::Hover(d.GO));
  EXPECT_EQ(during, &d);
  d.Name.Widget()->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(focused, &d);
  EXPECT_EQ(FormRaisingHintEvent(), nullptr) << "outside the events";
  d.setWindowState(vbMinimized);
  test::PumpPosted();
  EXPECT_TRUE(hidden.empty());
  d.setWindowState(vbNormal);
  d.Hide();
  EXPECT_EQ(hidden, std::vector<Form*>{&d});
  d.Show();
  dialog.Unload();
  EXPECT_EQ(hidden, (std::vector<Form*>{&d, &d}));
  SetFormHiddenHook(nullptr);
}

TEST(FormGeometry, PixelScaleFormsPlaceTheirControlsInPixels) {
  FormHolder<Form> holder;
  holder->setScaleMode(vbPixels);
  Label label(*holder, "x");
  label.Move(10, 20, 30, 40);
  EXPECT_EQ(label.Widget()->geometry(), QRect(10, 20, 30, 40));
  EXPECT_EQ(label.Left(), 10);

  holder->setScaleMode(vbTwips);
  label.Move(150, 300, 450, 600);
  EXPECT_EQ(label.Widget()->geometry(), QRect(10, 20, 30, 40));
  EXPECT_EQ(label.Width(), 450);
}

TEST(FormMenus, PopupMenuRaisesTheMenusClickThenTheChosenItemsAndLeavesChecksToHandlers) {
  FormHolder<Form> holder;
  Menu popup(*holder, "Menu");
  popup.setVisible(false);
  Menu first(popup, "&First");
  Menu second(popup, "&Second");
  std::vector<std::string> events;
  popup.onClick = [&] { events.push_back("open"); };
  first.onClick = [&] { events.push_back("first"); };
  second.onClick = [&] { events.push_back("second"); };
  first.setChecked(false);

  test::Script().AnswerPopup([&](Menu& m) {
    EXPECT_EQ(&m, &popup);
    first.Action()->trigger();  // as a user's choice
  });
  holder->PopupMenu(popup);
  EXPECT_EQ(events, (std::vector<std::string>{"open", "first"}));
  EXPECT_FALSE(first.Checked());  // a user's choice does not tick the item by itself

  second.setEnabled(false);
  second.Click();
  EXPECT_EQ(events.size(), 2u);
}

TEST(FormMenus, ItemsLoadedAtRunTimeFollowTheirArrayNeighbour) {
  FormHolder<Form> holder;
  Menu bar(*holder, "&Rooms");
  Menu fav0(bar, "Lobby");
  Menu tail(bar, "&Add this room");
  Menu fav1(bar, "Second", &fav0);
  const auto actions = bar.SubMenu()->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[1], fav1.Action());
  EXPECT_EQ(actions[2], tail.Action());
  // One loaded once the menu has been opened goes straight into its place.
  Menu fav2(bar, "Third", &fav1);
  const auto now = bar.SubMenu()->actions();
  ASSERT_EQ(now.size(), 4);
  EXPECT_EQ(now[2], fav2.Action());
  EXPECT_EQ(now[3], tail.Action());
}

// A menu's items get their toolkit actions when it first opens (an item with a shortcut at once,
// so the window hears it); state set before then shows, and the keyboard works as on any menu:
// the shortcut, Alt and the bar menu's letter, an item's letter, a submenu's letter.
TEST(FormMenus, ItemsAreMadeWhenTheirMenuFirstOpensAndWorkFromTheKeyboard) {
  FormHolder<Form> holder;
  Form& form = *holder;
  TextBox box(form);
  Menu chat(form, "&Chat");
  Menu plain(chat, "&Plain");
  Menu ticked(chat, "&Ticked");
  Menu off(chat, "&Off");
  Menu hidden(chat, "&Hidden");
  Menu line(chat, "-");
  Menu more(chat, "&More");
  Menu deep(more, "&Deep");
  Menu keyed(chat, "&Keyed");
  ticked.setChecked(true);
  off.setEnabled(false);
  hidden.setVisible(false);
  keyed.setShortcut("Ctrl+K");
  std::vector<std::string> clicks;
  for (Menu* m : {&plain, &ticked, &off, &hidden, &deep, &keyed})
    m->onClick = [&clicks, m] { clicks.push_back(m->Caption()); };
  // Made so far: the bar menu's drop-down with its own action, and the item with a shortcut.
  EXPECT_EQ(form.Widget()->findChildren<QMenu*>().size(), 1);
  EXPECT_EQ(form.Widget()->findChildren<QAction*>().size(), 2);
  EXPECT_TRUE(ticked.Checked());
  EXPECT_FALSE(off.Enabled());
  EXPECT_FALSE(hidden.Visible());

  form.Show();
  form.Widget()->activateWindow();
  box.SetFocus();
  ASSERT_TRUE(test::PumpUntil([&] { return QApplication::focusWidget() == box.Widget(); }));
  QTest::keyClick(box.Widget(), Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(clicks, (std::vector<std::string>{"&Keyed"}));

  const auto openChat = [&]() -> QMenu* {
    QTest::keyClick(box.Widget(), Qt::Key_C, Qt::AltModifier);
    if (!test::PumpUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }))
      return nullptr;
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  };
  QMenu* open = openChat();
  ASSERT_TRUE(open);
  const auto actions = open->actions();
  ASSERT_EQ(actions.size(), 7);
  std::vector<std::string> texts;
  for (QAction* a : actions) texts.push_back(a->text().toStdString());
  EXPECT_EQ(texts, (std::vector<std::string>{"&Plain", "&Ticked", "&Off", "&Hidden", "", "&More", "&Keyed"}));
  EXPECT_TRUE(actions[1]->isCheckable() && actions[1]->isChecked());
  EXPECT_FALSE(actions[2]->isEnabled());
  EXPECT_FALSE(actions[3]->isVisible());
  EXPECT_TRUE(actions[4]->isSeparator());
  EXPECT_TRUE(actions[5]->menu());
  EXPECT_EQ(actions[6], keyed.Action());

  QTest::keyClick(open, Qt::Key_O);  // disabled: nothing
  QTest::keyClick(open, Qt::Key_T);
  EXPECT_EQ(clicks, (std::vector<std::string>{"&Keyed", "&Ticked"}));
  EXPECT_TRUE(ticked.Checked()) << "a user's choice leaves the check to the handler";
  EXPECT_TRUE(actions[1]->isChecked());

  open = openChat();
  ASSERT_TRUE(open);
  QTest::keyClick(open, Qt::Key_M);
  ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activePopupWidget() != open; }));
  auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(sub);
  QTest::keyClick(sub, Qt::Key_D);
  EXPECT_EQ(clicks, (std::vector<std::string>{"&Keyed", "&Ticked", "&Deep"}));
  EXPECT_TRUE(test::PumpUntil([] { return QApplication::activePopupWidget() == nullptr; }));
}

TEST(FormMenus, ASeparatorIsALineWithoutText) {
  FormHolder<Form> holder;
  Menu bar(*holder, "&Chat");
  Menu line(bar, "-");
  EXPECT_TRUE(line.Action()->isSeparator());
  EXPECT_TRUE(line.Action()->text().isEmpty()) << "a text would show as a heading";
  EXPECT_EQ(line.Caption(), "-");
}

// The client area starts below the menu bar, whether the menus were added while the window was
// hidden (measured or shown later) or while it shows, and fills the window once no menu shows.
TEST(FormMenus, TheClientAreaStartsBelowTheMenuBar) {
  FormHolder<Form> holder;
  Form& form = *holder;
  Menu file(form, "&File");
  Menu edit(form, "&Edit");
  Menu view(form, "&View");
  QWidget& window = *form.Widget();
  QWidget& client = *form.ContainerWidget();
  const int bar = form.MenuBar()->sizeHint().height();
  ASSERT_GT(bar, 0);
  EXPECT_EQ(form.ScaleHeight(), static_cast<float>((window.height() - bar) * kTwipsPerPixel));
  form.Show();
  EXPECT_EQ(client.geometry(), QRect(0, bar, window.width(), window.height() - bar));
  for (Menu* menu : {&file, &edit, &view}) menu->setVisible(false);
  EXPECT_EQ(client.geometry(), QRect(0, 0, window.width(), window.height()));
  form.Hide();
  edit.setVisible(true);
  form.Show();
  EXPECT_EQ(client.geometry(), QRect(0, bar, window.width(), window.height() - bar));
  holder.Unload();
}

// The client area follows the menu bar's height through each change that can make its titles
// taller or lower, and reading its size again without a change lays the bar out no more.
TEST(FormMenus, TheClientAreaFollowsTheMenuBarsHeightAndReadsItWithoutLayingItOutAgain) {
  FormHolder<Form> holder;
  Form& form = *holder;
  Menu file(form, "&File");
  Menu edit(form, "&Edit");
  Menu view(form, "&View");
  form.Show();
  QWidget& window = *form.Widget();
  QMenuBar& bar = *form.MenuBar();
  // Counts the bar's layouts: each asks the style for the panel's width.
  struct CountingStyle : QProxyStyle {
    int layouts = 0;
    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
      if (m == PM_MenuBarPanelWidth) ++const_cast<CountingStyle*>(this)->layouts;
      return QProxyStyle::pixelMetric(m, o, w);
    }
  };
  auto* style = new CountingStyle;
  style->setParent(&bar);
  bar.setStyle(style);
  const auto clientHeight = [&] { return static_cast<int>(form.ScaleHeight()) / kTwipsPerPixel; };
  const auto expected = [&] { return window.height() - bar.sizeHint().height(); };
  EXPECT_EQ(clientHeight(), expected());
  const int oneRow = bar.sizeHint().height();

  style->layouts = 0;
  for (int i = 0; i < 10; ++i) (void)form.ScaleWidth();
  EXPECT_EQ(style->layouts, 0) << "the bar laid out again for an unchanged read";

  struct Change {
    const char* what;
    std::function<void()> make;
    bool taller;  // than one row of the first font
  };
  const Change changes[] = {
      {"renamed to two lines", [&] { edit.setCaption("&Edit\nmore"); }, true},
      {"that menu hidden", [&] { edit.setVisible(false); }, false},
      {"shown again", [&] { edit.setVisible(true); }, true},
      {"renamed to one line", [&] { edit.setCaption("&Edit"); }, false},
      {"a larger font on the window",
       [&] {
         QFont f = window.font();
         f.setPixelSize(40);
         window.setFont(f);
       },
       true},
  };
  for (const Change& c : changes) {
    c.make();
    const int want = expected();
    EXPECT_EQ(clientHeight(), want) << c.what;
    EXPECT_EQ(window.height() - want > oneRow, c.taller) << c.what << ": the case shows no change";
  }
  holder.Unload();
}

TEST(FormGeometry, AWindowIsLaidOutWhenShownAndWhenItsStateChanges) {
  FormHolder<Form> holder;
  int layouts = 0;
  holder->onResize = [&] { ++layouts; };
  holder->Show();
  EXPECT_GE(layouts, 1);
  holder->setWindowState(vbMinimized);
  layouts = 0;
  holder->setWindowState(vbNormal);  // restored at the same size
  EXPECT_GE(layouts, 1);
  holder->onResize = nullptr;
  holder.Unload();
}

TEST(FormGeometry, AWindowCodeNeverPlacedKeepsTheWindowSystemsPlace) {
  FormHolder<Form> holder;
  holder->Move(holder->Left(), holder->Top(), 3990, 3990);  // a size only
  EXPECT_FALSE(holder->Widget()->testAttribute(Qt::WA_Moved));
  EXPECT_EQ(holder->Width(), 3990);
  // A place given is the window's own place, frame included, as Left and Top read it.
  holder->Move(1500, 750, 3990, 3990);
  EXPECT_EQ(holder->Widget()->pos(), QPoint(100, 50));
  EXPECT_EQ(holder->Left(), 1500);
  EXPECT_EQ(holder->Top(), 750);
}

// A fixed border cannot be dragged: the window system is told one size, the least and the most,
// and a resize that reaches the window leaves it as it was; code still gives it a new size. A
// sizable border takes any size.
TEST(FormGeometry, AFixedBorderKeepsItsSizeAndASizableOneFollowsTheUser) {
  const struct {
    int style;
    bool fixed;
  } cases[] = {{vbFixedSingle, true},
               {vbFixedDialog, true},
               {vbFixedToolWindow, true},
               {vbSizable, false},
               {vbSizableToolWindow, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    FormHolder<Form> holder;
    holder->setBorderStyle(c.style);
    holder->Move(1500, 750, 3990, 2985);
    holder->Show();
    QWidget& w = *holder->Widget();
    QWindow* native = w.windowHandle();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(w.size(), QSize(266, 199));
    EXPECT_EQ(native->minimumSize() == native->maximumSize(), c.fixed);
    EXPECT_EQ(native->maximumSize() == QSize(266, 199), c.fixed);
    for (const QSize asked : {QSize(40, 30), QSize(1200, 1000)}) {
      w.resize(asked);
      QCoreApplication::processEvents();
      EXPECT_EQ(w.size(), c.fixed ? QSize(266, 199) : asked);
    }
    holder->Move(1500, 750, 4500, 3000);
    EXPECT_EQ(w.size(), QSize(300, 200));
    EXPECT_EQ(native->maximumSize() == QSize(300, 200), c.fixed);
    holder.Unload();
  }
}

// Going above the other windows and back is a flag the window system is told: the shown window
// is neither hidden nor shown again (which would draw it all anew) and keeps its place.
TEST(FormGeometry, AShownWindowGoesOnTopAndBackWithoutBeingShownAgain) {
  FormHolder<Form> holder;
  holder->Move(1500, 750, 3990, 3990);
  holder->Show();
  QWidget& w = *holder->Widget();
  QWindow* native = w.windowHandle();
  ASSERT_NE(native, nullptr);
  struct HideShowCount : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide || e->type() == QEvent::Show) ++count;
      return false;
    }
  } hideShow;
  w.installEventFilter(&hideShow);
  for (const bool on : {true, false}) {
    holder->SetTopMost(on, false);
    EXPECT_EQ(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
    EXPECT_EQ(native->flags().testFlag(Qt::WindowStaysOnTopHint), on);
    EXPECT_EQ(w.windowHandle(), native);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(hideShow.count, 0);
    EXPECT_EQ(w.pos(), QPoint(100, 50));
  }
  w.removeEventFilter(&hideShow);
  // A hidden window takes the flag as it is shown next.
  holder->Hide();
  holder->SetTopMost(true, false);
  holder->Show();
  EXPECT_TRUE(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  holder.Unload();
}

// A hidden window gives back the picture it was drawn into (a maximized window's is megabytes),
// and is drawn whole at its size when it is shown again.
TEST(FormGeometry, AHiddenWindowKeepsNoPictureAndIsDrawnWhenShownAgain) {
  FormHolder<Form> holder;
  holder->Move(1500, 750, 3990, 3990);
  holder->Show();
  QWidget& w = *holder->Widget();
  ASSERT_TRUE(test::PumpUntil([&] { return w.backingStore() && w.backingStore()->size() == w.size(); }));
  holder->Hide();
  // Small, but a real size: the X platform reads an invalid one as 65535 x 65535.
  EXPECT_TRUE(w.backingStore()->size().isValid());
  EXPECT_LE(w.backingStore()->size().width() * w.backingStore()->size().height(), 1);
  // What was painted, in the window's coordinates, by the window and its controls.
  struct Painted : QObject {
    QWidget* window = nullptr;
    QRegion region;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
      auto* widget = static_cast<QWidget*>(o);
      if (widget->window() == window)
        region += static_cast<QPaintEvent*>(e)->region().translated(widget->mapTo(window, QPoint()));
      return false;
    }
  } painted;
  painted.window = &w;
  qApp->installEventFilter(&painted);
  holder->Show();
  EXPECT_TRUE(test::PumpUntil([&] {
    return w.backingStore()->size() == w.size() && (QRegion(w.rect()) - painted.region).isEmpty();
  }));
  qApp->removeEventFilter(&painted);
  holder.Unload();
}

// A window the user must answer is drawn before the window it blocks, which is drawn right
// after it, while the dialog is still up: at start-up the log-on dialog shows first.
TEST(FormModal, AModalWindowIsDrawnBeforeTheWindowShownJustBeforeIt) {
  FormHolder<Form> main;
  FormHolder<Form> dialog;
  main->Move(0, 0, 6000, 6000);
  dialog->Move(1500, 1500, 3000, 1500);
  TextBox answer(*dialog);
  struct FirstPaints : QObject {
    QWidget* watched[2] = {};
    std::vector<int> order;
    bool eventFilter(QObject* object, QEvent* e) override {
      if (e->type() != QEvent::Paint || !object->isWidgetType()) return false;
      QWidget* top = static_cast<QWidget*>(object)->window();
      for (int i = 0; i < 2; ++i)
        if (top == watched[i] && std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
      return false;
    }
  } paints;
  paints.watched[0] = main->Widget();
  paints.watched[1] = dialog->Widget();
  qApp->installEventFilter(&paints);
  bool mainDrawnUnderDialog = false;
  int ticks = 0;
  // Work waiting for the first dialog runs once the dialog is drawn, while it is up.
  bool workRanAfterDialogDrawn = false;
  AfterFirstDialogDrawn([&] {
    workRanAfterDialogDrawn = !paints.order.empty() && paints.order[0] == 1 && dialog->Widget()->isVisible();
  });
  // Ends the dialog once both windows are drawn (or, failing that, after a long while).
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (paints.order.size() == 2) mainDrawnUnderDialog = dialog->Widget()->isVisible();
    if (paints.order.size() == 2 || ++ticks > 2000) dialog->Hide();
  });
  check.start(10);
  main->Show();
  dialog->RunModalLoop(&*main);
  check.stop();
  qApp->removeEventFilter(&paints);
  EXPECT_EQ(paints.order, (std::vector<int>{1, 0})) << "1 is the dialog, 0 the window behind it";
  EXPECT_TRUE(mainDrawnUnderDialog);
  EXPECT_TRUE(workRanAfterDialogDrawn);
  RunWorkAfterFirstDialog();  // nothing of this test's is left waiting
  dialog.Unload();
  main.Unload();
}

TEST(FormFonts, TheWindowsFacesFindFacesOfTheSameWidths) {
  FormHolder<Form> holder;
  Label label(*holder, "Send Typing Notify");
  EXPECT_EQ(label.FontName(), "MS Sans Serif") << "controls start in the Windows dialog font";
  EXPECT_DOUBLE_EQ(label.FontSize(), 8.25);
  if (!QFontDatabase::families().contains("Liberation Sans")) GTEST_SKIP() << "fonts-liberation is missing";
  for (const char* face : {"MS Sans Serif", "Arial"}) {
    label.setFontName(face);
    EXPECT_EQ(QFontInfo(label.Widget()->font()).family(), "Liberation Sans") << face;
  }
}

TEST(FormFonts, AFontNamesTheInstalledFaceAndReadsBackTheFaceGiven) {
  FormHolder<Form> holder;
  Label label(*holder, "Send Typing Notify");
  Label never(*holder, "never given a face");
  // A Windows face is made under the installed face's own name, which the toolkit finds at
  // once; any other face is made as given. Each reads back as it was given.
  const struct {
    const char* given;
    const char* made;
  } faces[] = {{"Arial", "Liberation Sans"},
               {"MS Sans Serif", "Liberation Sans"},
               {"microsoft sans serif", "Liberation Sans"},
               {"Times New Roman", "Liberation Serif"},
               {"Courier New", "Liberation Mono"},
               {"Liberation Sans", "Liberation Sans"},
               {"DejaVu Sans", "DejaVu Sans"}};
  for (const auto& face : faces) {
    label.setFontName(face.given);
    EXPECT_EQ(label.Widget()->font().family(), face.made) << face.given;
    EXPECT_EQ(label.FontName(), face.given);
  }
  EXPECT_EQ(never.FontName(), "MS Sans Serif") << "a control never given a face shows the dialog font";
  // A window given a face passes it to its controls, which read it back as the window does.
  holder->setFontName("Courier New");
  EXPECT_EQ(never.FontName(), "Courier New");
  EXPECT_EQ(never.Widget()->font().family(), "Liberation Mono");
  holder.Unload();
}

TEST(FormFonts, FontsAreFoundInTheConfigurationReadAhead) {
  // The program starts the reading before its application object is made; a second start
  // makes no second reader, and a wait returns once it is read, also the second time. The work
  // that follows on the same thread is not waited for: here it holds still until the waits are
  // over (it would give up after a minute, and the waits with it).
  std::promise<void> waitsOver;
  std::promise<bool> then;
  StartWorkAhead([&] {
    const bool held = waitsOver.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    then.set_value(held && FcConfigGetCurrent() != nullptr);
  });
  StartWorkAhead([] { ADD_FAILURE() << "a second start runs nothing"; });
  WaitForFontConfiguration();
  WaitForFontConfiguration();
  waitsOver.set_value();
  EXPECT_TRUE(then.get_future().get()) << "ran after the configuration was read, while the waits were over";
  FcConfig* const read = FcConfigGetCurrent();
  ASSERT_NE(read, nullptr);
  FormHolder<Form> holder;
  Label label(*holder, "Quilm");
  label.setFontName("Arial");
  label.setFontSize(13.5);
  EXPECT_GT(label.Widget()->fontMetrics().height(), 0);
  EXPECT_EQ(FcConfigGetCurrent(), read) << "the toolkit looks fonts up in the configuration read ahead";
}

}  // namespace
}  // namespace quilm
