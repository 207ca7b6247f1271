// The main window's routes to the avatar picker, the character map, the about box and the
// raw-data window, logged in to the loopback service.
#include <QApplication>
#include <QTest>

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

// After characters are clicked in, the keys go on as the user expects: Enter in the map closes
// it (its Close button has the keyboard), the caret is back in the input line, and the next Enter
// sends the line, never opening the map again.
TEST_F(AppearanceRoutes, AfterTheCharacterMapEnterSendsTheLine) {
  ASSERT_TRUE(ShowActivated(*q_));
  ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_End));
  TypeKeys("caf");
  ASSERT_TRUE(Click(q_->CM));
  CharMapWindow* map = CharMap().IfLoaded();
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == map->Widget(); }));
  ASSERT_TRUE(Click(map->C[0xE9]));
  EXPECT_EQ(q_->IPt.Text(), "caf\xE9");
  ASSERT_TRUE(PressKey(Qt::Key_Return));
  PumpPosted();
  EXPECT_EQ(CharMap().IfLoaded(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == q_->IPt.Widget(); }, 5000))
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
  ASSERT_TRUE(PressKey(Qt::Key_Return));
  ASSERT_TRUE(PumpUntil([&] { return SentBodies(SvcTalk).size() == 1; }));
  EXPECT_EQ(SentBodies(SvcTalk)[0].substr(0, 11),
            "Lobby\x01"
            "caf\xC3\xA9");  // the wire's UTF-8
  EXPECT_EQ(CharMap().IfLoaded(), nullptr);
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
