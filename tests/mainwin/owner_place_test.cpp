// Where the main window's dialogs and windows open: over the main window where it stands when
// they are shown, every time, not where it stood the first time; conversation windows beside
// each other; the log-on dialog of two programs side by side each over its own program.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <set>
#include <utility>

#include "contacts/private_message_window.h"
#include "contacts/recent_users_window.h"
#include "core/options.h"
#include "tests/mainwin/session_fixture.h"

namespace quilm::test {
namespace {

QRect Area() {
  return QGuiApplication::primaryScreen()->availableGeometry();
}

QRect Frame(Form& form) {
  return form.Widget()->frameGeometry();
}

void ExpectOver(const QRect& window, const QRect& over) {
  EXPECT_TRUE(Area().contains(window)) << "off the screen at " << window.x() << "," << window.y();
  // Centred over it, as near as the screen's edges allow.
  const QRect within = over.intersected(Area());
  EXPECT_TRUE(within.contains(window.center()))
      << "window at " << window.x() << "," << window.y() << " " << window.width() << "x" << window.height()
      << ", owner at " << over.x() << "," << over.y() << " " << over.width() << "x" << over.height();
}

class OwnerPlace : public SessionTest {
 protected:
  void SetUp() override {
    RecentU().Unload();
    SessionTest::SetUp();
  }
  void TearDown() override {
    SessionTest::TearDown();
    RecentU().Unload();
  }
  // The user puts the main window at `place` (pixels) and works in it.
  void PutMainAt(const QRect& place) {
    q_->Move(place.x() * 15, place.y() * 15, place.width() * 15, place.height() * 15);
    q_->Show();
    q_->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == q_->Widget(); }));
  }
};

TEST_F(OwnerPlace, TheLogOnDialogAndRecentUsersOpenOverTheMainWindowWhereverItStands) {
  LogIn();
  const QRect area = Area();
  // Started on the left half of the screen, then put on the right half, then low in a corner
  // (as small as it goes).
  const QRect places[] = {{area.x(), area.y(), area.width() / 2, area.height() - 20},
                          {area.x() + area.width() / 2, area.y(), area.width() / 2 - 10, area.height() - 20},
                          {area.right() - 700, area.bottom() - 300, 690, 290}};
  int welcomes = 1;
  for (const QRect& place : places) {
    SCOPED_TRACE(place.x());
    PutMainAt(place);
    // Logged out and on again (the service lost does the same): the log-on dialog each time.
    Script().AnswerModal([&](Form& form) {
      ExpectOver(Frame(form), Frame(*q_));
      Click(static_cast<LogonWindow&>(form).GO);
    });
    ASSERT_TRUE(Choose(q_->BLO));  // "Log Out..."
    ASSERT_TRUE(PumpUntil([&] { return CountShown("Welcome to Lobby!") == welcomes + 1; }));
    ++welcomes;

    // The recent users, from the user menu; its close box only hides it.
    PutMainAt(place);
    ASSERT_TRUE(ChooseFrom([&] { q_->CMD.setText("UOM"); }, q_->UBA));
    ASSERT_TRUE(RecentU()->Visible());
    ExpectOver(Frame(*RecentU()), Frame(*q_));
    RecentU()->Widget()->close();
    ASSERT_FALSE(RecentU()->Visible());
    ASSERT_TRUE(RecentU().Loaded());
  }
}

TEST_F(OwnerPlace, NewConversationWindowsOpenBesideThoseOpenAndOnTheScreen) {
  const ConnectionId alice = LogIn();
  TheSettings().OptB = 0x80;                 // conversations in windows of their own
  TheSettings().OptD = optD::kPmTakesFocus;  // each comes up as it arrives
  // The main window at the screen's right edge: the place conversations open at runs off it.
  const QRect area = Area();
  PutMainAt({area.right() - 400, area.y() + 40, 400, 300});
  const char* senders[] = {"bob", "carol", "dave", "erin"};
  for (const char* sender : senders) service_->Inject(alice, loopback::PrivateMessage(sender, "alice", "hi"));
  auto window = [&](int slot) { return q_->PMs.PMWin[static_cast<size_t>(slot)].IfLoaded(); };
  ASSERT_TRUE(PumpUntil([&] { return window(3) && window(3)->Visible(); }));
  std::set<std::pair<int, int>> corners;
  for (int slot = 0; slot < 4; ++slot) {
    ASSERT_TRUE(PumpUntil([&] { return window(slot)->Widget()->isVisible(); }));
    const QRect frame = Frame(*window(slot));
    EXPECT_TRUE(area.contains(frame)) << slot << " at " << frame.x() << "," << frame.y();
    corners.insert({frame.x(), frame.y()});
  }
  EXPECT_EQ(corners.size(), 4u) << "two conversations at one place";

  // One closed, and a new one comes: it does not land on one still open.
  Click(window(1)->Cncl);
  service_->Inject(alice, loopback::PrivateMessage("frank", "alice", "hello"));
  ASSERT_TRUE(PumpUntil([&] { return window(1) && window(1)->Users.Text() == "frank"; }));
  const QRect frank = Frame(*window(1));
  for (int slot : {0, 2, 3}) EXPECT_NE(Frame(*window(slot)).topLeft(), frank.topLeft()) << slot;
  EXPECT_TRUE(area.contains(frank));
}

}  // namespace
}  // namespace quilm::test
