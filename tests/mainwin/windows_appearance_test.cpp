// The main window's routes to the avatar picker, the character map, the about box and the
// raw-data window, logged in to the loopback service.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "activities/whiteboard_window.h"
#include "contacts/recent_users_window.h"
#include "prefs/about_box.h"
#include "prefs/avatar_picker.h"
#include "prefs/character_map_window.h"
#include "prefs/raw_data_window.h"
#include "tests/mainwin/room_fixture.h"
#include "tests/support/activation.h"

namespace quilm::test {
namespace {

class AppearanceRoutes : public RoomTest {};

TEST_F(AppearanceRoutes, TheAvatarChosenInThePickerIsOnTheOwnEntryAndInThePreferences) {
  TheSettings().AvatarIdx = 0;
  Script().AnswerModal([](Form&) {
    AvatarsWindow& picker = *Avatars();
    ClickAt(picker.BIA, 28 * 5 + 3, 3);
    picker.Unload();
  });
  q_->Show();
  Choose(q_->ChF);
  EXPECT_EQ(TheSettings().AvatarIdx, 5);
  EXPECT_EQ(q_->Users.ItemIcon(0), 5);
  EXPECT_EQ(q_->Users.XIndent(), 25);
  // Kept in the preferences file and read back at the next start.
  TheSession().PrefsPath = TheSession().AppDir + "QuilmCL.dat";
  q_->SavePrefs();
  TheSettings().AvatarIdx = 0;
  q_->LoadPrefs();
  EXPECT_EQ(TheSettings().AvatarIdx, 5);
}

// A click on the grid shows the avatar on the own entry while the picker is still open; Esc
// closes the picker.
TEST_F(AppearanceRoutes, AClickedAvatarShowsAtOnceAndEscClosesThePicker) {
  TheSettings().AvatarIdx = 0;
  int iconWhileOpen = -1;
  bool openAfterEsc = true;
  Script().AnswerModal([&](Form& form) {
    form.Widget()->activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == form.Widget(); }));
    AvatarsWindow& picker = *Avatars();
    QTest::mouseClick(picker.BIA.Widget(), Qt::LeftButton, {}, QPoint(28 * 5 + 8, 6));
    iconWhileOpen = q_->Users.ItemIcon(0);
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : form.Widget();
    QTest::keyClick(keys, Qt::Key_Escape);
    openAfterEsc = !form.Unloaded();
  });
  q_->Show();
  Choose(q_->ChF);
  EXPECT_EQ(TheSettings().AvatarIdx, 5);
  EXPECT_EQ(iconWhileOpen, 5);
  EXPECT_FALSE(openAfterEsc);
}

TEST_F(AppearanceRoutes, TheCharacterMapTypesIntoTheInputLineAtTheCaret) {
  q_->IPt.setText("ab");
  q_->IPt.setSelStart(1);
  q_->Show();
  Click(q_->CM);
  CharMapWindow* map = CharMap().IfLoaded();
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->Visible());
  Click(map->C[0xE9]);
  EXPECT_EQ(q_->IPt.Text(),
            "a\xE9"
            "b");
  Choose(q_->CAB);
  ASSERT_NE(AboutBox().IfLoaded(), nullptr);
  EXPECT_TRUE(AboutBox()->Visible());
  // The shut-down closes both.
  q_->Unload();
  PumpPosted();
  EXPECT_EQ(CharMap().IfLoaded(), nullptr);
  EXPECT_EQ(AboutBox().IfLoaded(), nullptr);
}

// A click on a character hands the keyboard back to the input line: the next Enter sends the
// line, and the map stays open over the main window for more characters.
TEST_F(AppearanceRoutes, AfterAClickInTheCharacterMapEnterSendsTheLine) {
  ASSERT_TRUE(ShowActivated(*q_));
  ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_End));
  TypeKeys("caf");
  ASSERT_TRUE(Click(q_->CM));
  CharMapWindow* map = CharMap().IfLoaded();
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == map->Widget(); }));
  QTest::mouseClick(map->C[0xE9].Widget(), Qt::LeftButton);
  EXPECT_EQ(q_->IPt.Text(), "caf\xE9");
  ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == q_->IPt.Widget(); }, 5000))
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
  ASSERT_TRUE(PressKey(Qt::Key_Return));
  ASSERT_TRUE(PumpUntil([&] { return SentBodies(SvcTalk).size() == 1; }));
  EXPECT_EQ(SentBodies(SvcTalk)[0].substr(0, 11),
            "Lobby\x01"
            "caf\xC3\xA9");  // the wire's UTF-8
  ASSERT_NE(CharMap().IfLoaded(), nullptr);
  EXPECT_TRUE(CharMap()->Visible());
  EXPECT_EQ(map->Widget()->windowHandle()->transientParent(), q_->Widget()->windowHandle());

  // Closed with Enter on its Close button, the map gives the keyboard back as well.
  ASSERT_TRUE(ShowActivated(*map));
  ASSERT_TRUE(FocusOn(map->Cncl));
  ASSERT_TRUE(PressKey(Qt::Key_Return));
  PumpPosted();
  EXPECT_EQ(CharMap().IfLoaded(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == q_->IPt.Widget(); }, 5000));
}

// Esc puts away the windows the user only looks at, as their close box does (Recent Users and the
// whiteboard keep their contents, hidden); Enter closes the about box, as its OK does.
TEST_F(AppearanceRoutes, EscapeOrEnterPutsAwayTheWindowsOpenedFromTheMainWindow) {
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<Form*()> window;
    Qt::Key key;
  };
  const Case cases[] = {
      {"Recent Users", [this] { Choose(q_->UBA); }, [] { return RecentU().IfLoaded(); }, Qt::Key_Escape},
      {"Raw data Debug", [this] { Click(q_->ST, Qt::RightButton, Qt::ShiftModifier); },
       [] { return DispRaw().IfLoaded(); }, Qt::Key_Escape},
      {"whiteboard", [this] { Click(q_->Grafi); }, [] { return Graf().IfLoaded(); }, Qt::Key_Escape},
      {"About", [this] { Choose(q_->CAB); }, [] { return AboutBox().IfLoaded(); }, Qt::Key_Return},
      {"About", [this] { Choose(q_->CAB); }, [] { return AboutBox().IfLoaded(); }, Qt::Key_Escape},
  };
  ASSERT_TRUE(ShowActivated(*q_));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    Form* w = c.window();
    ASSERT_NE(w, nullptr);
    // Opened from the main window, it takes the keyboard. (The offscreen platform activates every
    // window it shows; a window system leaves one that asks to be shown without activation alone.)
    EXPECT_FALSE(w->Widget()->testAttribute(Qt::WA_ShowWithoutActivating));
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == w->Widget(); }))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none")
        << " " << (void*)QApplication::activeWindow() << " " << (void*)w->Widget();
    // To what has the keyboard: a control of the window, else the window itself.
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_EQ(keys->window(), w->Widget());
    QTest::keyClick(keys, c.key);
    PumpPosted();
    w = c.window();
    EXPECT_TRUE(!w || !w->Visible());
    ASSERT_TRUE(ShowActivated(*q_));
  }
}

// Tab from the input line goes on to "Say" and the emotion list within a few presses, and every
// stop on the way is a control that shows it has the keyboard, in view.
TEST_F(AppearanceRoutes, TabFromTheInputLineReachesSayAndTheEmotionsWithFocusInView) {
  ASSERT_TRUE(ShowActivated(*q_));
  ASSERT_TRUE(FocusOn(q_->IPt));
  TypeKeys("hi");  // "Say" sends a line: it is on while there is one
  bool say = false;
  bool emotions = false;
  std::string stops;
  for (int press = 0; press < 8 && !(say && emotions); ++press) {
    ASSERT_TRUE(PressKey(Qt::Key_Tab));
    PumpPosted();
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    stops += std::string(at->metaObject()->className()) + " " + at->objectName().toStdString() + "; ";
    say = say || at == q_->Say[0].Widget();
    emotions = emotions || at == q_->Emote.Widget() || at->parentWidget() == q_->Emote.Widget();
    const bool showsFocus = qobject_cast<QAbstractButton*>(at) || qobject_cast<QAbstractItemView*>(at) ||
                            qobject_cast<QLineEdit*>(at) || qobject_cast<QComboBox*>(at) ||
                            qobject_cast<QAbstractScrollArea*>(at);
    EXPECT_TRUE(showsFocus) << "stop " << press << ": " << at->metaObject()->className();
    EXPECT_TRUE(at->isVisible() && !at->visibleRegion().isEmpty()) << "stop " << press << " out of view";
  }
  EXPECT_TRUE(say) << stops;
  EXPECT_TRUE(emotions) << stops;
}

TEST_F(AppearanceRoutes, TheRawWindowShowsReceivedPacketsOnlyWhileItIsOpen) {
  Marker("before the window");
  q_->Show();
  Click(q_->ST, Qt::RightButton);  // no key held: nothing opens
  EXPECT_EQ(DispRaw().IfLoaded(), nullptr);
  Click(q_->ST, Qt::RightButton, Qt::ShiftModifier);
  ASSERT_NE(DispRaw().IfLoaded(), nullptr);
  Line("bob", "one");
  Line("bob", "two");
  Marker("after");
  // The window writes what came in at the end of a frame.
  ASSERT_TRUE(PumpUntil([] { return DispRaw()->TXT.Text().find("after") != std::string::npos; }));
  const std::string log = DispRaw()->TXT.Text();
  EXPECT_EQ(log.find("before the window"), std::string::npos);
  EXPECT_NE(log.find("\r\nYCHT*"), std::string::npos);
  EXPECT_NE(log.find("two"), std::string::npos);
  EXPECT_EQ(log.find('\0'), std::string::npos);
  DispRaw().Unload();
  Line("bob", "three");
  Marker("closed again");
  Click(q_->ST, Qt::RightButton, Qt::AltModifier);
  EXPECT_EQ(DispRaw()->TXT.Text(), "");
}

}  // namespace
}  // namespace quilm::test
